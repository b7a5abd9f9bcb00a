#pragma once

// The sessions of the open database as the session list shows them: one row per
// session, oldest first. Column 0 is what the list shows (the title, cut to twenty
// characters); the other columns carry the date and time, report id, full title,
// number and timecodes that the list draws, hints and acts on, and are hidden.
//
// The headers are held whole; the date text is made only when a row is drawn, so a
// year of sessions lists at once.

#include "core/SharedRecords.h"
#include "database/dbSqlFilter.h"

#include <QAbstractTableModel>
#include <QList>

class SessionStore;

class TSessionListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column : int {
        TitleColumn = 0,
        DateTimeColumn = 1,
        ReportIdColumn = 2,
        FullTitleColumn = 3,
        NumberColumn = 4,
        TimeCodeStartColumn = 5,
        TimeCodeEndColumn = 6,
        ColumnCount = 7,
    };

    // Longer titles are cut to this many characters and "...".
    static constexpr int kShownTitleLength = 20;
    static QString ShownTitle(const QString &sTitle);

    explicit TSessionListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces the rows with the sessions the filter selects (all for an empty one).
    // True when at least one session came back. On a failure of the store the list is
    // empty, the result false and the store's lastError() says why.
    bool Refresh(SessionStore &database, const TSqlFilter &filter);
    void setSessions(QList<TSessionInfo> sessions);
    void clear();

    const TSessionInfo &session(int row) const { return m_sessions.at(row); }
    // The row of the session with this report id, or -1.
    int rowOf(const QString &sReportID) const;
    QString cellText(int row, int column) const;

    // The header ("Session List") and the dates follow the language.
    void setLanguage(int iLNG);
    // Four lines of label, value and two blanks: full title, number, start and end
    // timecode. The labels are padded to line up in a fixed-pitch font.
    QString hintText(int row) const;

private:
    QList<TSessionInfo> m_sessions;
    int m_iLNG = 0;
};

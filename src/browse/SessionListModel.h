#pragma once

// The sessions of the open database as the session list shows them: one row per
// session, oldest first. Column 0 is what the list shows (the title, cut to twenty
// characters); the other columns carry the date and time, report id, full title,
// number, timecodes and whether the session is being logged, that the list draws,
// hints and acts on, and are hidden.
//
// The headers are held whole; the date text is made only when a row is drawn, so a
// year of sessions lists at once. A store that lists in pages (a station's server) is
// read a page at a time as the list is scrolled down (canFetchMore/fetchMore), so its
// first sessions show at once however many it holds.
//
// The model reads no store itself: what it shows is read elsewhere (SessionListPage),
// and the next page is asked for through the reader given with the first, whose page
// may arrive later (appendPage); no other page is asked for meanwhile.

#include "settings/SharedRecords.h"
#include "store/SessionListPage.h"
#include "store/dbSqlFilter.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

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
        // "1" for a session being logged now by another logger of a server's store
        // (SessionPages), empty otherwise.
        BeingLoggedColumn = 7,
        // "1" for a session that waits in the local spool for the server (setWaiting).
        WaitingColumn = 8,
        ColumnCount = 9,
    };

    // Longer titles are cut to this many characters and "...".
    static constexpr int kShownTitleLength = 20;
    static QString ShownTitle(const QString &sTitle);
    // How many sessions a page of a store that lists in pages holds.
    static constexpr int kPageRows = 500;

    explicit TSessionListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    // Asks the reader for the next page.
    void fetchMore(const QModelIndex &parent) override;

    // Reads the page after the session with that nId; its page goes to appendPage.
    using NextPageReader = std::function<void(qint64 iAfterId)>;
    // Replaces the rows with the first page read (empty when reading failed); the
    // reader is asked for the pages after it.
    void showPage(SessionListPage page, NextPageReader nextPage);
    // Adds the next page. On a failure of the store the list stays as it is and reads
    // no further until it is shown anew.
    void appendPage(SessionListPage page);
    // How many sessions to read for the list read again: as far as it had been read,
    // so the session shown stays listed; at least one page.
    int rowsToReread() const;

    // Replaces the rows with the sessions the filter selects (all for an empty one),
    // read here from a store this thread owns, which stays in use for the next pages
    // until the next Refresh or clear. True when at least one session came back. On a
    // failure of the store the list is empty, the result false and the store's
    // lastError() says why.
    bool Refresh(SessionStore &database, const TSqlFilter &filter);
    // How many sessions the last Refresh selected, those not read yet included.
    int sessionCount() const;
    void setSessions(QList<TSessionInfo> sessions);
    void clear();

    // Sessions logged while the server was away, waiting in the local spool to be sent:
    // listed after the store's rows, oldest first, each unless the store lists it
    // already, and kept when the store's list is shown anew until replaced.
    void setWaiting(QList<TSessionInfo> waiting);
    bool isWaiting(int row) const { return row >= m_sessions.size() && row < rowCount(); }
    int waitingCount() const { return int(m_waiting.size()); }

    const TSessionInfo &session(int row) const
    {
        return row < m_sessions.size() ? m_sessions.at(row) : m_waiting.at(row - m_sessions.size());
    }
    // The row of the session with this report id, or -1.
    int rowOf(const QString &sReportID) const;
    QString cellText(int row, int column) const;

    // The header ("Session List") and the dates follow the language.
    void setLanguage(int iLNG);
    // Four lines of label, value and two blanks: full title, number, start and end
    // timecode. The labels are padded to line up in a fixed-pitch font.
    QString hintText(int row) const;

private:
    void setRows(QList<TSessionInfo> sessions, QList<bool> beingLogged);
    // The waiting sessions the store's rows do not hold.
    QList<TSessionInfo> unlisted(const QList<TSessionInfo> &waiting) const;

    QList<TSessionInfo> m_sessions;
    QList<bool> m_beingLogged;
    // Those of the waiting sessions the store does not list, after its rows.
    QList<TSessionInfo> m_waiting;
    QList<TSessionInfo> m_allWaiting;
    int m_iLNG = 0;
    // Read in pages: the next page's reader, the nId of the last session read, whether
    // more may follow, whether a page is being read, and how many sessions the filter
    // selects.
    bool m_bPaged = false;
    NextPageReader m_nextPage;
    qint64 m_iLastId = 0;
    bool m_bMore = false;
    bool m_bReadingPage = false;
    int m_iSelected = 0;
};

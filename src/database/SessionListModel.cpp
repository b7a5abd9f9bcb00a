/*
 * Serves the session list to Qt views as a flat table. When the store offers pages, Refresh reads
 * the first page and keeps the store and filter. fetchMore then appends a page at a time, each
 * read continuing after the last row id seen. Otherwise all rows are loaded at once and paging is
 * off. m_sessions and m_beingLogged stay parallel, one entry per row, and every change goes
 * through a model reset or a row insertion.
 */
#include "database/SessionListModel.h"

#include "core/CatalogueRows.h"
#include "core/MessageCatalogue.h"
#include "database/SessionPages.h"
#include "database/SessionRow.h"
#include "database/SessionStore.h"
#include "database/SessionTexts.h"

#include <algorithm>

struct TSessionListModel::Page
{
    QList<TSessionInfo> sessions;
    QList<bool> beingLogged;
    bool bFound = false;
};

// A 25-character title shows as its first 20 characters plus "..." (23 in all); one of exactly 20
// is returned as is.
QString TSessionListModel::ShownTitle(const QString &sTitle)
{
    if (sTitle.size() <= kShownTitleLength)
        return sTitle;
    return sTitle.left(kShownTitleLength) + QStringLiteral("...");
}

TSessionListModel::TSessionListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int TSessionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sessions.size());
}

int TSessionListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TSessionListModel::cellText(int row, int column) const
{
    if (row < 0 || row >= m_sessions.size())
        return {};
    const TSessionInfo &s = m_sessions.at(row);
    switch (column) {
    case TitleColumn:
        return ShownTitle(s.sShowTitle);
    case DateTimeColumn:
        return SessionTexts::DateTimeText(s.dtDateTime, m_iLNG);
    case ReportIdColumn:
        return s.sReportID;
    case FullTitleColumn:
        return s.sShowTitle;
    case NumberColumn:
        return s.sShowNumber;
    case TimeCodeStartColumn:
        return s.sTimeCodeStart;
    case TimeCodeEndColumn:
        return s.sTimeCodeEnd;
    case BeingLoggedColumn:
        // Shows "1" for a session being logged and nothing otherwise; rows set through setSessions
        // are always false here.
        return m_beingLogged.at(row) ? QStringLiteral("1") : QString();
    default:
        return {};
    }
}

QVariant TSessionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return cellText(index.row(), index.column());
}

QVariant TSessionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == TitleColumn ? Catalogue::Text(Catalogue::SessionList, m_iLNG) : QString();
}

bool TSessionListModel::Refresh(SessionStore &database, const TSqlFilter &filter)
{
    // Paged path: the store and filter are kept so fetchMore reads further pages the same way, and
    // the last id is reset so reading starts from the first session.
    if (SessionPages *pages = database.pages()) {
        // As far as the list had been read, so the session shown stays listed.
        const int iRows = std::max(kPageRows, int(m_sessions.size()));
        m_pagedStore = &database;
        m_filter = filter;
        m_iLastId = 0;
        Page page = readPage(iRows);
        // The total the filter lists, which sessionCount reports even while fewer rows are loaded;
        // it is 0 only when nothing was found and the store reported an error.
        m_iSelected = page.bFound || database.lastError().isEmpty() ? pages->CountListedSessions(filter) : 0;
        setRows(std::move(page.sessions), std::move(page.beingLogged));
        return page.bFound;
    }
    // Unpaged path: every row the filter selects is read at once, and setSessions switches paging
    // off.
    TdbResultSet result;
    const bool bFound = database.RetreiveSessionList(result, filter);
    QList<TSessionInfo> sessions;
    sessions.reserve(result.rowCount());
    for (result.first(); !result.atEnd(); result.next())
        sessions.append(SessionRow::Read(result));
    setSessions(std::move(sessions));
    return bFound;
}

// Reads up to iRows sessions after m_iLastId and moves m_iLastId to each row's nId, so the next
// call continues past the last row read.
TSessionListModel::Page TSessionListModel::readPage(int iRows)
{
    Page page;
    TdbResultSet result;
    page.bFound = m_pagedStore->pages()->RetreiveSessionPage(result, m_filter, m_iLastId, iRows);
    if (!m_pagedStore->lastError().isEmpty()) {
        m_bMore = false;
        return page;
    }
    page.sessions.reserve(result.rowCount());
    page.beingLogged.reserve(result.rowCount());
    for (result.first(); !result.atEnd(); result.next()) {
        page.sessions.append(SessionRow::Read(result));
        page.beingLogged.append(result.integer(QStringLiteral("bBeingLogged")) != 0);
        m_iLastId = result.integer(QStringLiteral("nId"));
    }
    // Asking for 100 and getting 100 keeps fetching on, while getting 37 ends it; a full last page
    // costs one more read that comes back empty.
    m_bMore = page.sessions.size() == iRows;
    return page;
}

bool TSessionListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_bMore;
}

void TSessionListModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_bMore)
        return;
    Page page = readPage(kPageRows);
    if (page.sessions.isEmpty())
        return;
    const int first = int(m_sessions.size());
    // With 100 rows loaded and 50 read, rows 100 to 149 are announced as inserted.
    beginInsertRows({}, first, first + int(page.sessions.size()) - 1);
    m_sessions.append(std::move(page.sessions));
    m_beingLogged.append(std::move(page.beingLogged));
    endInsertRows();
}

int TSessionListModel::sessionCount() const
{
    return m_pagedStore ? m_iSelected : int(m_sessions.size());
}

void TSessionListModel::setSessions(QList<TSessionInfo> sessions)
{
    // Rows set directly are not paged, so sessionCount falls back to the row count and fetchMore
    // does nothing.
    m_pagedStore = nullptr;
    m_bMore = false;
    QList<bool> beingLogged(sessions.size(), false);
    setRows(std::move(sessions), std::move(beingLogged));
}

void TSessionListModel::setRows(QList<TSessionInfo> sessions, QList<bool> beingLogged)
{
    beginResetModel();
    m_sessions = std::move(sessions);
    m_beingLogged = std::move(beingLogged);
    endResetModel();
}

void TSessionListModel::clear()
{
    setSessions({});
}

// Linear search for the first match among loaded rows only; a session not yet paged in gives -1.
int TSessionListModel::rowOf(const QString &sReportID) const
{
    for (int row = 0; row < m_sessions.size(); ++row) {
        if (m_sessions.at(row).sReportID == sReportID)
            return row;
    }
    return -1;
}

void TSessionListModel::setLanguage(int iLNG)
{
    m_iLNG = iLNG;
    // Only the header and the date column depend on the language, so only they are announced as
    // changed.
    emit headerDataChanged(Qt::Horizontal, TitleColumn, TitleColumn);
    if (!m_sessions.isEmpty())
        emit dataChanged(index(0, DateTimeColumn), index(int(m_sessions.size()) - 1, DateTimeColumn));
}

QString TSessionListModel::hintText(int row) const
{
    // Each hint line is the catalogue label, the value and two spaces; the lines are joined by
    // newlines, with none after the last.
    const auto line = [this](int entry, const QString &value) {
        return Catalogue::Text(entry, m_iLNG) + value + QStringLiteral("  ");
    };
    return QStringList{line(Catalogue::SessionNameHintLabel, cellText(row, FullTitleColumn)),
                       line(Catalogue::SessionIdHintLabel, cellText(row, NumberColumn)),
                       line(Catalogue::AlignedTcStartLabel, cellText(row, TimeCodeStartColumn)),
                       line(Catalogue::AlignedTcEndLabel, cellText(row, TimeCodeEndColumn))}
        .join(QLatin1Char('\n'));
}

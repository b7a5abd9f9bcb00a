/*
 * Keeps the list in two parts: the store's rows (m_sessions, with a parallel m_beingLogged flag
 * per row), followed by the waiting sessions the store does not list. Refresh reads a first page
 * and gives showPage a reader that appends the later pages through appendPage. fetchMore calls
 * that reader only while more may follow and no page is being read. Whenever the store's rows
 * change, the waiting part is worked out again from m_allWaiting.
 */
#include "browse/SessionListModel.h"

#include "browse/SessionTexts.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

#include <algorithm>

QString TSessionListModel::ShownTitle(const QString &sTitle)
{
    // A 25-character title shows its first 20 characters plus "...", 23 in all; a title of exactly
    // 20 stays whole.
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
    // Store rows come first, then the waiting rows: 500 store rows and 2 waiting give 502 rows,
    // with the waiting ones at 500 and 501.
    return parent.isValid() ? 0 : int(m_sessions.size() + m_waiting.size());
}

int TSessionListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TSessionListModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const TSessionInfo &s = session(row);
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
        // m_beingLogged runs parallel to m_sessions only, so waiting rows are checked first to
        // keep the index inside it.
        return !isWaiting(row) && m_beingLogged.at(row) ? QStringLiteral("1") : QString();
    case WaitingColumn:
        return isWaiting(row) ? QStringLiteral("1") : QString();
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
    // Only the title column has header text.
    return section == TitleColumn ? Catalogue::Text(Catalogue::SessionList, m_iLNG) : QString();
}

bool TSessionListModel::Refresh(SessionStore &database, const TSqlFilter &filter)
{
    // The first page reads as far as the list had reached, so a list scrolled to 1200 rows reads
    // 1200 again, not 500.
    SessionListPage page = SessionListPage::first(database, filter, rowsToReread());
    const bool bFound = page.bFound;
    // The reader holds the store by reference and the filter by copy, so the store must stay alive
    // until the next Refresh or clear. Each later page reads kPageRows sessions after the given
    // nId.
    showPage(std::move(page), [this, &database, filter](qint64 iAfterId) {
        appendPage(SessionListPage::next(database, filter, iAfterId, kPageRows));
    });
    return bFound;
}

int TSessionListModel::rowsToReread() const
{
    // 0 or 300 rows held give 500; 1200 rows held give 1200.
    return std::max(kPageRows, int(m_sessions.size()));
}

void TSessionListModel::showPage(SessionListPage page, NextPageReader nextPage)
{
    m_bPaged = page.bPaged;
    // A page that is not paged keeps no reader.
    m_nextPage = page.bPaged ? std::move(nextPage) : NextPageReader();
    m_iLastId = page.iLastId;
    m_bMore = page.bMore;
    m_bReadingPage = false;
    m_iSelected = page.iSelected;
    setRows(std::move(page.sessions), std::move(page.beingLogged));
}

bool TSessionListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_bMore && !m_bReadingPage;
}

void TSessionListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    m_bReadingPage = true;
    // The flag is set before the call because a reader may deliver at once: Refresh's reader calls
    // appendPage inside this call, which clears the flag. Setting it afterwards would leave it
    // stuck.
    m_nextPage(m_iLastId);
}

void TSessionListModel::appendPage(SessionListPage page)
{
    m_bReadingPage = false;
    // A failed page keeps the rows and stops further fetching by clearing m_bMore.
    if (!page.sError.isEmpty()) {
        m_bMore = false;
        return;
    }
    m_iLastId = page.iLastId;
    m_bMore = page.bMore;
    // An empty page still updates the last nId and whether more may follow.
    if (page.sessions.isEmpty())
        return;
    // Before the waiting rows, which stay after the store's.
    const int first = int(m_sessions.size());
    // The new rows are inserted after the store's rows and before the waiting ones. With 500 store
    // rows and 2 waiting, a page of 500 becomes rows 500 to 999, and the waiting rows move to 1000
    // and 1001.
    beginInsertRows({}, first, first + int(page.sessions.size()) - 1);
    m_sessions.append(std::move(page.sessions));
    m_beingLogged.append(std::move(page.beingLogged));
    endInsertRows();
    // A session that waited until this page listed it is no longer waiting.
    for (qsizetype i = m_waiting.size() - 1; i >= 0; --i) {
        // An empty result means the store now lists this session.
        if (unlisted({m_waiting.at(i)}).isEmpty()) {
            const int row = int(m_sessions.size() + i);
            beginRemoveRows({}, row, row);
            m_waiting.removeAt(i);
            endRemoveRows();
        }
    }
}

int TSessionListModel::sessionCount() const
{
    // When paged, the filter's full selection is counted, including rows not read yet; otherwise
    // the count is the rows held.
    return m_bPaged ? m_iSelected : int(m_sessions.size());
}

void TSessionListModel::setSessions(QList<TSessionInfo> sessions)
{
    SessionListPage page;
    // Every row given here is flagged as not being logged, and no reader is kept, so no further
    // pages are asked for.
    page.beingLogged.fill(false, sessions.size());
    page.sessions = std::move(sessions);
    showPage(std::move(page), {});
}

void TSessionListModel::setRows(QList<TSessionInfo> sessions, QList<bool> beingLogged)
{
    beginResetModel();
    m_sessions = std::move(sessions);
    m_beingLogged = std::move(beingLogged);
    // Working from the whole m_allWaiting brings back a waiting session that was hidden before,
    // once the new rows no longer list it.
    m_waiting = unlisted(m_allWaiting);
    endResetModel();
}

QList<TSessionInfo> TSessionListModel::unlisted(const QList<TSessionInfo> &waiting) const
{
    QList<TSessionInfo> shown;
    for (const TSessionInfo &session : waiting) {
        // Sessions match by report id alone.
        const bool bListed = std::any_of(m_sessions.cbegin(), m_sessions.cend(), [&session](const TSessionInfo &s) {
            return s.sReportID == session.sReportID;
        });
        if (!bListed)
            shown.append(session);
    }
    return shown;
}

void TSessionListModel::setWaiting(QList<TSessionInfo> waiting)
{
    beginResetModel();
    m_allWaiting = std::move(waiting);
    m_waiting = unlisted(m_allWaiting);
    endResetModel();
}

void TSessionListModel::clear()
{
    // Clearing goes through the same path as setSessions, so the page reader is dropped as well.
    setSessions({});
}

int TSessionListModel::rowOf(const QString &sReportID) const
{
    // Store rows are searched first, then waiting rows; the first match wins.
    for (int row = 0; row < rowCount(); ++row) {
        if (session(row).sReportID == sReportID)
            return row;
    }
    return -1;
}

void TSessionListModel::setLanguage(int iLNG)
{
    m_iLNG = iLNG;
    emit headerDataChanged(Qt::Horizontal, TitleColumn, TitleColumn);
    // Among the cells, only the date text depends on the language. The guard avoids an invalid
    // index range on an empty list.
    if (rowCount() > 0)
        emit dataChanged(index(0, DateTimeColumn), index(rowCount() - 1, DateTimeColumn));
}

QString TSessionListModel::hintText(int row) const
{
    // Each line is the label, the value and two blanks; the four lines are joined with newlines.
    const auto line = [this](int entry, const QString &value) {
        return Catalogue::Text(entry, m_iLNG) + value + QStringLiteral("  ");
    };
    return QStringList{line(Catalogue::SessionNameHintLabel, cellText(row, FullTitleColumn)),
                       line(Catalogue::SessionIdHintLabel, cellText(row, NumberColumn)),
                       line(Catalogue::AlignedTcStartLabel, cellText(row, TimeCodeStartColumn)),
                       line(Catalogue::AlignedTcEndLabel, cellText(row, TimeCodeEndColumn))}
        .join(QLatin1Char('\n'));
}

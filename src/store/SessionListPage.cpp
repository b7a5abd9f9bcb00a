/*
 * Fills a SessionListPage in one of two ways. A store with SessionPages is read through next() in
 * nId order, with per-session being-logged flags and paging state. Any other store is read whole
 * through RetreiveSessionList.
 */
#include "store/SessionListPage.h"

#include "store/SessionPages.h"
#include "store/SessionRow.h"
#include "store/SessionStore.h"

SessionListPage SessionListPage::first(SessionStore &store, const TSqlFilter &filter, int iRows)
{
    if (SessionPages *pages = store.pages()) {
        SessionListPage page = next(store, filter, 0, iRows);
        // The count is asked for unless the read failed with an error; CountListedSessions itself
        // gives -1 when it fails.
        page.iSelected = page.bFound || page.sError.isEmpty() ? pages->CountListedSessions(filter) : 0;
        return page;
    }
    SessionListPage page;
    TdbResultSet result;
    page.bFound = store.RetreiveSessionList(result, filter);
    page.sError = store.lastError();
    page.sessions.reserve(result.rowCount());
    for (result.first(); !result.atEnd(); result.next())
        page.sessions.append(SessionRow::Read(result));
    // A store read whole carries no being-logged column, so every flag is false.
    page.beingLogged.fill(false, page.sessions.size());
    return page;
}

SessionListPage SessionListPage::next(SessionStore &store, const TSqlFilter &filter, qint64 iAfterId, int iRows)
{
    SessionListPage page;
    page.bPaged = true;
    page.iLastId = iAfterId;
    TdbResultSet result;
    page.bFound = store.pages()->RetreiveSessionPage(result, filter, iAfterId, iRows);
    page.sError = store.lastError();
    // On an error the page returns with no sessions and bMore false, so paging stops.
    if (!page.sError.isEmpty())
        return page;
    page.sessions.reserve(result.rowCount());
    page.beingLogged.reserve(result.rowCount());
    for (result.first(); !result.atEnd(); result.next()) {
        page.sessions.append(SessionRow::Read(result));
        page.beingLogged.append(result.integer(QStringLiteral("bBeingLogged")) != 0);
        // iLastId follows the last row read, so the next call continues after it; an empty page
        // keeps iAfterId.
        page.iLastId = result.integer(QStringLiteral("nId"));
    }
    // A full page means more may follow: with iRows 100 and 100 rows back, the next call may still
    // return none.
    page.bMore = page.sessions.size() == iRows;
    return page;
}

#pragma once

// Sessions of a store read for the session list, on whatever thread owns the store:
// the list model shows them on its own thread afterwards, so a store that answers
// slowly never holds the list's thread. A store that lists whole gives every session
// at once; one that lists in pages (SessionPages, a station's server) gives a page and
// how many sessions the filter selects in all.

#include "settings/SharedRecords.h"
#include "store/dbSqlFilter.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class SessionStore;

struct SessionListPage
{
    QList<TSessionInfo> sessions;
    // One per session: being logged now by a logger of a server's store.
    QList<bool> beingLogged;
    // At least one session came back.
    bool bFound = false;
    // The store's message when reading failed; empty when it did not.
    QString sError;
    // Read a page at a time: the nId of the last session read, whether more may
    // follow, and how many sessions the filter selects (the first page only).
    bool bPaged = false;
    qint64 iLastId = 0;
    bool bMore = false;
    int iSelected = 0;

    // The first iRows sessions the filter selects (all for a store that lists whole),
    // with their number.
    static SessionListPage first(SessionStore &store, const TSqlFilter &filter, int iRows);
    // The next iRows of a store that lists in pages, after the session with that nId.
    static SessionListPage next(SessionStore &store, const TSqlFilter &filter, qint64 iAfterId, int iRows);
};

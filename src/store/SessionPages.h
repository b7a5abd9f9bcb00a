#pragma once

// A store that lists its sessions a page at a time: a station's archive holds far more
// sessions than a list should read before it shows the first of them. The pages follow
// the order of the whole list (RetreiveSessionList: oldest first, by nId), so a list
// read in pages and one read whole hold the same rows in the same order.

#include "store/dbResultSet.h"
#include "store/dbSqlFilter.h"

#include <QtGlobal>

class SessionPages
{
public:
    // A session whose end is not stored yet counts as being logged while its latest
    // sample (or, before the first, its header) is at most this old.
    static constexpr int kBeingLoggedS = 30;

    virtual ~SessionPages() = default;

    // Up to iRows session headers meeting the filter's condition whose nId is above
    // iAfterId, in nId order. Each row carries the columns of RetreiveSessionList and
    // bBeingLogged: 1 for a session being logged now, by any logger, else 0. Same
    // result rule as RetreiveSessionList.
    virtual bool RetreiveSessionPage(TdbResultSet &result, const TSqlFilter &filter, qint64 iAfterId, int iRows) = 0;
    // How many sessions meet the filter's condition (all for an empty filter); -1 on
    // failure (then the store's lastError()).
    virtual int CountListedSessions(const TSqlFilter &filter) = 0;
};

#pragma once

// What the verdict and the gap marks of a loaded session rest on. The gaps among the
// loaded samples mark the data grid; the verdict takes the whole session's statistics
// and gaps, since per-second integrated values cannot give the loudness of the part a
// data filter keeps. Without a filter both come from the samples already loaded; with
// one the whole session is read once more.

#include "access/SessionLoader.h"
#include "store/SessionStatistics.h"
#include "store/dbSqlFilter.h"
#include "verdict/SessionGaps.h"

#include <QString>

struct VerdictBasis
{
    // The gaps among the samples loaded (all, or those a filter kept).
    SessionGaps loadedGaps;
    // The whole session's statistics and gaps.
    TSessionStatistics statistics;
    SessionGaps gaps;
    // A data filter narrowed the samples loaded; the verdict is still the whole session's.
    bool bFiltered = false;
    // The database's message when the whole session could not be read again.
    QString sError;

    // On any thread, as SessionLoader::Load.
    static VerdictBasis Read(const TSessionLoad &load, const TSqlFilter &filter, const StoreLocation &location,
                             const QString &sSessionId);
};

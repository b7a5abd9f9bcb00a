#pragma once

// The session loaded on the database page: its header, its samples (all, or those the
// data filter kept) and their statistics. The data grid, the statistics grid, the
// session charts and the exports all read this one object.

#include "core/SharedRecords.h"
#include "database/SealVerdict.h"
#include "database/SessionSamples.h"
#include "database/SessionStatistics.h"
#include "database/dbSqlFilter.h"

#include <optional>

struct TLoadedSession
{
    TSessionInfo rSessionInfo;
    // The sample filter the samples were loaded with; empty for all samples.
    TSqlFilter rDataFilter;
    TSessionSamples samples;
    TSessionStatistics statistics;
    // The session checked against its seal when it was loaded; none when it could not be.
    std::optional<SealVerdict> seal;

    bool hasData() const { return !samples.isEmpty(); }
};

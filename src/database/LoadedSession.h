#pragma once

// The session loaded on the database page: its header, its samples (all, or those the
// data filter kept) and their statistics. The data grid, the statistics grid, the
// session charts and the exports all read this one object.

#include "core/SharedRecords.h"
#include "database/SessionSamples.h"
#include "database/SessionStatistics.h"
#include "database/StoreLocation.h"
#include "database/dbSqlFilter.h"

struct TLoadedSession
{
    TSessionInfo rSessionInfo;
    // The store it was read from, where its seal is checked; empty for a session not
    // read from a store.
    StoreLocation location;
    // The sample filter the samples were loaded with; empty for all samples.
    TSqlFilter rDataFilter;
    TSessionSamples samples;
    TSessionStatistics statistics;

    bool hasData() const { return !samples.isEmpty(); }
};

#pragma once

// The session loaded on the database page: its header, its samples (all, or those the
// data filter kept) and their statistics. The data grid, the statistics grid, the
// session charts and the exports all read this one object.

#include "settings/SharedRecords.h"
#include "store/SessionSamples.h"
#include "store/SessionStatistics.h"
#include "store/StoreLocation.h"
#include "store/dbSqlFilter.h"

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

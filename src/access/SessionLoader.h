#pragma once

// Reading one session's samples and computing their statistics, on any thread: the
// load opens a connection of its own on the database file, or is given one of its
// own, so the window's connection (which the logging side keeps using meanwhile) is
// never shared between threads.

#include "store/SessionSamples.h"
#include "store/SessionStatistics.h"
#include "store/StoreLocation.h"
#include "store/dbSqlFilter.h"

#include <QString>

class SessionStore;

struct TSessionLoad
{
    // At least one sample matched.
    bool bFound = false;
    // The database's message when reading failed; empty when it did not.
    QString sError;
    TSessionSamples samples;
    TSessionStatistics statistics;
};

namespace SessionLoader {

// Whether the load chains its samples' seal records (TSessionSamples::sealChain()), for
// a report that checks the seal from the rows it prints; judging needs none.
enum class SealRecords { Kept, Skipped };

TSessionLoad Load(const QString &sFileName, const QString &sSessionId, const TSqlFilter &filter,
                  SealRecords records = SealRecords::Kept);
// On a connection of its own to the file or the server.
TSessionLoad Load(const StoreLocation &location, const QString &sSessionId, const TSqlFilter &filter,
                  SealRecords records = SealRecords::Kept);
// On an open connection to any store, used by this thread only.
TSessionLoad Load(SessionStore &connection, const QString &sSessionId, const TSqlFilter &filter,
                  SealRecords records = SealRecords::Kept);

} // namespace SessionLoader

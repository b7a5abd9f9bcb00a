#include "database/SessionLoader.h"

#include "database/SampleRecords.h"
#include "database/dbSQLite.h"

namespace SessionLoader {

TSessionLoad Load(const QString &sFileName, const QString &sSessionId, const TSqlFilter &filter)
{
    TSessionLoad load;
    TdbSQLite connection;
    if (!connection.OpenSQLiteDB(sFileName)) {
        load.sError = connection.lastError();
        if (load.sError.isEmpty())
            load.sError = QStringLiteral("The database file \"%1\" could not be opened.").arg(sFileName);
        return load;
    }
    SampleRecords records;
    SampleRecords *const pRecords = filter.isEmpty() ? &records : nullptr;
    load.bFound = connection.RetreiveSessionSamples(sSessionId, filter, load.samples, pRecords);
    load.sError = connection.lastError();
    if (!load.sError.isEmpty())
        return load;
    if (load.bFound)
        load.statistics = TSessionStatistics::Compute(load.samples);
    SealVerdict seal;
    if (!connection.VerifySessionSeal(sSessionId, pRecords, seal))
        return load;
    // The records read with the samples encode reals without asking the database: a
    // break they show is confirmed on the database's own encoding of the rows.
    if (pRecords && seal.state == SealVerdict::State::Altered
        && !connection.VerifySessionSeal(sSessionId, nullptr, seal))
        return load;
    load.seal = seal;
    return load;
}

} // namespace SessionLoader

/*
 * Three Load overloads that all end in the one taking an open SessionStore. A file name gets a
 * private TdbSQLite, and a server location gets a store from SessionStoreFactory. Only that last
 * overload reads the samples and computes the statistics.
 */
#include "access/SessionLoader.h"

#include "access/SessionStoreFactory.h"
#include "store/dbSQLite.h"

namespace SessionLoader {

TSessionLoad Load(const QString &sFileName, const QString &sSessionId, const TSqlFilter &filter, SealRecords records)
{
    TSessionLoad load;
    TdbSQLite connection;
    if (!connection.OpenSQLiteDB(sFileName)) {
        load.sError = connection.lastError();
        // Stands in when the connection left no message of its own.
        if (load.sError.isEmpty())
            load.sError = QStringLiteral("The database file \"%1\" could not be opened.").arg(sFileName);
        return load;
    }
    return Load(connection, sSessionId, filter, records);
}

TSessionLoad Load(const StoreLocation &location, const QString &sSessionId, const TSqlFilter &filter, SealRecords records)
{
    if (!location.isServer())
        return Load(location.sFile, sSessionId, filter, records);
    TSessionLoad load;
    const std::unique_ptr<SessionStore> connection = SessionStoreFactory::open(location, load.sError);
    if (!connection)
        return load;
    return Load(*connection, sSessionId, filter, records);
}

TSessionLoad Load(SessionStore &connection, const QString &sSessionId, const TSqlFilter &filter, SealRecords records)
{
    TSessionLoad load;
    load.samples.setKeepsRecords(records == SealRecords::Kept);
    load.bFound = connection.RetreiveSessionSamples(sSessionId, filter, load.samples);
    // Taken whether or not samples were found, so a failed read shows its message while bFound
    // stays false.
    load.sError = connection.lastError();
    if (load.bFound)
        load.statistics = TSessionStatistics::Compute(load.samples);
    return load;
}

} // namespace SessionLoader

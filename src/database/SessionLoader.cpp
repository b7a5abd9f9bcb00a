/*
 * Loads one session's samples and their statistics from a SQLite file, a store location or an open
 * store; the first two open a connection and hand it to the third, which does the reading.
 */
#include "database/SessionLoader.h"

#include "database/SessionStoreFactory.h"
#include "database/dbSQLite.h"

namespace SessionLoader {

TSessionLoad Load(const QString &sFileName, const QString &sSessionId, const TSqlFilter &filter)
{
    TSessionLoad load;
    TdbSQLite connection;
    if (!connection.OpenSQLiteDB(sFileName)) {
        load.sError = connection.lastError();
        // Falls back to a message naming the file when the connection gives none.
        if (load.sError.isEmpty())
            load.sError = QStringLiteral("The database file \"%1\" could not be opened.").arg(sFileName);
        return load;
    }
    return Load(connection, sSessionId, filter);
}

TSessionLoad Load(const StoreLocation &location, const QString &sSessionId, const TSqlFilter &filter)
{
    if (!location.isServer())
        return Load(location.sFile, sSessionId, filter);
    TSessionLoad load;
    const std::unique_ptr<SessionStore> connection = SessionStoreFactory::open(location, load.sError);
    if (!connection)
        return load;
    return Load(*connection, sSessionId, filter);
}

TSessionLoad Load(SessionStore &connection, const QString &sSessionId, const TSqlFilter &filter)
{
    TSessionLoad load;
    load.bFound = connection.RetreiveSessionSamples(sSessionId, filter, load.samples);
    load.sError = connection.lastError();
    // sError is copied even on success; statistics are computed only when samples were found.
    if (load.bFound)
        load.statistics = TSessionStatistics::Compute(load.samples);
    return load;
}

} // namespace SessionLoader

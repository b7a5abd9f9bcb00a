/*
 * Opens the server store for a server location, or the SQLite file otherwise; on failure the
 * store's own message goes into sError and null is returned.
 */
#include "database/SessionStoreFactory.h"

#include "database/PostgresSessionStore.h"
#include "database/dbSQLite.h"

std::unique_ptr<SessionStore> SessionStoreFactory::open(const StoreLocation &location, QString &sError)
{
    if (location.isServer()) {
        auto server = std::make_unique<PostgresSessionStore>();
        if (server->Open(location.server->connectionString()))
            return server;
        sError = server->lastError();
        return nullptr;
    }
    auto file = std::make_unique<TdbSQLite>();
    if (file->OpenSQLiteDB(location.sFile))
        return file;
    sError = file->lastError();
    return nullptr;
}

/*
 * Builds and connects the store a location needs, a PostgresSessionStore or a TdbSQLite. It also
 * keeps one process-wide silence limit in an atomic, so any thread can read or change it without a
 * lock.
 */
#include "access/SessionStoreFactory.h"

#include "postgres/PostgresSessionStore.h"
#include "store/ServerConnInfo.h"
#include "store/dbSQLite.h"

#include <algorithm>
#include <atomic>

namespace {

// Starts at the default and changes only through setServerSilence().
std::atomic<long long> serverSilenceMs{ServerConnInfo::kStatementSilenceMs};

} // namespace

std::unique_ptr<SessionStore> SessionStoreFactory::open(const StoreLocation &location, QString &sError)
{
    if (location.isServer()) {
        auto server = std::make_unique<PostgresSessionStore>();
        const std::chrono::milliseconds silence = serverSilence();
        server->setStatementLimit(silence);
        // A server that takes the connection but never answers is as silent while it is
        // being connected to; libpq counts no less than 2 s.
        const int iConnectS = std::clamp(int((silence.count() + 999) / 1000), 2, ServerConnInfo::kConnectTimeoutS);
        if (server->Open(location.server->connectionString(iConnectS)))
            return server;
        // The store's own message is passed on. The store is then destroyed with the unique_ptr.
        sError = server->lastError();
        return nullptr;
    }
    auto file = std::make_unique<TdbSQLite>();
    if (file->OpenSQLiteDB(location.sFile))
        return file;
    sError = file->lastError();
    return nullptr;
}

std::chrono::milliseconds SessionStoreFactory::serverSilence()
{
    return std::chrono::milliseconds(serverSilenceMs.load());
}

void SessionStoreFactory::setServerSilence(std::chrono::milliseconds limit)
{
    serverSilenceMs = limit.count();
}

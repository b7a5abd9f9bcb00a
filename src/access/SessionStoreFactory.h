#pragma once

// A store of the right kind for a location, connected to it.

#include "store/SessionStore.h"
#include "store/StoreLocation.h"

#include <QString>

#include <chrono>
#include <memory>

class SessionStoreFactory
{
public:
    // The store of the location, opened: an existing SQLite file (never created here),
    // or the server (waiting ServerConnInfo::kConnectTimeoutS for it), whose tables
    // are made when its database is empty, and whose statements fail when the server
    // stays silent longer than serverSilence(). Null on failure, with the store's
    // message in sError.
    static std::unique_ptr<SessionStore> open(const StoreLocation &location, QString &sError);

    // How long a server store opened here waits without an answer
    // (ServerConnInfo::kStatementSilenceMs unless set); for tests, which cannot wait
    // that long for a server they stopped. Any thread.
    static std::chrono::milliseconds serverSilence();
    static void setServerSilence(std::chrono::milliseconds limit);
};

#pragma once

// A store of the right kind for a location, connected to it.

#include "database/SessionStore.h"
#include "database/StoreLocation.h"

#include <QString>

#include <memory>

class SessionStoreFactory
{
public:
    // The store of the location, opened: an existing SQLite file (never created here),
    // or the server (waiting ServerConnInfo::kConnectTimeoutS for it), whose tables
    // are made when its database is empty. Null on failure, with the store's message
    // in sError.
    static std::unique_ptr<SessionStore> open(const StoreLocation &location, QString &sError);
};

#pragma once

// Where the sessions are kept: a desk's SQLite file, or a station's PostgreSQL server.
// The logging side hands it to the writer with every row, and the browser opens its
// own connections to it (the seal check), so it carries all that connecting takes,
// the server's password included; it is never written out as a whole.

#include "store/DatabaseServer.h"

#include <QString>

#include <optional>

struct StoreLocation
{
    // The SQLite file; empty for a server.
    QString sFile;
    std::optional<TDatabaseServer> server;

    static StoreLocation file(const QString &sFile) { return {sFile, std::nullopt}; }
    static StoreLocation onServer(const TDatabaseServer &server) { return {QString(), server}; }

    bool isServer() const { return server.has_value(); }
    bool isEmpty() const { return !isServer() && sFile.isEmpty(); }
    // How the operator knows it: the file's path, or the server's user@host:port/database.
    QString displayName() const { return isServer() ? server->displayName() : sFile; }

    friend bool operator==(const StoreLocation &, const StoreLocation &) = default;
};

#pragma once

// What every connection of the program to the station's server adds to the connection
// string it was given.

#include <QString>

namespace ServerConnInfo {

// How long connecting waits for the server, when the connection string sets no
// connect_timeout of its own: libpq waits for ever for a server that does not answer.
constexpr int kConnectTimeoutS = 10;

// The connection string (keyword=value or a postgresql:// URL) with kConnectTimeoutS
// added unless it sets a connect_timeout.
QString WithConnectTimeout(const QString &sConnInfo);

} // namespace ServerConnInfo

#include "postgres/ServerFailure.h"

#include <initializer_list>

namespace ServerFailure {

namespace {

bool holdsAny(const QString &sMessage, std::initializer_list<const char *> pieces)
{
    for (const char *piece : pieces) {
        if (sMessage.contains(QLatin1String(piece), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

Kind classify(const QString &sMessage)
{
    // The login first: a refused login also reads "connection to server ... failed".
    if (holdsAny(sMessage, {"password authentication failed", "authentication failed", "no password supplied",
                            "pg_hba.conf", "password is required"}))
        return Kind::Login;
    // The store's own word for a server that did not answer within its bound, libpq's
    // for a connection that took longer than its connect time-out, the server's for a
    // statement it ended itself, and a connection lost on the way.
    if (holdsAny(sMessage, {"did not answer within", "timeout expired", "statement timeout", "timed out",
                            "server closed the connection unexpectedly", "no connection to the server",
                            "terminating connection", "connection to server was lost"}))
        return Kind::NoAnswer;
    if (holdsAny(sMessage, {"connection refused", "could not translate host name", "no route to host",
                            "network is unreachable", "could not connect to server", "is the server running"}))
        return Kind::Unreachable;
    return Kind::Other;
}

} // namespace ServerFailure

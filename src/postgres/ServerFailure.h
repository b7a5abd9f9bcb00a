#pragma once

// What kind of failure a server store's message tells of, so that the operator is told
// in plain words what happened (and what happens to the data) with the technical text
// kept for the details. The messages are the client library's and the store's own
// (PostgresSessionStore); one that fits no kind is Other.

#include <QString>

namespace ServerFailure {

enum class Kind {
    // Nothing takes connections at the address: the server is not running, or the
    // host or port is wrong or cannot be found.
    Unreachable,
    // The server took the connection but did not answer in time (it hangs, or its
    // machine went away), or dropped it.
    NoAnswer,
    // The server did not accept the login.
    Login,
    // The server answered with a failure of the statement itself.
    Other,
};

Kind classify(const QString &sMessage);

} // namespace ServerFailure

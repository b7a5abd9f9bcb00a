#pragma once

// How a logger meets the server's refusal of a write, by the SQLSTATE the server gave
// it. Most refusals pass: the connection lost, the server shutting down, a lock or
// statement time-out, a serialization failure or deadlock, too many connections or
// too little memory or disk, a login or a permission refused. Time or an administrator
// mends those while logging goes on, so the write is sent again. A few never pass for
// the values the write carries, however often it is sent, and would hold every write
// behind it.

#include <QString>

namespace ServerRefusal {

// The state refuses the write's values for good: a data exception (class 22), an
// integrity constraint (class 23, or one checked at commit, 40002), or a trigger or
// rule of the station's that raises (class P0).
bool isForGood(const QString &sSqlState);

} // namespace ServerRefusal

#pragma once

// The server's record of which computer logged each session: the column sLoggerHost of
// kst_sessions, the logger's host name (NULL for a session that came another way). Part
// of the server's layout version 2.

#include <pqxx/transaction_base>

namespace PostgresLoggerHost {

// Adds the column where the sessions' table lacks it, inside the layout's transaction.
void addColumn(pqxx::transaction_base &work);

} // namespace PostgresLoggerHost

#include "postgres/PostgresLoggerHost.h"

#include <pqxx/pqxx>

namespace PostgresLoggerHost {

void addColumn(pqxx::transaction_base &work)
{
    // Asked first: the change itself locks the table against every logger.
    const pqxx::row present = work.exec1(
        "SELECT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid="
        "'kst_sessions'::regclass AND attname='sloggerhost' AND NOT attisdropped)");
    if (!present[0].as<bool>())
        work.exec0("ALTER TABLE kst_sessions ADD COLUMN sLoggerHost text");
}

} // namespace PostgresLoggerHost

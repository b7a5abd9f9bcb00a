#include "database/ServerArchiveLayout.h"

#include <pqxx/pqxx>

namespace ServerArchiveLayout {

namespace {

constexpr const char *kStatements[] = {
    "ALTER TABLE kst_sessions ADD COLUMN IF NOT EXISTS sLoggerRole text NOT NULL DEFAULT current_user",
};

} // namespace

void Apply(pqxx::transaction_base &work)
{
    for (const char *statement : kStatements)
        work.exec0(statement);
}

} // namespace ServerArchiveLayout

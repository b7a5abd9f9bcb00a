#include "database/ServerArchiveLayout.h"

#include <pqxx/pqxx>

namespace ServerArchiveLayout {

namespace {

constexpr const char *kStatements[] = {
    "ALTER TABLE kst_sessions ADD COLUMN IF NOT EXISTS sLoggerRole text NOT NULL DEFAULT current_user",
    // On kSessionsChannel, with the report id: what a listening window needs to find the
    // row again.
    "CREATE OR REPLACE FUNCTION kst_sessions_announce() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
    "IF TG_OP = 'DELETE' THEN PERFORM pg_notify('kst_sessions', OLD.sReportId); "
    "ELSE PERFORM pg_notify('kst_sessions', NEW.sReportId); END IF; RETURN NULL; END$$",
    "CREATE OR REPLACE TRIGGER kst_sessions_announce AFTER INSERT OR UPDATE OR DELETE ON kst_sessions "
    "FOR EACH ROW EXECUTE FUNCTION kst_sessions_announce()",
    // pg_trgm is a trusted extension: the database's owner may create it.
    "CREATE EXTENSION IF NOT EXISTS pg_trgm",
    "CREATE INDEX IF NOT EXISTS kst_sessions_stitle_trgm ON kst_sessions USING gin (sTitle gin_trgm_ops)",
    "CREATE INDEX IF NOT EXISTS kst_sessions_sno_trgm ON kst_sessions USING gin (sNo gin_trgm_ops)",
    "CREATE INDEX IF NOT EXISTS kst_sessions_soperator_trgm ON kst_sessions USING gin (sOperator gin_trgm_ops)",
    "CREATE INDEX IF NOT EXISTS kst_sessions_sformat_trgm ON kst_sessions USING gin (sFormat gin_trgm_ops)",
    "CREATE INDEX IF NOT EXISTS kst_sessions_snotes_trgm ON kst_sessions USING gin (sNotes gin_trgm_ops)",
};

} // namespace

void Apply(pqxx::transaction_base &work)
{
    for (const char *statement : kStatements)
        work.exec0(statement);
}

} // namespace ServerArchiveLayout

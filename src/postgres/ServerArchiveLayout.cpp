/*
 * Brings the server's kst_sessions to the shared-archive layout and ties kst_loudness_levels to
 * it, all inside the caller's transaction. Apply runs a fixed list of statements in order, each
 * written with IF NOT EXISTS or OR REPLACE, so running it on tables that already have them leaves
 * them as they are. tieSamplesToSessions first looks for samples whose report id names no session.
 * If it finds any, it throws with their total count and up to five of their ids. Only when there
 * are none does it add the foreign key that deletes a session's samples with it.
 */
#include "postgres/ServerArchiveLayout.h"

#include <QString>
#include <QStringList>

#include <pqxx/pqxx>

#include <stdexcept>

namespace ServerArchiveLayout {

namespace {

// Order matters: the trigger names the function created just before it, and the trigram indexes
// use the operator class gin_trgm_ops that the extension statement provides. The function reads
// OLD on DELETE because NEW is null there, and returns NULL, which an AFTER row trigger may.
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

// The report ids named when samples of no session stand in the way of the upgrade.
constexpr int kNamedOrphans = 5;

} // namespace

// exec0 expects no rows back; a statement that fails throws out of the loop, and the statements
// after it are not run.
void Apply(pqxx::transaction_base &work)
{
    for (const char *statement : kStatements)
        work.exec0(statement);
}

void tieSamplesToSessions(pqxx::transaction_base &work)
{
    // Each row is one report id that no session holds, with its sample count, sorted by id so that
    // the ids named are the first five in that order.
    const pqxx::result orphans = work.exec(
        "SELECT l.sReportId,COUNT(*) FROM kst_loudness_levels l WHERE NOT EXISTS (SELECT FROM kst_sessions "
        "s WHERE s.sReportId=l.sReportId) GROUP BY l.sReportId ORDER BY l.sReportId");
    if (!orphans.empty()) {
        // The count sums every orphaned id, named or not: seven such ids with 2 samples each give
        // 14 samples, five quoted ids and then "...".
        long long iSamples = 0;
        QStringList named;
        for (const pqxx::row &row : orphans) {
            iSamples += row[1].as<long long>();
            if (named.size() < kNamedOrphans)
                named << QLatin1Char('"') + QString::fromUtf8(row[0].c_str()) + QLatin1Char('"');
        }
        // Marks that more ids stand in the way than are named, so the list is not read as
        // complete.
        if (orphans.size() > pqxx::result::size_type(kNamedOrphans))
            named << QStringLiteral("...");
        throw std::runtime_error(
            QStringLiteral("The database on the server holds %1 samples whose session it does not hold (report ids "
                           "%2). This program ties every sample to its session and does not upgrade the database "
                           "while they are there: as the database's owner, restore their sessions or move the "
                           "samples aside (docs/station-roles.md), then connect again.")
                .arg(iSamples)
                .arg(named.join(QStringLiteral(", ")))
                .toStdString());
    }
    // Reached only when the query found no orphan rows; ON DELETE CASCADE makes removing a session
    // row remove its samples too.
    work.exec0(
        "ALTER TABLE kst_loudness_levels ADD CONSTRAINT kst_loudness_levels_session FOREIGN KEY (sReportId) "
        "REFERENCES kst_sessions (sReportId) ON DELETE CASCADE");
}

} // namespace ServerArchiveLayout

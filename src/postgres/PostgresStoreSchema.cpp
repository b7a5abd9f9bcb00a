// The server's layout: the steps that bring an empty or older database to this program's
// version, each as it was written for its version, and the check at every connection
// that refuses a newer layout. Apart from the statements, which follow the tables'
// description: these steps are history and stay as they are.

#include "postgres/PostgresSessionStore.h"

#include "postgres/PostgresLoggerHost.h"
#include "postgres/PostgresStoreWork.h"
#include "postgres/ServerArchiveLayout.h"
#include "seal/PostgresSealTables.h"

#include <pqxx/pqxx>

#include <iterator>
#include <stdexcept>
#include <string>

namespace {

// Version 1 of the server's layout. Column names are written unquoted, as in the file:
// the server keeps them in lower case and every query names them in either case.
constexpr const char *kCreateVersion1[] = {
    "CREATE TABLE IF NOT EXISTS kst_schema_version (bOneRow boolean PRIMARY KEY DEFAULT true CHECK (bOneRow),"
    "iSchemaVersion integer NOT NULL)",
    "CREATE TABLE IF NOT EXISTS kst_sessions (nId bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    "sReportId text NOT NULL UNIQUE,iVersion integer,dtDateTime double precision,sInstrument text,sTitle text,"
    "sNo text,sOperator text,sFormat text,sNotes text,sTimeCodeStart text COLLATE \"C\","
    "sTimeCodeEnd text COLLATE \"C\",iLoudnessPeakMode integer,iLoudnessCaptureMode integer,"
    "iLoudnessScaleMode integer,iLoudnessReferenceMode integer,iLoudnessSlidingWindow integer,"
    "fLoudnessGateLevel double precision,iLoudnessGateMode integer,fLoudnessReferenceLevel double precision,"
    "fLoudnessPeakLevel double precision,iLoudnessFilter integer)",
    "CREATE INDEX IF NOT EXISTS kst_sessions_dtdatetime ON kst_sessions (dtDateTime)",
    // Timecodes compare byte by byte, as in the file, whatever the database's collation:
    // the sample filter's interval relies on it.
    "CREATE TABLE IF NOT EXISTS kst_loudness_levels (nId bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    "sReportId text NOT NULL,iSampleNumber integer NOT NULL,iVersion integer,dtDateTime double precision,"
    "sTimeCode text COLLATE \"C\",iPeakChannel integer,fInstantaneousPeak double precision,"
    "fLoudnessHi double precision,fLoudnessLo double precision,fLoudnessInt double precision,"
    "UNIQUE (sReportId,iSampleNumber))",
};
void createVersion1(pqxx::transaction_base &work)
{
    for (const char *statement : kCreateVersion1)
        work.exec0(statement);
}

// Version 2: the seals and the edit history, the logger that logged each session and the
// archive's own needs (who stored a session, its announcements, the text filter's index).
void addVersion2(pqxx::transaction_base &work)
{
    PostgresSealTables::create(work);
    PostgresLoggerHost::addColumn(work);
    ServerArchiveLayout::Apply(work);
}

// Version 3: every sample belongs to a stored session.
void addVersion3(pqxx::transaction_base &work)
{
    ServerArchiveLayout::tieSamplesToSessions(work);
}

// Each step brings the layout of the version before it to its own. An empty database
// takes every step, one of an earlier version those past its own: its sessions stay as
// they are, unsealed.
struct SchemaStep
{
    int iVersion;
    void (*apply)(pqxx::transaction_base &work);
};
constexpr SchemaStep kSchemaSteps[] = {{1, createVersion1}, {2, addVersion2}, {3, addVersion3}};
static_assert(std::size(kSchemaSteps) == PostgresSessionStore::kSchemaVersion);

// Two programs meeting an empty or older database at once migrate it once.
constexpr long long kSchemaLockKey = 0x7665786f5f736368; // "vexo_sch"

} // namespace

void PostgresSessionStore::ensureSchema()
{
    pqxx::work work(m_connection->link);
    work.exec_params("SELECT set_config('lock_timeout',$1,false)", std::to_string(kLockTimeoutMs));
    // A server that is alive but slow ends the statement itself, and the connection stays.
    if (m_statementLimit.count() > 0)
        work.exec_params("SELECT set_config('statement_timeout',$1,false)", std::to_string(m_statementLimit.count()));
    work.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLockKey);
    const pqxx::row table = work.exec_params1("SELECT to_regclass($1) IS NOT NULL", "kst_schema_version");
    if (table[0].as<bool>()) {
        const pqxx::result version = work.exec("SELECT iSchemaVersion FROM kst_schema_version");
        m_iSchemaVersion = version.empty() ? 0 : version[0][0].as<int>();
    }
    if (m_iSchemaVersion > kSchemaVersion)
        throw std::runtime_error(
            QStringLiteral("The database on the server holds its sessions in a newer layout (version %1) than this "
                           "program reads (version %2). Connect with a newer version of the program.")
                .arg(m_iSchemaVersion)
                .arg(kSchemaVersion)
                .toStdString());
    if (m_iSchemaVersion < kSchemaVersion) {
        try {
            for (const SchemaStep &step : kSchemaSteps) {
                if (step.iVersion > m_iSchemaVersion)
                    step.apply(work);
            }
        } catch (const pqxx::insufficient_privilege &e) {
            // A desk's login meets an archive that an older program made: the tables'
            // owner upgrades it; the desk may log once that is done.
            if (m_iSchemaVersion == 0)
                throw;
            throw std::runtime_error(
                QStringLiteral("The database on the server holds its sessions in an older layout (version %1) than "
                               "this program's (version %2), and this login may not bring it up to date (%3). "
                               "Connect once as the owner of its tables (docs/station-roles.md), then again.")
                    .arg(m_iSchemaVersion)
                    .arg(kSchemaVersion)
                    .arg(PostgresStoreWork::messageOf(e))
                    .toStdString());
        }
        work.exec_params0(
            "INSERT INTO kst_schema_version (iSchemaVersion) VALUES ($1) ON CONFLICT (bOneRow) DO "
            "UPDATE SET iSchemaVersion=EXCLUDED.iSchemaVersion",
            kSchemaVersion);
        m_iSchemaVersion = kSchemaVersion;
    }
    work.commit();
}

/*
 * Builds the server statements whose text depends on SessionTables' column description, and
 * prepares the store's named statements on a connection. Each getter keeps its text in a
 * function-local static, so it is built on its first call and shared after that. prepare reads
 * several of these getters, so the texts it prepares are the ones they return. insertSample
 * numbers a sample in the same statement that stores it, forwardSample keeps a number given with
 * the sample, and sameSample checks that such a forwarded row matches the one stored.
 */
#include "postgres/ServerStatements.h"

#include "postgres/ServerSessionColumns.h"
#include "seal/SessionChain.h"
#include "store/SessionTables.h"

#include <pqxx/pqxx>

namespace ServerStatements {

namespace {

using SessionTables::Dialect;
using SessionTables::kSamples;
using SessionTables::kSessions;

// These statements and the two deletes bind only the report id, as $1.
constexpr const char *kCountSamples = "SELECT COUNT(*) FROM kst_loudness_levels WHERE sReportId=$1";
// Ending, editing or sealing a session waits for another that is at it: each continues
// the session's edit history where the other left it.
constexpr const char *kLockSession = "SELECT 1 FROM kst_sessions WHERE sReportId=$1 FOR UPDATE";
constexpr const char *kDeleteSamples = "DELETE FROM kst_loudness_levels WHERE sReportId=$1";
constexpr const char *kDeleteSession = "DELETE FROM kst_sessions WHERE sReportId=$1";
// Each session without its end, but the one still being logged, gets the timecodes of
// its first and last sample that has one; the first sample's row orders them. A sealed
// session without them was changed by other means, which finishing it would hide.
constexpr const char *kFinishSessions =
    "UPDATE kst_sessions s SET sTimeCodeStart=COALESCE(NULLIF(s.sTimeCodeStart,''),f.sTimeCode),"
    "sTimeCodeEnd=COALESCE(NULLIF(s.sTimeCodeEnd,''),l.sTimeCode) "
    "FROM kst_sessions i "
    "CROSS JOIN LATERAL (SELECT nId,sTimeCode FROM kst_loudness_levels WHERE sReportId=i.sReportId AND "
    "sTimeCode<>'' ORDER BY iSampleNumber LIMIT 1) f "
    "CROSS JOIN LATERAL (SELECT sTimeCode FROM kst_loudness_levels WHERE sReportId=i.sReportId AND "
    "sTimeCode<>'' ORDER BY iSampleNumber DESC LIMIT 1) l "
    "WHERE s.nId=i.nId AND (i.sTimeCodeStart IS NULL OR i.sTimeCodeStart='' OR i.sTimeCodeEnd IS NULL OR "
    "i.sTimeCodeEnd='') AND i.sReportId<>$1 AND NOT EXISTS (SELECT 1 FROM kst_session_seals WHERE "
    "sReportId=i.sReportId) AND NOT EXISTS (SELECT 1 FROM kst_seal_signatures WHERE sReportId=i.sReportId) AND NOT "
    "EXISTS (SELECT 1 FROM kst_session_edits WHERE sReportId=i.sReportId) "
    "RETURNING s.sReportId,s.sTitle,s.sTimeCodeStart,s.sTimeCodeEnd,f.nId";

// Casts a placeholder to the column's server type, so a value bound as text is read in that type:
// index 3 of a double precision column gives "$3::double precision".
std::string cast(int index, const SessionTables::Column &column)
{
    return "$" + std::to_string(index) + "::" + std::string(column.serverType);
}

} // namespace

const std::string &sessionColumns()
{
    // aliasedList over fileColumns gives each column under its file's spelling; it is built on the
    // first call only.
    static const std::string columns = SessionTables::aliasedList(SessionTables::fileColumns(kSessions));
    return columns;
}

const std::string &sampleColumns()
{
    static const std::string columns = SessionTables::aliasedList(SessionTables::fileColumns(kSamples));
    return columns;
}

const std::string &updateSession()
{
    static const std::string sql = SessionTables::update(
        kSessions, SessionTables::written(kSessions, SessionTables::kWhole), Dialect::Server);
    return sql;
}

const std::string &updateSessionInformation()
{
    static const std::string sql = SessionTables::update(
        kSessions, SessionTables::written(kSessions, SessionTables::kByEdit), Dialect::Server);
    return sql;
}

const std::string &insertSample()
{
    // iSampleNumber takes no placeholder but the session's highest stored number plus one, so a
    // session whose samples reach 41 gets 42 and one with none gets 1 through COALESCE. The other
    // columns count their placeholders up in column order, and the WHERE reads the report id as
    // $1, so that column must come first among them. INSERT ... SELECT with an aggregate and no
    // GROUP BY yields exactly one row even when the session holds no samples.
    static const std::string sql = [] {
        const SessionTables::Columns columns = SessionTables::inserted(kSamples, Dialect::Server);
        std::string values;
        int index = 1;
        for (const SessionTables::Column *column : columns) {
            if (!values.empty())
                values += ',';
            if (column->name == SessionTables::kReportId)
                values += "$" + std::to_string(index++);
            else if (column->name == "iSampleNumber")
                values += "COALESCE(MAX(iSampleNumber),0)+1";
            else
                values += cast(index++, *column);
        }
        return "INSERT INTO kst_loudness_levels (" + SessionTables::list(columns) + ") SELECT " + values
               + " FROM kst_loudness_levels WHERE sReportId=$1 RETURNING " + SessionChain::kSampleFields;
    }();
    return sql;
}

const std::string &forwardSample()
{
    // The sample's number is bound like any other column; ON CONFLICT needs a unique constraint
    // over (sReportId,iSampleNumber), and with it a number already stored is skipped, so a sample
    // forwarded twice is inserted once.
    static const std::string sql = SessionTables::insert(kSamples, SessionTables::inserted(kSamples, Dialect::Server),
                                                         Dialect::Server,
                                                         "ON CONFLICT (sReportId,iSampleNumber) DO NOTHING");
    return sql;
}

const std::string &sameSample()
{
    // The report id is $1, and the other columns follow from $2 in the inserted columns' order,
    // iSampleNumber included. IS NOT DISTINCT FROM counts two NULLs as equal. float8send compares
    // doubles by their bytes, so 0.0 and -0.0 differ where = would call them equal.
    static const std::string sql = [] {
        std::string sql = "SELECT 1 FROM kst_loudness_levels WHERE sReportId=$1";
        int index = 2;
        for (const SessionTables::Column *column : SessionTables::inserted(kSamples, Dialect::Server)) {
            if (column->name == SessionTables::kReportId)
                continue;
            const std::string value = cast(index++, *column);
            if (column->name == "iSampleNumber")
                sql += " AND iSampleNumber=" + value;
            else if (column->serverType == "double precision")
                sql += " AND float8send(" + std::string(column->name) + ") IS NOT DISTINCT FROM float8send(" + value
                       + ")";
            else
                sql += " AND " + std::string(column->name) + " IS NOT DISTINCT FROM " + value;
        }
        return sql;
    }();
    return sql;
}

// Each name given here is the one the store runs through execPrepared. insert_session takes
// atStart()'s columns, so its values are bound in that order.
void prepare(pqxx::connection &link)
{
    link.prepare("insert_session", ServerSessionColumns::insert(ServerSessionColumns::atStart()));
    link.prepare("update_session", updateSession());
    link.prepare("update_session_information", updateSessionInformation());
    link.prepare("insert_sample", insertSample());
    link.prepare("delete_samples", kDeleteSamples);
    link.prepare("delete_session", kDeleteSession);
    link.prepare("finish_sessions", kFinishSessions);
    link.prepare("count_samples", kCountSamples);
    link.prepare("lock_session", kLockSession);
}

} // namespace ServerStatements

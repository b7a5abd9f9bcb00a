// The writes a logger's spool forwards: session starts and samples, each with the time it
// was handed over and the sample's number from the spool. A write sent again after its
// commit went unacknowledged stores nothing twice; a stored row that is not the same is
// refused for good.

#include "postgres/PostgresSessionStore.h"

#include "postgres/PostgresStoreWork.h"
#include "postgres/ServerParameters.h"
#include "postgres/ServerSessionColumns.h"
#include "postgres/ServerStatements.h"
#include "store/SessionTables.h"
#include "store/SpooledWrite.h"

#include <pqxx/pqxx>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PostgresStoreWork::ConflictingRow;

// A forwarded write that is already on the server stays as it is there.
const std::string &forwardSession()
{
    // The statement is built once, on the first call. It takes the start columns plus sLoggerHost,
    // and ON CONFLICT DO NOTHING turns a repeated start into zero affected rows.
    static const std::string sql = [] {
        std::vector<std::string_view> columns = ServerSessionColumns::atStart();
        columns.push_back("sLoggerHost");
        return ServerSessionColumns::insert(columns, "ON CONFLICT (sReportId) DO NOTHING");
    }();
    return sql;
}

// A session's start is the same write sent again when its row is this login's.
constexpr const char *kSessionStoredBy =
    "SELECT sLoggerRole,sLoggerRole=current_user FROM kst_sessions WHERE sReportId=$1";

} // namespace

// The whole batch shares one transaction: a conflict or a refused write in any entry rolls back
// every entry before it. attempt records a ConflictingRow with the state 23505.
bool PostgresSessionStore::ForwardWrites(const QList<SpooledWrite> &writes)
{
    return attempt([&] {
        ensureOpen();
        pqxx::work work(m_connection->link);
        for (const SpooledWrite &write : writes) {
            ServerParameters parameters;
            switch (write.kind) {
            case SpooledWrite::Kind::InsertSession:
                // The header carries the time the spool handed the write over, not the current
                // time. sLoggerHost is added last, matching the extra column at the end of the
                // statement.
                parameters.addHeader(SessionTables::sessionColumnsWritten(SessionTables::kAtStart), write.session,
                                     write.dtHandedOver);
                parameters.add(write.sLoggerHost);
                // Zero affected rows means a session with this report id already exists, so the
                // code checks which login stored it.
                if (ServerStatement::execBound(work, forwardSession(), parameters).affected_rows() == 0) {
                    ServerParameters key;
                    key.add(write.session.sReportID);
                    // at(0) throws when no row comes back, which fails the whole batch.
                    const pqxx::row stored = ServerStatement::execBound(work, kSessionStoredBy, key).at(0);
                    // A null comparison reads as false, so a row with no stored login counts as
                    // another login's. A null login name shows as an empty string in the message.
                    if (!stored[1].as<bool>(false))
                        throw ConflictingRow(QStringLiteral("The server holds a session with the report id \"%1\" "
                                                            "already, stored by the login \"%2\", not by this one.")
                                                 .arg(write.session.sReportID, QString::fromUtf8(stored[0].c_str()))
                                                 .toStdString());
                }
                break;
            case SpooledWrite::Kind::InsertSample:
                // A number of zero or below is refused before anything is sent, and this fails the
                // whole batch.
                if (write.iSampleNumber <= 0)
                    throw std::invalid_argument("A sample without its number cannot be forwarded.");
                // These are the sampleParameters values with the spool's sample number in second
                // place and the hand-over time in place of the current time.
                parameters.add(write.sample.sReportID);
                parameters.add(write.iSampleNumber);
                parameters.add(write.sample.sReportVersion);
                parameters.add(write.dtHandedOver);
                parameters.add(write.sample.sTimeCode);
                parameters.add(write.sample.iPeakChannel);
                parameters.add(write.sample.fInstantaneousPeak);
                parameters.add(write.sample.fLoudnessHi);
                parameters.add(write.sample.fLoudnessLo);
                parameters.add(write.sample.fIntegrating);
                // sameSample runs only when the insert stored nothing. An empty result means the
                // stored sample differs from this one, so the write is refused.
                if (ServerStatement::execBound(work, ServerStatements::forwardSample(), parameters).affected_rows() == 0
                    && ServerStatement::execBound(work, ServerStatements::sameSample(), parameters).empty())
                    throw ConflictingRow(QStringLiteral("The server holds sample %1 of the session \"%2\" already, "
                                                        "with other values than this logger's.")
                                             .arg(write.iSampleNumber)
                                             .arg(write.sample.sReportID)
                                             .toStdString());
                break;
            case SpooledWrite::Kind::EndSession:
                // An end in the list fails the whole batch, together with every write before it.
                throw std::invalid_argument("A session's end is forwarded by EndSession.");
            }
            answered();
        }
        work.commit();
        return true;
    });
}

int PostgresSessionStore::LastSampleNumber(const QString &sReportID)
{
    // The result is -1 when the query fails, 0 when no sample is stored, and otherwise the highest
    // number. For samples 1, 2 and 5 stored, it returns 5.
    int iLast = -1;
    attempt([&] {
        ensureOpen();
        ServerParameters parameters;
        parameters.add(sReportID);
        pqxx::read_transaction work(m_connection->link);
        iLast = ServerStatement::execBound(
                    work, "SELECT COALESCE(MAX(iSampleNumber),0) FROM kst_loudness_levels WHERE sReportId=$1",
                    parameters)[0][0]
                    .as<int>();
        return true;
    });
    return iLast;
}

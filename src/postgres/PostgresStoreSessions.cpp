// The server's session rows: a session's start, its rewrites, the operator's edits, its
// end and removal, and the sessions a crash left unfinished. The seal is made or extended
// in the same transaction as the rows it covers.

#include "postgres/PostgresSessionStore.h"

#include "postgres/PostgresStoreWork.h"
#include "postgres/ServerParameters.h"
#include "seal/PostgresSealTables.h"
#include "seal/SampleRecords.h"
#include "seal/SessionEditHistory.h"
#include "seal/StationKey.h"
#include "store/SessionSealStore.h"
#include "store/SessionTables.h"
#include "text/JulianDate.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

bool PostgresSessionStore::InsertSession(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        ServerParameters parameters;
        // Only the columns for kAtStart are written, stamped with the current time.
        parameters.addHeader(SessionTables::sessionColumnsWritten(SessionTables::kAtStart), session, JulianDate::now());
        pqxx::work work(m_connection->link);
        ServerStatement::execPrepared(work, "insert_session", parameters);
        work.commit();
        return true;
    });
}

// The report id goes last, as the statement's key parameter. When no row matches, the exception
// reaches attempt without a commit, so the whole transaction rolls back and its message becomes
// the last error.
void PostgresSessionStore::updateSession(pqxx::transaction_base &work, const TSessionInfo &session)
{
    ServerParameters parameters;
    parameters.addHeader(SessionTables::sessionColumnsWritten(SessionTables::kWhole), session, JulianDate::now());
    parameters.add(session.sReportID);
    if (ServerStatement::execPrepared(work, "update_session", parameters).affected_rows() == 0)
        throw std::runtime_error(
            QStringLiteral("No session with report id \"%1\" is stored.").arg(session.sReportID).toStdString());
}

bool PostgresSessionStore::UpdateSession(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        pqxx::work work(m_connection->link);
        updateSession(work, session);
        work.commit();
        return true;
    });
}

void PostgresSessionStore::editSessionInformation(PostgresSealTables &tables, pqxx::transaction_base &work,
                                                  const TSessionInfo &session)
{
    // The snapshot is taken in the same transaction, before the update, so the history records the
    // values that the update replaces.
    const SessionEditHistory::Snapshot before = SessionEditHistory::take(tables, session.sReportID);
    ServerParameters parameters;
    parameters.addHeader(SessionTables::sessionColumnsWritten(SessionTables::kByEdit), session, JulianDate::now());
    parameters.add(session.sReportID);
    if (ServerStatement::execPrepared(work, "update_session_information", parameters).affected_rows() == 0)
        throw std::runtime_error(
            QStringLiteral("No session with report id \"%1\" is stored.").arg(session.sReportID).toStdString());
    // An empty snapshot records no history entry, yet the update itself still stands.
    if (!before.values.isEmpty())
        SessionEditHistory::record(tables, session.sReportID, before, StationKey::station(),
                                   StationKey::stationKnownKeys());
}

void PostgresSessionStore::lockSession(pqxx::transaction_base &work, const QString &sReportID)
{
    ServerParameters parameters;
    parameters.add(sReportID);
    ServerStatement::execPrepared(work, "lock_session", parameters);
}

bool PostgresSessionStore::EditSessionInformation(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        pqxx::work work(m_connection->link);
        PostgresSealTables tables = sealTables(work);
        // The lock comes before the snapshot, so no other writer can change the row between the
        // snapshot and the update.
        lockSession(work, session.sReportID);
        editSessionInformation(tables, work, session);
        work.commit();
        return true;
    });
}

bool PostgresSessionStore::EndSession(const TSessionInfo &session, const SampleRecords *samples)
{
    return attempt([&] {
        ensureOpen();
        pqxx::work work(m_connection->link);
        PostgresSealTables tables = sealTables(work);
        lockSession(work, session.sReportID);
        // The logging side ends a session again after a Disconnect: what that end
        // changes is an edit, and the seal and its history stay.
        if (SessionSealStore::isSealed(tables, session.sReportID)) {
            editSessionInformation(tables, work, session);
        } else {
            updateSession(work, session);
            // The writer's records are every sample only when the server holds as many;
            // samples that reached it by another way are read back.
            ServerParameters parameters;
            parameters.add(session.sReportID);
            // With 120 records from the writer and 120 rows counted on the server, the records are
            // passed on. With 118 rows counted, or no records at all, nullptr is passed instead.
            // When samples is null, count_samples is not run at all.
            const bool bComplete =
                samples
                && ServerStatement::execPrepared(work, "count_samples", parameters)[0][0].as<long long>()
                       == samples->size();
            SessionSealStore::seal(tables, session.sReportID, false, StationKey::station(),
                                   bComplete ? samples : nullptr);
        }
        work.commit();
        return true;
    });
}

bool PostgresSessionStore::FinishInterruptedSessions(const QString &sLoggingReportID, QList<FinishedSession> &finished)
{
    finished.clear();
    return attempt([&] {
        ensureOpen();
        ServerParameters parameters;
        parameters.add(sLoggingReportID);
        pqxx::work work(m_connection->link);
        // Each returned row gives four text columns and, in column 4, a number used only for
        // ordering. A null text column becomes an empty QString.
        const pqxx::result rows = ServerStatement::execPrepared(work, "finish_sessions", parameters);
        std::vector<std::pair<long long, FinishedSession>> ordered;
        for (const pqxx::row &row : rows) {
            const auto text = [&row](int column) {
                return row[column].is_null() ? QString() : QString::fromUtf8(row[column].c_str());
            };
            ordered.push_back({row[4].as<long long>(), {text(0), text(1), text(2), text(3)}});
        }
        // The sort is ascending by column 4, so sessions are sealed and reported in that order.
        // Equal keys have no fixed order, because std::sort is not stable.
        std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        // Sealed with their end, before anything else can touch what the crash left.
        PostgresSealTables tables = sealTables(work);
        for (const auto &[first, session] : ordered)
            SessionSealStore::seal(tables, session.sReportID, true, StationKey::station());
        work.commit();
        // finished is filled only after the commit. A retry after a lost connection rebuilds
        // ordered inside the lambda, so nothing is appended twice.
        for (auto &[first, session] : ordered)
            finished.append(std::move(session));
        return true;
    });
}

bool PostgresSessionStore::DeleteSessionData(const QString &sessionId)
{
    return attempt([&] {
        ensureOpen();
        ServerParameters parameters;
        parameters.add(sessionId);
        pqxx::work work(m_connection->link);
        // Samples, the session row and the seal go in one transaction, so a failure at any step
        // leaves all three in place.
        ServerStatement::execPrepared(work, "delete_samples", parameters);
        ServerStatement::execPrepared(work, "delete_session", parameters);
        // Its seal goes with it: left behind, it would read as a session removed by
        // other means.
        PostgresSealTables tables = sealTables(work);
        SessionSealStore::forget(tables, sessionId);
        work.commit();
        return true;
    });
}

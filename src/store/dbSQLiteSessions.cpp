// The file's session rows: a session's start, its rewrites, the operator's edits, its end
// and removal, the sessions a crash left unfinished, and the lists and counts of them.
// The seal is made or extended in the same transaction as the rows it covers.

#include "store/dbSQLite.h"

#include "seal/SessionEditHistory.h"
#include "seal/SqliteSealTables.h"
#include "seal/StationKey.h"
#include "store/RecoveryMerge.h"
#include "store/SessionSealStore.h"
#include "store/SessionTables.h"
#include "store/SqliteBinding.h"
#include "store/dbSQLiteAttempt.h"
#include "text/JulianDate.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <vector>

using SqliteBinding::bindText;

namespace {

using SessionTables::Dialect;

constexpr const char *kDeleteSamples = "DELETE FROM kst_loudness_levels WHERE sReportId=?;";
constexpr const char *kDeleteSession = "DELETE FROM kst_sessions WHERE sReportId=?;";
// Sessions whose end was never stored; the one still being logged is bound.
constexpr const char *kInterruptedSessions =
    "SELECT sReportId FROM kst_sessions WHERE (sTimeCodeStart IS NULL OR sTimeCodeStart='' OR "
    "sTimeCodeEnd IS NULL OR sTimeCodeEnd='') AND sReportId<>?";
// The first and last sample of each, found through the samples index.
constexpr const char *kInterruptedSampleRange =
    "SELECT sReportId,MIN(nId),MAX(nId) FROM kst_loudness_levels WHERE sTimeCode<>'' AND sReportId IN (%1) "
    "GROUP BY sReportId;";
constexpr const char *kSampleTimeCode = "SELECT sTimeCode FROM kst_loudness_levels WHERE nId=?;";
constexpr const char *kFinishSession =
    "UPDATE kst_sessions SET sTimeCodeStart=COALESCE(NULLIF(sTimeCodeStart,''),?),"
    "sTimeCodeEnd=COALESCE(NULLIF(sTimeCodeEnd,''),?) WHERE sReportId=? AND (sTimeCodeStart IS NULL OR "
    "sTimeCodeStart='' OR sTimeCodeEnd IS NULL OR sTimeCodeEnd='') RETURNING sTitle,sTimeCodeStart,sTimeCodeEnd;";
} // namespace

bool TdbSQLite::InsertSession(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        static const std::string sql = SessionTables::insert(
            SessionTables::kSessions, SessionTables::sessionColumnsWritten(SessionTables::kAtStart), Dialect::File);
        SQLite::Statement insert(*SQLConn, sql);
        int index = 1;
        SqliteBinding::bindHeader(insert, index, SessionTables::sessionColumnsWritten(SessionTables::kAtStart), session,
                                  JulianDate::now());
        insert.exec();
        return true;
    });
}

void TdbSQLite::updateSession(const TSessionInfo &session)
{
    static const std::string sql = SessionTables::update(
        SessionTables::kSessions, SessionTables::sessionColumnsWritten(SessionTables::kWhole), Dialect::File);
    SQLite::Statement update(*SQLConn, sql);
    int index = 1;
    SqliteBinding::bindHeader(update, index, SessionTables::sessionColumnsWritten(SessionTables::kWhole), session,
                              JulianDate::now());
    bindText(update, index, session.sReportID);
    if (update.exec() == 0)
        throw SQLite::Exception(
            QStringLiteral("No session with report id \"%1\" is stored.").arg(session.sReportID).toStdString());
}

bool TdbSQLite::UpdateSession(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        updateSession(session);
        return true;
    });
}

void TdbSQLite::editSessionInformation(const TSessionInfo &session)
{
    SqliteSealTables tables(*SQLConn);
    const SessionEditHistory::Snapshot before = SessionEditHistory::take(tables, session.sReportID);
    static const std::string sql = SessionTables::update(
        SessionTables::kSessions, SessionTables::sessionColumnsWritten(SessionTables::kByEdit), Dialect::File);
    SQLite::Statement update(*SQLConn, sql);
    int index = 1;
    SqliteBinding::bindHeader(update, index, SessionTables::sessionColumnsWritten(SessionTables::kByEdit), session,
                              JulianDate::now());
    bindText(update, index, session.sReportID);
    if (update.exec() == 0)
        throw SQLite::Exception(
            QStringLiteral("No session with report id \"%1\" is stored.").arg(session.sReportID).toStdString());
    if (!before.values.isEmpty())
        SessionEditHistory::record(tables, session.sReportID, before, StationKey::station(),
                                   StationKey::stationKnownKeys());
}

bool TdbSQLite::EditSessionInformation(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        SQLite::Transaction transaction(*SQLConn);
        editSessionInformation(session);
        transaction.commit();
        return true;
    });
}

bool TdbSQLite::EndSession(const TSessionInfo &session, const SampleRecords *samples)
{
    return attempt([&] {
        ensureOpen();
        SQLite::Transaction transaction(*SQLConn);
        // The logging side ends a session again after a Disconnect. Sealing it anew
        // would drop the history of the edits made since its end and put the stale
        // texts back; what the second end changes is an edit like any other.
        if (SessionSealStore::isSealed(*SQLConn, session.sReportID)) {
            editSessionInformation(session);
        } else {
            updateSession(session);
            SessionSealStore::seal(*SQLConn, session.sReportID, false, samples);
        }
        transaction.commit();
        return true;
    });
}

bool TdbSQLite::RetreiveSessionList(TdbResultSet &result, const TSqlFilter &filter)
{
    close();
    return query(QStringLiteral("SELECT * FROM kst_sessions") + SqliteBinding::whereClause({}, filter)
                     + QStringLiteral(" ORDER BY nId;"),
                 filter.values, result);
}

int TdbSQLite::CountSessions()
{
    TdbResultSet result;
    if (!query(QStringLiteral("SELECT COUNT(*) AS iSessions FROM kst_sessions;"), {}, result))
        return -1;
    result.first();
    return int(result.integer(QStringLiteral("iSessions")));
}

bool TdbSQLite::RetreiveSessionData(const QString &sessionId, const TSqlFilter &filter, TdbResultSet &result)
{
    return query(QStringLiteral("SELECT * FROM kst_loudness_levels")
                     + SqliteBinding::whereClause(QStringLiteral("sReportId=?"), filter)
                     + QStringLiteral(" ORDER BY nId;"),
                 QVariantList{sessionId} + filter.values, result);
}

bool TdbSQLite::FinishInterruptedSessions(const QString &sLoggingReportID, QList<FinishedSession> &finished)
{
    finished.clear();
    return attempt([&] {
        ensureOpen();
        SQLite::Statement interrupted(*SQLConn, kInterruptedSessions);
        bindText(interrupted, 1, sLoggingReportID);
        // Nothing to finish, as in almost every file: the samples are not read at all.
        if (!interrupted.executeStep())
            return true;
        interrupted.reset();

        struct Range
        {
            std::string reportId;
            int64_t first;
            int64_t last;
        };
        std::vector<Range> ranges;
        SQLite::Statement range(
            *SQLConn,
            QString::fromLatin1(kInterruptedSampleRange).arg(QString::fromLatin1(kInterruptedSessions)).toStdString());
        bindText(range, 1, sLoggingReportID);
        while (range.executeStep())
            ranges.push_back(
                {range.getColumn(0).getString(), range.getColumn(1).getInt64(), range.getColumn(2).getInt64()});
        // Finished in the order they were logged.
        std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.first < b.first; });

        SQLite::Statement timeCode(*SQLConn, kSampleTimeCode);
        const auto timeCodeOf = [&timeCode](int64_t nId) {
            timeCode.reset();
            timeCode.bind(1, nId);
            const std::string text = timeCode.executeStep() ? timeCode.getColumn(0).getString() : std::string();
            timeCode.reset();
            return text;
        };
        SQLite::Statement finish(*SQLConn, kFinishSession);
        for (const Range &session : ranges) {
            const QString sReportID = QString::fromStdString(session.reportId);
            // A crash leaves a session unsealed. A sealed one without its timecodes was
            // changed since by other means: finishing and sealing it again would hide
            // that change from the verifier.
            if (SessionSealStore::isSealed(*SQLConn, sReportID))
                continue;
            finish.reset();
            finish.bind(1, timeCodeOf(session.first));
            finish.bind(2, timeCodeOf(session.last));
            finish.bind(3, session.reportId);
            // The first step makes every change; a file that holds the report id twice
            // (the sessions share their samples) is told once.
            if (!finish.executeStep())
                continue;
            finished.append({sReportID, QString::fromUtf8(finish.getColumn(0).getText()),
                             QString::fromUtf8(finish.getColumn(1).getText()),
                             QString::fromUtf8(finish.getColumn(2).getText())});
            finish.reset();
            // Sealed at once, before anything else can touch what the crash left.
            SessionSealStore::seal(*SQLConn, sReportID, true);
        }
        return true;
    });
}

bool TdbSQLite::MergeRecoveryFiles(const QString &sLoggingReportID, QList<RecoveryFileMerge> &merged)
{
    merged.clear();
    return attempt([&] {
        ensureOpen();
        merged = RecoveryMerge::merge(*SQLConn, m_sFileName, sLoggingReportID);
        return true;
    });
}

bool TdbSQLite::DeleteSessionData(const QString &sessionId)
{
    return attempt([&] {
        ensureOpen();
        SQLite::Transaction transaction(*SQLConn);
        SQLite::Statement deleteSamples(*SQLConn, kDeleteSamples);
        bindText(deleteSamples, 1, sessionId);
        deleteSamples.exec();
        SQLite::Statement deleteSession(*SQLConn, kDeleteSession);
        bindText(deleteSession, 1, sessionId);
        deleteSession.exec();
        // Its seal goes with it: left behind, it would read as a session removed by
        // other means.
        SessionSealStore::forget(*SQLConn, sessionId);
        transaction.commit();
        return true;
    });
}

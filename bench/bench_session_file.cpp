// A station's file of months: 1,000 one-hour sessions and one of 24 hours (3.69 M
// samples, all sealed). Loading one session as the window shows it, judging every
// session as `vexo-export
// --verdict atsc-a85 --all` does and verifying every seal as `vexo-verify FILE` does,
// each against a plain read of the rows it needs in the same run; and the day loaded
// from that file against the same day in a file of its own. The ratios follow the
// table; each must stay at most 2 (the day's at most 1.2). Verifying is also given
// against a read of the rows as the seal encodes them, the work its format demands, and
// the load of a report (which chains the rows' seal records) against the plain read.
//
// The files are made once (a minute or so) and kept in the build tree; remove that
// folder to make them anew.
//   build/bench/bench_session_file [--benchmark_filter=...]

#include "access/SessionLoader.h"
#include "seal/SealVerdict.h"
#include "seal/SessionChain.h"
#include "seal/StationKey.h"
#include "settings/SharedRecords.h"
#include "store/SessionRow.h"
#include "store/SessionSealStore.h"
#include "store/dbResultSet.h"
#include "store/dbSQLite.h"
#include "verdict/LoudnessProfiles.h"
#include "verdict/SessionGaps.h"
#include "verdict/SessionVerdict.h"
#include "verdict/VerdictSummary.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kSessions = 1000;
constexpr int kHourSamples = 3600;
constexpr int kDaySamples = 86400;
// The day lies among the hours, as a station's file has it.
constexpr int kDayAfterSession = kSessions / 2;
const QString kDayId = QStringLiteral("DAY");

QString cacheFolder()
{
    return QStringLiteral(VEXO_BENCH_CACHE);
}

QString hourId(int iSession)
{
    return QStringLiteral("HOUR-%1").arg(iSession, 4, 10, QLatin1Char('0'));
}

std::string timeCode(int iSecond)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:00", (iSecond / 3600) % 24, (iSecond / 60) % 60, iSecond % 60);
    return text;
}

// One session's row and samples, stored as a logger stores them; not yet sealed.
void writeSession(SQLite::Database &file, const QString &sReportID, const QString &sTitle, int iStartSecond,
                  int iSamples)
{
    // Levels in LUFS (scale mode 1), the scale the verdict judges in.
    SQLite::Statement session(
        file,
        "INSERT INTO kst_sessions (sReportId,iVersion,dtDateTime,sInstrument,sTitle,sNo,sOperator,sFormat,"
        "sNotes,sTimeCodeStart,sTimeCodeEnd,iLoudnessPeakMode,iLoudnessCaptureMode,iLoudnessScaleMode,"
        "iLoudnessReferenceMode,iLoudnessSlidingWindow,fLoudnessGateLevel,iLoudnessGateMode,"
        "fLoudnessReferenceLevel,fLoudnessPeakLevel,iLoudnessFilter) VALUES "
        "(?,1,2461000.5,'LM6|5|1234|2|1.7|3|',?,'42','Bench','HD 25i','',?,?,1,0,1,0,0,-10.0,1,-24.0,-2.0,0)");
    session.bind(1, sReportID.toStdString());
    session.bind(2, sTitle.toStdString());
    session.bind(3, timeCode(iStartSecond));
    session.bind(4, timeCode(iStartSecond + iSamples - 1));
    session.exec();

    SQLite::Statement sample(file,
                             "INSERT INTO kst_loudness_levels (sReportId,iVersion,dtDateTime,sTimeCode,"
                             "iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) VALUES "
                             "(?,1,?,?,?,?,?,?,?)");
    const std::string reportId = sReportID.toStdString();
    for (int i = 0; i < iSamples; ++i) {
        const double wave = std::sin(i * 0.01);
        sample.reset();
        sample.bind(1, reportId);
        sample.bind(2, 2461000.5 + (iStartSecond + i) / 86400.0);
        sample.bind(3, timeCode(iStartSecond + i));
        sample.bind(4, i % 3);
        sample.bind(5, std::round((-6.0 + 3.0 * wave) * 10.0) / 10.0);
        sample.bind(6, std::round((-20.0 + 2.0 * wave) * 10.0) / 10.0);
        sample.bind(7, std::round((-26.0 + 2.0 * wave) * 10.0) / 10.0);
        sample.bind(8, std::round((-24.0 + 0.5 * wave) * 10.0) / 10.0);
        sample.exec();
    }
}

// A new file made and opened as the program does (so it has the samples index), then
// filled in one transaction and every session sealed with the station key.
bool makeFile(const QString &sFileName, bool bHours)
{
    const QString sPart = sFileName + QStringLiteral(".part");
    QFile::remove(sPart);
    TdbSQLite store;
    if (store.CreateSQLiteDB(sPart) != TCreateDBResult::Created || !store.OpenSQLiteDB(sPart)) {
        std::fprintf(stderr, "Cannot make %s: %s\n", qPrintable(sPart), qPrintable(store.lastError()));
        return false;
    }
    store.close();
    std::fprintf(stderr, "Making %s ...\n", qPrintable(sFileName));
    try {
        SQLite::Database file(QFile::encodeName(sPart).toStdString(), SQLite::OPEN_READWRITE);
        file.exec("PRAGMA synchronous=OFF");
        const StationKey key = StationKey::station();
        SQLite::Transaction transaction(file);
        QStringList reportIds;
        for (int i = 0; bHours && i < kSessions; ++i) {
            if (i == kDayAfterSession)
                reportIds << kDayId;
            reportIds << hourId(i);
        }
        if (!bHours)
            reportIds << kDayId;
        for (int i = 0; i < reportIds.size(); ++i) {
            if (reportIds.at(i) == kDayId)
                writeSession(file, kDayId, QStringLiteral("A day"), 0, kDaySamples);
            else
                writeSession(file, reportIds.at(i), QStringLiteral("News %1").arg(i), (i % 20) * 3600, kHourSamples);
        }
        for (const QString &sReportID : std::as_const(reportIds))
            SessionSealStore::seal(file, sReportID, false, key);
        transaction.commit();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Cannot fill %s: %s\n", qPrintable(sPart), e.what());
        return false;
    }
    return QFile::rename(sPart, sFileName);
}

QString stationFile()
{
    return cacheFolder() + QStringLiteral("/station.DB3");
}

QString dayFile()
{
    return cacheFolder() + QStringLiteral("/day.DB3");
}

// The plain reads: the rows as sqlite3 gives them, each column taken once.
int64_t plainRead(SQLite::Statement &rows)
{
    int64_t iValues = 0;
    while (rows.executeStep()) {
        for (int column = 0; column < rows.getColumnCount(); ++column) {
            const SQLite::Column value = rows.getColumn(column);
            iValues += value.getType() == SQLITE_TEXT ? value.getBytes() : int64_t(value.getDouble());
        }
    }
    return iValues;
}

constexpr const char *kLoadedColumns =
    "SELECT sTimeCode,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt,iPeakChannel FROM kst_loudness_levels";

void plainReadOfOneSession(benchmark::State &state, QString sFileName, QString sReportID)
{
    SQLite::Database file(QFile::encodeName(sFileName).toStdString(), SQLite::OPEN_READONLY);
    for (auto _ : state) {
        SQLite::Statement rows(file, std::string(kLoadedColumns) + " WHERE sReportId=? ORDER BY nId");
        rows.bind(1, sReportID.toStdString());
        benchmark::DoNotOptimize(plainRead(rows));
    }
}

// What the window does to show one session (`records` Skipped), or what a report does
// to print one and check its seal on the rows it prints (Kept): the window's report on
// printing, vexo-export --pdf.
void loadOneSession(benchmark::State &state, QString sFileName, QString sReportID, SessionLoader::SealRecords records)
{
    TdbSQLite store;
    if (!store.OpenSQLiteDB(sFileName))
        state.SkipWithError("the file does not open");
    for (auto _ : state) {
        const TSessionLoad load = SessionLoader::Load(store, sReportID, {}, records);
        if (!load.bFound)
            state.SkipWithError("the session was not found");
        benchmark::DoNotOptimize(load.statistics);
    }
}

void plainReadOfAllSamples(benchmark::State &state)
{
    SQLite::Database file(QFile::encodeName(stationFile()).toStdString(), SQLite::OPEN_READONLY);
    for (auto _ : state) {
        SQLite::Statement sessions(file, "SELECT * FROM kst_sessions");
        SQLite::Statement rows(file,
                               "SELECT sReportId,sTimeCode,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,"
                               "fLoudnessInt,iPeakChannel FROM kst_loudness_levels");
        benchmark::DoNotOptimize(plainRead(sessions) + plainRead(rows));
    }
}

// vexo-export --verdict atsc-a85 --all: the session list, then each session loaded and
// judged through the same library calls.
void judgeAll(benchmark::State &state)
{
    const std::optional<LoudnessProfile> profile = LoudnessProfiles::find(QStringLiteral("atsc-a85"));
    if (!profile) {
        state.SkipWithError("no profile atsc-a85");
        return;
    }
    TdbSQLite store;
    if (!store.VerifySQLiteDB(stationFile()) || !store.OpenSQLiteDB(stationFile()))
        state.SkipWithError("the file does not open");
    for (auto _ : state) {
        TdbResultSet sessions;
        store.RetreiveSessionList(sessions, {});
        QList<TSessionInfo> infos;
        for (sessions.first(); !sessions.atEnd(); sessions.next())
            infos.append(SessionRow::Read(sessions));
        int iPassed = 0;
        for (const TSessionInfo &info : std::as_const(infos)) {
            const TSessionLoad load = SessionLoader::Load(store, info.sReportID, {}, SessionLoader::SealRecords::Skipped);
            const SessionGaps gaps = SessionGaps::Find(load.samples);
            const SessionVerdict verdict = SessionVerdict::Judge(info.rLoudnessSetup, load.statistics, gaps, *profile);
            benchmark::DoNotOptimize(
                VerdictSummary::Session(info, load.statistics, load.samples.size(), gaps, verdict));
            iPassed += verdict.result == VerdictResult::Pass;
        }
        state.counters["sessions"] = double(infos.size());
        state.counters["passed"] = iPassed;
    }
}

void plainReadOfAllSealedRows(benchmark::State &state)
{
    SQLite::Database file(QFile::encodeName(stationFile()).toStdString(), SQLite::OPEN_READONLY);
    for (auto _ : state) {
        SQLite::Statement sessions(file, "SELECT * FROM kst_sessions");
        SQLite::Statement seals(file, "SELECT * FROM kst_session_seals");
        SQLite::Statement signatures(file, "SELECT * FROM kst_seal_signatures");
        SQLite::Statement rows(file,
                               "SELECT sReportId,sTimeCode,iPeakChannel,fInstantaneousPeak,fLoudnessHi,"
                               "fLoudnessLo,fLoudnessInt FROM kst_loudness_levels");
        benchmark::DoNotOptimize(plainRead(sessions) + plainRead(seals) + plainRead(signatures) + plainRead(rows));
    }
}

// The same rows as the seal encodes them, by SQLite's quote() of every value: the
// encoding the seal's format fixes, which verifying renders without quote().
void plainReadOfAllSampleRecords(benchmark::State &state)
{
    SQLite::Database file(QFile::encodeName(stationFile()).toStdString(), SQLite::OPEN_READONLY);
    for (auto _ : state) {
        SQLite::Statement sessions(file, "SELECT * FROM kst_sessions");
        SQLite::Statement seals(file, "SELECT * FROM kst_session_seals");
        SQLite::Statement signatures(file, "SELECT * FROM kst_seal_signatures");
        SQLite::Statement rows(file, std::string("SELECT sReportId,") + SessionChain::kSampleRecord
                                         + " FROM kst_loudness_levels");
        benchmark::DoNotOptimize(plainRead(sessions) + plainRead(seals) + plainRead(signatures) + plainRead(rows));
    }
}

// vexo-verify FILE: every session's seal checked on a read-only connection.
void verifyAll(benchmark::State &state)
{
    const QList<QByteArray> keys = StationKey::stationKnownKeys();
    SQLite::Database file(QFile::encodeName(stationFile()).toStdString(), TdbSQLite::kSealCheckOpenFlags,
                          TdbSQLite::kBusyTimeoutMs);
    for (auto _ : state) {
        const QList<SealVerdict> verdicts = SessionSealStore::verify(file, QString(), keys);
        int iIntact = 0;
        for (const SealVerdict &verdict : verdicts)
            iIntact += verdict.state == SealVerdict::State::Intact;
        state.counters["sessions"] = double(verdicts.size());
        state.counters["intact"] = iIntact;
    }
}

// Keeps each run's time per iteration, to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string name = run.run_name.function_name
                                     + (run.aggregate_name.empty() ? "" : "_" + run.aggregate_name);
            const double fUnit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_times[name] = {run.GetAdjustedRealTime() / fUnit, run.GetAdjustedCPUTime() / fUnit};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The ratio of wall-clock times, which must meet the limit, and of the process's
    // processor times beside it: on a busy machine the wall clock also counts waiting.
    void printRatio(const char *sLabel, const std::string &step, const std::string &baseline, double fLimit) const
    {
        const auto stepTime = m_times.find(step);
        const auto baseTime = m_times.find(baseline);
        if (stepTime == m_times.end() || baseTime == m_times.end() || baseTime->second.fReal <= 0
            || baseTime->second.fCpu <= 0)
            return;
        const double fRatio = stepTime->second.fReal / baseTime->second.fReal;
        const double fCpuRatio = stepTime->second.fCpu / baseTime->second.fCpu;
        if (fLimit <= 0) {
            std::printf("%-44s %8.3f s / %8.3f s = %5.2fx (no limit; processor time %5.2fx)\n", sLabel,
                        stepTime->second.fReal, baseTime->second.fReal, fRatio, fCpuRatio);
            return;
        }
        std::printf("%-44s %8.3f s / %8.3f s = %5.2fx (at most %.1fx: %s; processor time %5.2fx)\n", sLabel,
                    stepTime->second.fReal, baseTime->second.fReal, fRatio, fLimit,
                    fRatio <= fLimit ? "ok" : "TOO SLOW", fCpuRatio);
    }

private:
    struct Times
    {
        double fReal = 0;
        double fCpu = 0;
    };
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char *argv[])
{
    // The station key that seals the files lives with them.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(cacheFolder() + QStringLiteral("/config")));
    QCoreApplication app(argc, argv);
    QDir().mkpath(cacheFolder());
    if ((!QFile::exists(stationFile()) && !makeFile(stationFile(), true))
        || (!QFile::exists(dayFile()) && !makeFile(dayFile(), false)))
        return 1;

    const QString sOneHour = hourId(kSessions / 3);
    constexpr SessionLoader::SealRecords kShown = SessionLoader::SealRecords::Skipped;
    constexpr SessionLoader::SealRecords kReported = SessionLoader::SealRecords::Kept;
    for (benchmark::internal::Benchmark *registered : {
             benchmark::RegisterBenchmark("plain read: one hour", plainReadOfOneSession, stationFile(), sOneHour),
             benchmark::RegisterBenchmark("load: one hour", loadOneSession, stationFile(), sOneHour, kShown),
             benchmark::RegisterBenchmark("report's load: one hour", loadOneSession, stationFile(), sOneHour,
                                          kReported),
             benchmark::RegisterBenchmark("plain read: the day, alone", plainReadOfOneSession, dayFile(), kDayId),
             benchmark::RegisterBenchmark("load: the day, alone", loadOneSession, dayFile(), kDayId, kShown),
             benchmark::RegisterBenchmark("report's load: the day, alone", loadOneSession, dayFile(), kDayId,
                                          kReported),
             benchmark::RegisterBenchmark("load: the day, among the hours", loadOneSession, stationFile(), kDayId,
                                          kShown),
         })
        registered->Unit(benchmark::kMillisecond)->MinTime(1.0);
    for (benchmark::internal::Benchmark *registered : {
             benchmark::RegisterBenchmark("plain read: every sample", plainReadOfAllSamples),
             benchmark::RegisterBenchmark("judge all (atsc-a85)", judgeAll),
             benchmark::RegisterBenchmark("plain read: every sealed row", plainReadOfAllSealedRows),
             benchmark::RegisterBenchmark("plain read: every sealed row, encoded", plainReadOfAllSampleRecords),
             benchmark::RegisterBenchmark("verify all", verifyAll),
         })
        registered->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    reporter.printRatio("load one hour / its plain read", "load: one hour", "plain read: one hour", 2.0);
    reporter.printRatio("judge all / plain read of every sample", "judge all (atsc-a85)_median",
                        "plain read: every sample_median", 2.0);
    reporter.printRatio("verify all / plain read of every sealed row", "verify all_median",
                        "plain read: every sealed row_median", 2.0);
    reporter.printRatio("verify all / plain read of the encoded rows", "verify all_median",
                        "plain read: every sealed row, encoded_median", 2.0);
    reporter.printRatio("load the day: among the hours / alone", "load: the day, among the hours",
                        "load: the day, alone", 1.2);
    reporter.printRatio("load the day alone / its plain read", "load: the day, alone", "plain read: the day, alone",
                        2.0);
    // The report's load renders and hashes every row for its seal check as well: shown
    // beside the others, without a limit of its own.
    reporter.printRatio("report's load of one hour / its plain read", "report's load: one hour",
                        "plain read: one hour", 0);
    reporter.printRatio("report's load of the day / its plain read", "report's load: the day, alone",
                        "plain read: the day, alone", 0);
    return 0;
}

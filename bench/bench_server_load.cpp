// A 24-hour session (86,400 samples) loaded from a PostgreSQL server into the session
// model the browser shows (PostgresSessionStore::RetreiveSessionSamples), against psql
// copying the same rows to /dev/null, on a throw-away server of its own on this machine
// (tests/postgres-cluster). psql's figure includes its start and login, as it would on
// a station; so is the store's own login measured apart.
//
//   build/bench/bench_server_load

#include "PostgresCluster.h"
#include "ServerDayOfSamples.h"

#include "postgres/PostgresSessionStore.h"
#include "store/SessionSamples.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSamples = 86400;
constexpr int kRounds = 7;
const QString kReportId = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");

// The fastest of a few rounds, in milliseconds.
double bestOf(const std::function<bool()> &round)
{
    double best = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!round())
            return -1.0;
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const PostgresCluster cluster;
    if (!cluster.failure().isEmpty()) {
        std::fprintf(stderr, "No server: %s\n", qPrintable(cluster.failure()));
        return 1;
    }
    const QString sConnInfo = cluster.createDatabase(QStringLiteral("bench"));
    PostgresSessionStore store;
    TSessionInfo session;
    session.sReportID = kReportId;
    session.sReportVersion = QStringLiteral("1");
    session.sShowTitle = QStringLiteral("A day of samples");
    if (!store.Open(sConnInfo) || !store.InsertSession(session)) {
        std::fprintf(stderr, "The store did not open: %s\n", qPrintable(store.lastError()));
        return 1;
    }
    insertDayOfSamples(sConnInfo, kReportId, kSamples);

    TSessionSamples samples;
    const double loadMs = bestOf(
        [&] { return store.RetreiveSessionSamples(kReportId, {}, samples) && samples.size() == kSamples; });
    const double loginMs = bestOf([&] {
        PostgresSessionStore login;
        return login.Open(sConnInfo);
    });
    const QString sCopy = QStringLiteral(
                              "\\copy (SELECT sTimeCode,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,"
                              "fLoudnessInt,iPeakChannel FROM kst_loudness_levels WHERE sReportId='%1' "
                              "ORDER BY iSampleNumber) TO /dev/null")
                              .arg(kReportId);
    const double psqlMs = bestOf([&] {
        return QProcess::execute(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"),
                                                          QStringLiteral("-d"), sConnInfo, QStringLiteral("-c"), sCopy})
               == 0;
    });
    if (loadMs < 0 || loginMs < 0 || psqlMs < 0) {
        std::fprintf(stderr, "A round failed: %s\n", qPrintable(store.lastError()));
        return 1;
    }

    std::printf("24-hour session from the server, %d samples (best of %d rounds, wall clock):\n", kSamples, kRounds);
    std::printf("  store into the session model:        %8.1f ms\n", loadMs);
    std::printf("  psql \\copy of the same rows:         %8.1f ms\n", psqlMs);
    std::printf("  ratio store / psql:                  %8.2f\n", loadMs / psqlMs);
    std::printf("  the store's login and layout check:  %8.1f ms\n", loginMs);
    return 0;
}

// A station on one machine: one PostgreSQL server of its own (tests/postgres-cluster),
// N instrument simulators on Telnet at --speed seconds of timecode a second, and N
// headless loggers logging them into the server with --server, for a given time. Then
// every logger is ended as a service manager ends it (SIGTERM) and the server's rows are
// checked against what the loggers reported stored:
//
// - lost: a sample a logger printed as stored that the server lacks, or a timecode the
//   session skips (the simulator sends every second of timecode, one line each);
// - duplicated: a session's timecode on the server more than once;
// - latency: each row's time stamp is the moment its logger's writer was handed the
//   sample (within a millisecond of the line's arrival: parsed, and passed over the
//   loopback datagram to the controller), and the server records each transaction's
//   commit time (track_commit_timestamp); the difference, over every row, gives p50,
//   p99 and the largest.
//
//   build/bench/bench_station_loggers [--loggers 20] [--seconds 300] [--speed 25]

#include "PostgresCluster.h"

#include "text/JulianDate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <pqxx/pqxx>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <signal.h>

namespace {

// One simulator and the headless logger reading it, plus `pending`, the logger's standard output
// not yet ended by a newline. A read can stop mid-line, so the tail waits there for the next read.
struct Logger
{
    std::unique_ptr<QProcess> simulator;
    std::unique_ptr<QProcess> process;
    QByteArray pending;
    // Each report id's timecodes the logger printed as stored.
    QHash<QString, QStringList> stored;
};

QString passwordOf(const QString &sConnInfo)
{
    for (const QString &part : sConnInfo.split(u' ')) {
        if (part.startsWith(QLatin1String("password=")))
            return part.mid(9);
    }
    return {};
}

// Takes the element at floor(fraction × size), clamped to the last index. With 200 sorted values,
// 0.99 gives index 198 and 0.5 gives index 100; an empty list gives 0.
double percentile(const std::vector<double> &sorted, double fraction)
{
    if (sorted.empty())
        return 0.0;
    const auto index = std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size())));
    return sorted[index];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("N headless loggers into one PostgreSQL server."));
    parser.addHelpOption();
    const QCommandLineOption loggersOption(QStringLiteral("loggers"), QStringLiteral("Loggers (default 20)."),
                                           QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Logging time (default 300)."),
                                           QStringLiteral("s"), QStringLiteral("300"));
    const QCommandLineOption speedOption(QStringLiteral("speed"),
                                         QStringLiteral("Simulator speed (default 25 seconds of timecode a second)."),
                                         QStringLiteral("factor"), QStringLiteral("25"));
    parser.addOptions({loggersOption, secondsOption, speedOption});
    parser.process(app);
    // toInt gives 0 for text that is not a number, so a bad --loggers or --seconds is caught by
    // the check below. The speed is handed to each simulator as text, unchecked.
    const int iLoggers = parser.value(loggersOption).toInt();
    const int iSeconds = parser.value(secondsOption).toInt();
    const QString sSpeed = parser.value(speedOption);
    if (iLoggers < 1 || iSeconds < 1) {
        std::fprintf(stderr, "--loggers and --seconds must be at least 1\n");
        return 2;
    }

    const PostgresCluster cluster;
    if (!cluster.failure().isEmpty()) {
        std::fprintf(stderr, "No server: %s\n", qPrintable(cluster.failure()));
        return 1;
    }
    {
        pqxx::connection connection(cluster.connInfo().toStdString());
        pqxx::nontransaction work(connection);
        // ALTER SYSTEM cannot run inside a transaction block, hence the nontransaction. The
        // setting only takes effect when the server starts, so the stop and start below are
        // needed.
        work.exec0("ALTER SYSTEM SET track_commit_timestamp=on");
    }
    if (!cluster.pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")})
        || !cluster.pgCtl({QStringLiteral("start")})) {
        std::fprintf(stderr, "The server did not restart with commit time stamps.\n");
        return 1;
    }
    // The loggers get a URL without the password and find it in PGPASSWORD. The checks read
    // through the database's own connection string.
    const QString sConnInfo = cluster.createDatabase(QStringLiteral("station"));
    const QString sUrl = QStringLiteral("postgresql://vexo@127.0.0.1:%1/station?sslmode=disable").arg(cluster.port());
    // Holds each logger's configuration and its standard-error log. The folder is removed when
    // main returns.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), passwordOf(cluster.connInfo()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // The vector is sized once and never grows. The output handlers capture references to its
    // elements, which a reallocation would leave dangling.
    std::vector<Logger> loggers(static_cast<std::size_t>(iLoggers));
    for (int i = 0; i < iLoggers; ++i) {
        Logger &logger = loggers[std::size_t(i)];
        logger.simulator = std::make_unique<QProcess>();
        logger.simulator->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Each simulator gets its own seed (1 to N), so the loggers do not all receive the same
        // data.
        logger.simulator->start(QStringLiteral(VEXO_INSTRUMENT_SIM),
                                {QStringLiteral("--network"), QStringLiteral("--speed"), sSpeed,
                                 QStringLiteral("--seed"), QString::number(i + 1)});
        // The simulator's first line of output names its port. The text after the first colon is
        // taken, so "x:4000" gives "4000".
        if (!logger.simulator->waitForStarted(10000) || !logger.simulator->waitForReadyRead(10000)) {
            std::fprintf(stderr, "Simulator %d did not start.\n", i + 1);
            return 1;
        }
        const QString sPort = QString::fromLocal8Bit(logger.simulator->readLine()).trimmed().section(u':', 1);
        logger.process = std::make_unique<QProcess>();
        logger.process->setProcessEnvironment(environment);
        logger.process->setStandardErrorFile(home.filePath(QStringLiteral("logger-%1.log").arg(i + 1)));
        // Only complete lines of exactly three words starting with "stored" are kept, filed as
        // timecode under report id. Every other line is dropped.
        QObject::connect(logger.process.get(), &QProcess::readyReadStandardOutput, &app, [&logger] {
            logger.pending += logger.process->readAllStandardOutput();
            qsizetype end = 0;
            while ((end = logger.pending.indexOf('\n')) >= 0) {
                const QList<QByteArray> words = logger.pending.left(end).split(' ');
                logger.pending.remove(0, end + 1);
                if (words.size() == 3 && words[0] == "stored")
                    logger.stored[QString::fromLatin1(words[1])] << QString::fromLatin1(words[2]);
            }
        });
        // No wait for the start here. A logger that fails shows up later as a bad exit status or
        // as rows missing from the server.
        logger.process->start(QStringLiteral(VEXO_HEADLESS_LOGGER),
                              {QStringLiteral("--network"), sPort, QStringLiteral("--server"), sUrl});
    }

    std::printf("%d loggers at speed %s for %d s into %s\n", iLoggers, qPrintable(sSpeed), iSeconds, qPrintable(sUrl));
    std::fflush(stdout);
    QElapsedTimer running;
    running.start();
    // Events must be processed while waiting, or the handlers above would not read the loggers'
    // output as it arrives.
    while (running.elapsed() < qint64(iSeconds) * 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 200);
    // Every logger is signalled before any is waited on, so they all stop at about the same
    // moment. Each is then given up to 60 s to end.
    for (Logger &logger : loggers)
        ::kill(pid_t(logger.process->processId()), SIGTERM);
    int iExitedWell = 0;
    for (Logger &logger : loggers) {
        const QDeadlineTimer deadline(60000);
        while (logger.process->state() != QProcess::NotRunning && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        iExitedWell += logger.process->exitStatus() == QProcess::NormalExit && logger.process->exitCode() == 0;
        // The simulator is stopped only after its logger has ended, so the logger never loses its
        // source while still running.
        logger.simulator->kill();
        logger.simulator->waitForFinished(5000);
    }

    // The server's rows, session by session in number order.
    qint64 iRows = 0;
    qint64 iLost = 0;
    qint64 iDuplicated = 0;
    qint64 iPrinted = 0;
    int iSessions = 0;
    std::vector<double> latencies;
    QHash<QString, QStringList> onServer;
    {
        pqxx::connection connection(sConnInfo.toStdString());
        pqxx::read_transaction work(connection);
        iSessions = work.exec1("SELECT COUNT(*) FROM kst_sessions")[0].as<int>();
        // The order by report id and sample number puts each session's timecodes in sample order,
        // which the gap count below relies on.
        for (const pqxx::row &row : work.exec(
                 "SELECT sReportId,sTimeCode,dtDateTime,extract(epoch FROM pg_xact_commit_timestamp(xmin))*1000.0 "
                 "FROM kst_loudness_levels ORDER BY sReportId,iSampleNumber")) {
            ++iRows;
            onServer[QString::fromStdString(row[0].as<std::string>())]
                << QString::fromStdString(row[1].as<std::string>());
            // dtDateTime is a Julian date; it is turned into milliseconds since the epoch, like
            // the commit time above. Latency is commit time minus hand-over time.
            const double handedOverMs = double(JulianDate::toDateTime(row[2].as<double>()).toMSecsSinceEpoch());
            latencies.push_back(row[3].as<double>() - handedOverMs);
        }
    }
    for (auto session = onServer.cbegin(); session != onServer.cend(); ++session) {
        const QStringList &timeCodes = session.value();
        // Duplicates are the list's size minus its distinct count: [a,b,b,c,c,c] gives 6 − 3 = 3.
        iDuplicated += timeCodes.size() - QSet<QString>(timeCodes.cbegin(), timeCodes.cend()).size();
        // A step of n seconds between neighbouring timecodes counts n − 1 lost. 10:00:05 followed
        // by 10:00:09 adds 3, while steps of 1 or less add nothing.
        for (qsizetype i = 1; i < timeCodes.size(); ++i) {
            const auto seconds = [](const QString &sTimeCode) {
                // Only hours, minutes and seconds are counted; the fourth field is ignored.
                return sTimeCode.section(u':', 0, 0).toInt() * 3600 + sTimeCode.section(u':', 1, 1).toInt() * 60
                       + sTimeCode.section(u':', 2, 2).toInt();
            };
            const int iStep = seconds(timeCodes[i]) - seconds(timeCodes[i - 1]);
            if (iStep > 1)
                iLost += iStep - 1;
        }
    }
    for (const Logger &logger : loggers) {
        for (auto session = logger.stored.cbegin(); session != logger.stored.cend(); ++session) {
            iPrinted += session.value().size();
            // A session the server lacks gives an empty list, so every timecode printed for it
            // counts as lost.
            const QStringList server = onServer.value(session.key());
            const QSet<QString> there(server.cbegin(), server.cend());
            for (const QString &sTimeCode : session.value())
                iLost += there.contains(sTimeCode) ? 0 : 1;
        }
    }
    // Sorting is needed both for percentile and for back() to be the largest value.
    std::sort(latencies.begin(), latencies.end());
    std::printf("sessions on the server: %d, loggers that ended with 0: %d of %d\n", iSessions, iExitedWell, iLoggers);
    std::printf("rows on the server: %lld, printed stored by the loggers: %lld\n", iRows, iPrinted);
    std::printf("lost: %lld, duplicated: %lld\n", iLost, iDuplicated);
    std::printf("hand-over to commit: p50 %.1f ms, p99 %.1f ms, largest %.1f ms\n", percentile(latencies, 0.5),
                percentile(latencies, 0.99), latencies.empty() ? 0.0 : latencies.back());
    // Only losses and duplicates set the exit code. Latency and the loggers' own exit statuses are
    // printed but do not affect it.
    return iLost == 0 && iDuplicated == 0 ? 0 : 1;
}

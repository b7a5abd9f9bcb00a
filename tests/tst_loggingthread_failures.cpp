// Every way a connection of the logging worker can fail, against the simulator: the
// reports the window gets, in order, the log line that explains the failure, the
// worker gone, and every sample stored before the failure still in the database.

#include "LoggingRig.h"

using namespace LoggingRig;

namespace {

using Reports = QList<int>;

enum class Fixture { Nothing, Simulator };
enum class Action {
    Connect,       // the connection fails by itself
    Start,         // connected; the start fails
    Log,           // logging fails by itself
    LogThenUnplug, // logging until the simulator is killed
    UnplugReady,   // connected and ready until the simulator is killed
};

} // namespace

Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(Action)

class TestLoggingThreadFailures : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void failureEndsTheWorker_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<Action>("action");
        QTest::addColumn<Reports>("reports");
        QTest::addColumn<QString>("logLine");

        const QStringList logging{"--hwid", "0xDC", "--speed", "20"};
        const QStringList network{"--network", "--speed", "20"};
        // The failure's report and the end of the receive loop (7); "closed" as often as
        // the worker likes (see meaningfulReports).
        QTest::newRow("port not opened") << Fixture::Nothing << QStringList{} << Action::Connect
                                         << Reports{1, 16, 7} << "ConnectInstrument: False|1";
        QTest::newRow("no instrument") << Fixture::Simulator << QStringList{"--fault", "silent"} << Action::Connect
                                       << Reports{1, 17, 7} << "ConnectInstrument: False|1";
        QTest::newRow("memory map unreadable")
            << Fixture::Simulator << QStringList{"--fault", "bad-trailer"} << Action::Connect
            << Reports{1, 18, 7} << "Main Memory Pool Read Error.";
        // Identified and read, so connected, but it cannot log.
        QTest::newRow("log stop refused") << Fixture::Simulator << QStringList{"--fault", "no-logstop-ack"}
                                          << Action::Connect << Reports{1, 3, 18, 7} << "ConnectInstrument: True|1";
        QTest::newRow("setup menu on screen") << Fixture::Simulator << QStringList{"--screen", "3"} << Action::Start
                                              << Reports{1, 3, 5, 21, 7} << "Thread Ready.|1";
        QTest::newRow("login refused") << Fixture::Simulator << QStringList{"--network", "--fault", "refuse-login"}
                                       << Action::Connect << Reports{1, 12, 7}
                                       << "Incorrect instrument username or password.|3";
        QTest::newRow("no login response") << Fixture::Simulator << QStringList{"--network", "--fault", "no-prompt"}
                                           << Action::Connect << Reports{1, 11, 7}
                                           << "Instrument is not responding to login request.|3";
        // Silence: the time-out (10), the end of the loop, the state (10).
        QTest::newRow("serial silence") << Fixture::Simulator << logging + QStringList{"--stall-after", "12"}
                                        << Action::Log << Reports{1, 3, 5, 6, 8, 10, 7, 10} << "Serial Timeout.|4";
        QTest::newRow("network silence") << Fixture::Simulator << network + QStringList{"--stall-after", "12"}
                                         << Action::Log << Reports{1, 3, 5, 6, 8, 10, 7, 10} << "Telnet Timeout.|4";
        // A serial port that goes away falls silent.
        QTest::newRow("serial link dropped") << Fixture::Simulator << logging << Action::LogThenUnplug
                                             << Reports{1, 3, 5, 6, 8, 10, 7, 10} << "Serial Timeout.|4";
        // A Telnet link that drops is lost at once (4), and told of (20) while no session
        // has begun.
        QTest::newRow("network link lost when ready") << Fixture::Simulator << network << Action::UnplugReady
                                                      << Reports{1, 3, 5, 20, 7, 4} << "Telnet Connection Lost.|3";
        QTest::newRow("network link dropped") << Fixture::Simulator << network + QStringList{"--drop-after", "12"}
                                              << Action::Log << Reports{1, 3, 5, 6, 8, 7, 4} << "Idle.|1";
    }
    // clang-format on
    void failureEndsTheWorker()
    {
        QFETCH(Fixture, fixture);
        QFETCH(QStringList, simulator);
        QFETCH(Action, action);
        QFETCH(Reports, reports);
        QFETCH(QString, logLine);

        std::unique_ptr<SimulatorProcess> process;
        Rig rig;
        QVERIFY(rig.open());
        rig.useSerial(kSimulatorPort);
        switch (fixture) {
        case Fixture::Nothing:
            rig.useSerial(kMissingPort);
            break;
        case Fixture::Simulator:
            process = std::make_unique<SimulatorProcess>(simulator);
            QVERIFY(process->isRunning());
            if (simulator.contains(QStringLiteral("--network")))
                rig.useNetwork(process->networkPort());
            break;
        }

        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        rig.connectInstrument();
        if (action != Action::Connect)
            QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 20000);
        if (action == Action::UnplugReady)
            process->kill();
        else if (action != Action::Connect)
            rig.controller.startLogging();
        if (action == Action::LogThenUnplug) {
            QTRY_VERIFY_WITH_TIMEOUT(stored.count() >= 5, 10000);
            process->kill();
        }
        QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 20000);
        QTRY_COMPARE(rig.meaningfulReports(), reports);
        QTRY_VERIFY(rig.endedClosed());
        QVERIFY2(!rig.log.lines().filter(logLine).isEmpty(), qPrintable(rig.log.lines().join(u'\n')));
        QCOMPARE(rig.settings.rActiveNetworkCFG.iLoggingStatus, int(lsDisconnected));

        TdbResultSet sessions = rig.sessions();
        if (action == Action::Connect || action == Action::Start || action == Action::UnplugReady) {
            QVERIFY(sessions.isEmpty());
            return;
        }
        // Every sample the worker sent before the failure is stored, in its session.
        QCOMPARE(sessions.rowCount(), 1);
        const QStringList timecodes = rig.sampleTimecodes(sessions.text(QStringLiteral("sReportId")));
        // The writer tells of its last row after storing it.
        QTRY_COMPARE(stored.count(), timecodes.size());
        if (action == Action::Log)
            QCOMPARE(timecodes.size(), 12);
        QVERIFY(timecodes.size() >= 5);
        QCOMPARE(timecodeGaps(timecodes), QList<int>{});
        QCOMPARE(sessions.text(QStringLiteral("sTimeCodeEnd")), timecodes.last());
    }
};

QTEST_GUILESS_MAIN(TestLoggingThreadFailures)
#include "tst_loggingthread_failures.moc"

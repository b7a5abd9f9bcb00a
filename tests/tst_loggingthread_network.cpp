// The logging worker with a network instrument: a whole connection against the
// simulator's network mode, and the rules for each received record against a
// scripted instrument whose data lines the test writes itself.

#include "LoggingRig.h"

#include "TelnetInstrumentServer.h"
#include "TelnetdInstrument.h"

#include "core/CatalogueRows.h"
#include "core/MessageCatalogue.h"
#include "instrument/TelnetClient.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTime>
#include <QTimer>

#include <algorithm>

using namespace LoggingRig;

namespace {

using Reports = QList<int>;

// A network instrument that logs only the lines the test sends: it logs in, answers
// the start command with "OK" and its initialization line, and records what the
// worker sends.
class ScriptedInstrument
{
public:
    QList<QByteArray> commands;

    ScriptedInstrument()
    {
        QObject::connect(&m_server, &TelnetInstrumentServer::lineReceived, &m_server, [this](const QByteArray &line) {
            commands << line;
            if (line == ".SP15,18") {
                m_server.sendToClients("OK\r\n");
                QTimer::singleShot(50, &m_server, [this] { m_server.sendToClients("I;0;1;1;0;3;-70;30;5;0;1;\r\n"); });
            }
        });
    }
    bool listen() { return m_server.listen(); }
    quint16 port() const { return m_server.port(); }
    void send(const QByteArray &text) { m_server.sendToClients(text); }

private:
    TelnetInstrumentServer m_server;
};

QByteArray line(const char *timecode, int channel = 0)
{
    return "L;" + QByteArray(timecode) + ';' + QByteArray::number(channel) + ";-3.5;-20.0;-25.5;-23.0;";
}

} // namespace

class TestLoggingThreadNetwork : public QObject
{
    Q_OBJECT

    // The rig connected to the scripted instrument over the network and logging.
    static void startLogging(ScriptedInstrument &instrument, Rig &rig)
    {
        QVERIFY(instrument.listen());
        QVERIFY(rig.open());
        rig.useNetwork(instrument.port());
        rig.connectInstrument();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 10000);
        rig.controller.startLogging();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reportsFrom(3), (Reports{6, 8}), 10000);
    }

private slots:
    // clang-format off
    void simulatorInstrument_data()
    {
        QTest::addColumn<QStringList>("fault");
        QTest::newRow("initialization line after the OK") << QStringList();
        QTest::newRow("initialization line in the OK's packet") << QStringList{"--fault", "init-with-ok"};
    }
    // clang-format on

    // Connect, two sessions, disconnect; the unit name and serial number come from
    // the login banner, the configuration from the initialization line.
    void simulatorInstrument()
    {
        QFETCH(QStringList, fault);
        SimulatorProcess sim(QStringList{"--network", "--speed", "20", "--serial", "4321", "--unit-name", "Studio 3"}
                             + fault);
        QVERIFY(sim.isRunning());
        Rig rig;
        QVERIFY(rig.open());
        rig.useNetwork(sim.networkPort());
        rig.connectInstrument();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 10000);
        QCOMPARE(rig.settings.rActiveNetworkCFG.sInstrumentName, QStringLiteral("Studio 3"));
        QCOMPARE(rig.settings.rActiveNetworkCFG.iSerialNo, 4321);

        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        // Counted by session: the last rows of the session before may be confirmed
        // after this one has started.
        const auto storedOf = [&stored](const QString &sReportID) {
            return std::count_if(stored.cbegin(), stored.cend(), [&sReportID](const QList<QVariant> &row) {
                return row.at(0).toString() == sReportID;
            });
        };
        QString sSession;
        for (int session = 0; session < 2; ++session) {
            rig.controller.startLogging();
            QTRY_VERIFY_WITH_TIMEOUT(
                !rig.controller.sCurrentSession().isEmpty() && rig.controller.sCurrentSession() != sSession, 10000);
            sSession = rig.controller.sCurrentSession();
            QTRY_VERIFY_WITH_TIMEOUT(storedOf(sSession) >= 6, 10000);
            rig.controller.stopLogging();
            QTRY_COMPARE_WITH_TIMEOUT(rig.reports.size(), 3 + 4 * (session + 1), 10000);
        }
        rig.controller.disconnectWorker();
        QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
        QTRY_COMPARE(rig.meaningfulReports(), (Reports{1, 3, 5, 6, 8, 7, 5, 6, 8, 7, 5, 7}));
        QTRY_VERIFY(rig.endedClosed());

        TdbResultSet sessions = rig.sessions();
        QCOMPARE(sessions.rowCount(), 2);
        int rows = 0;
        for (sessions.first(); !sessions.atEnd(); sessions.next()) {
            // What the banner told of the instrument, and nothing else.
            QCOMPARE(sessions.text(QStringLiteral("sInstrument")), QStringLiteral("Studio 3|0|4321|0|0.0|0|"));
            QCOMPARE(sessions.integer(QStringLiteral("iLoudnessSlidingWindow")), 1);
            QCOMPARE(sessions.real(QStringLiteral("fLoudnessReferenceLevel")), -23.0);
            const QStringList timecodes = rig.sampleTimecodes(sessions.text(QStringLiteral("sReportId")));
            QVERIFY(timecodes.size() >= 6);
            QCOMPARE(timecodeGaps(timecodes), QList<int>{});
            QCOMPARE(sessions.text(QStringLiteral("sTimeCodeStart")), timecodes.first());
            QCOMPARE(sessions.text(QStringLiteral("sTimeCodeEnd")), timecodes.last());
            rows += timecodes.size();
        }
        QTRY_COMPARE(stored.count(), rows);
    }

    // clang-format off
    void startBehindTelnetServer_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<QList<QByteArray>>("startAnswer");
        // The log line of a start that fails; empty when it starts.
        QTest::addColumn<QString>("failure");

        const QByteArray init = "I;0;1;1;0;3;-70;30;5;0;1;\n";
        QTest::newRow("reply and initialization line in one write")
            << QByteArray("\n") << QList<QByteArray>{"OK\n" + init} << QString();
        QTest::newRow("the same with CR CR LF line ends")
            << QByteArray("\r\n") << QList<QByteArray>{"OK\n" + init} << QString();
        QTest::newRow("initialization line after the reply")
            << QByteArray("\r\n") << QList<QByteArray>{"OK\n", init} << QString();
        QTest::newRow("no initialization line")
            << QByteArray("\n") << QList<QByteArray>{"OK\n"}
            << "No initialization data received from instrument.|4";
        QTest::newRow("initialization line cut short")
            << QByteArray("\n") << QList<QByteArray>{"OK\nI;0;1;1;\n"}
            << "Invalid initialization data received from instrument. (I;0;1;1;)|4";
    }
    // clang-format on

    // An instrument behind a real Telnet server, whose terminal echoes the start command
    // and may end lines with CR CR LF: the initialization line is found whatever comes
    // with it or before it. A start that fails tells the operator, and stores nothing.
    void startBehindTelnetServer()
    {
        QFETCH(QByteArray, lineEnd);
        QFETCH(QList<QByteArray>, startAnswer);
        QFETCH(QString, failure);
        if (!TelnetdInstrument::available())
            QSKIP("busybox is not installed (scripts/setup installs it)");
        TelnetdInstrument instrument(lineEnd, startAnswer);
        QVERIFY(instrument.isRunning());
        Rig rig;
        QVERIFY(rig.open());
        rig.useNetwork(instrument.port());
        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        QSignalSpy messages(&rig.controller, &TLoggingController::messageRequested);
        rig.connectInstrument();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 10000);
        QCOMPARE(rig.settings.rActiveNetworkCFG.sInstrumentName, QStringLiteral("Studio 3"));
        rig.controller.startLogging();

        if (!failure.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
            QTRY_COMPARE(rig.meaningfulReports(3), (Reports{6, ThreadReport::StartFailed, 10, 7, 10}));
            QVERIFY2(rig.log.lines().filter(failure).size() == 1, qPrintable(rig.log.lines().join(u'\n')));
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.at(0).at(1).toString(),
                     Catalogue::Format(Catalogue::CouldNotConnectToHost, 0, {QStringLiteral("127.0.0.1")}));
            QVERIFY(rig.sessions().isEmpty());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(stored.count() >= 3, 10000);
        rig.controller.stopLogging();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reportsFrom(3), (Reports{6, 8, 7, 5}), 10000);
        QCOMPARE(messages.count(), 0);
        TdbResultSet sessions = rig.sessions();
        QCOMPARE(sessions.rowCount(), 1);
        QCOMPARE(sessions.integer(QStringLiteral("iLoudnessSlidingWindow")), 1);
        QCOMPARE(sessions.real(QStringLiteral("fLoudnessReferenceLevel")), -23.0);
        const QStringList timecodes = rig.sampleTimecodes(sessions.text(QStringLiteral("sReportId")));
        QTRY_COMPARE(stored.count(), timecodes.size());
        QCOMPARE(timecodes.first(), QStringLiteral("10:00:00:00"));
        QCOMPARE(timecodeGaps(timecodes), QList<int>{});
        rig.controller.disconnectWorker();
        QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
    }

    // Repeated timecodes, paused samples and malformed records, some arriving
    // together in one text: only samples with a new timecode are stored, and each
    // interruption is reported once and ended by the next stored sample.
    void recordRules()
    {
        ScriptedInstrument instrument;
        Rig rig;
        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        startLogging(instrument, rig);
        if (QTest::currentTestFailed())
            return;

        instrument.send(line("10:00:00:00") + "\r\n");
        QTRY_COMPARE(stored.count(), 1);
        // Two records with one timecode in one text: the second waits for timecode.
        instrument.send(line("10:00:01:00") + line("10:00:01:00") + "\r\n");
        QTRY_COMPARE(rig.reportsFrom(5), (Reports{25}));
        instrument.send(line("10:00:02:00") + "\r\n");
        QTRY_COMPARE(rig.reportsFrom(5), (Reports{25, 8}));
        // Paused (frames 01): reported once, shown, not stored.
        instrument.send(line("10:00:03:01") + "\r\n" + line("10:00:04:01") + "\r\n");
        QTRY_COMPARE(rig.reportsFrom(7), (Reports{24}));
        QTRY_COMPARE(rig.controller.timeCodeText(), QStringLiteral("10:00:04:00"));
        // Timecode control changed while paused: the window goes on showing the pause.
        rig.controller.reloadTimecodeControl();
        QTRY_COMPARE(rig.reportsFrom(7), (Reports{24, 24}));
        QCOMPARE(rig.settings.rActiveNetworkCFG.iLoggingStatus, int(lsPaused));
        // A short timecode spoils its record; the next record starts afresh.
        instrument.send(line("1:00:05:00") + line("10:00:06:00", 2) + "\r\n");
        QTRY_COMPARE(rig.reportsFrom(7), (Reports{24, 24, 8}));
        instrument.send(line("10:00:07:00") + "\r\n");
        QTRY_COMPARE(stored.count(), 5);

        rig.controller.stopLogging();
        QTRY_COMPARE(rig.reportsFrom(10), (Reports{7, 5}));
        TdbResultSet sessions = rig.sessions();
        QCOMPARE(sessions.rowCount(), 1);
        QCOMPARE(rig.sampleTimecodes(sessions.text(QStringLiteral("sReportId"))),
                 (QStringList{"10:00:00:00", "10:00:01:00", "10:00:02:00", "10:00:06:00", "10:00:07:00"}));
        QCOMPARE(rig.controller.rLoudnessData().iPeakCount, 1);
        QCOMPARE(sessions.text(QStringLiteral("sTimeCodeEnd")), QStringLiteral("10:00:07:00"));
        // Stopped with the stop command, twice, as at connect.
        QCOMPARE(instrument.commands.count(".SP15,19"), 2 + 3 + 2);

        rig.controller.disconnectWorker();
        QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
    }

    // Lines far faster than the instrument's one a second, a window busy for a moment,
    // and Stop as soon as the last line is in: every line received before the stop is
    // stored in the session, in order and once.
    void everyLineBeforeStopIsStored()
    {
        ScriptedInstrument instrument;
        Rig rig;
        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        startLogging(instrument, rig);
        if (QTest::currentTestFailed())
            return;
        QString received;
        const QObject receivedContext;
        QObject::connect(rig.worker->findChild<TelnetClient *>(), &TelnetClient::textReceived, &receivedContext,
                         [&received](const QString &chunk) { received += chunk; });

        constexpr int kLines = 800;
        QStringList timecodes;
        QByteArray halves[2];
        for (int i = 0; i < kLines; ++i) {
            timecodes << QTime(10, 0).addSecs(i).toString(QStringLiteral("hh:mm:ss:00"));
            halves[2 * i / kLines] += line(qPrintable(timecodes.last())) + "\r\n";
        }
        // Two packets, so that the second may wait while the worker handles the first.
        instrument.send(halves[0]);
        QTRY_VERIFY(received.contains(timecodes.at(kLines / 2 - 1)));
        instrument.send(halves[1]);
        QTRY_VERIFY(received.contains(timecodes.last()));
        // The window is busy (a deliberate stall, not a wait for an event): the worker
        // must wait for it rather than overflow its socket.
        QThread::msleep(300);
        rig.controller.stopLogging();

        QTRY_COMPARE_WITH_TIMEOUT(rig.reportsFrom(5), (Reports{7, 5}), 20000);
        // A row a transaction: a busy disk takes its time.
        QVERIFY(rig.controller.waitUntilWritten(std::chrono::seconds(60)));
        TdbResultSet sessions = rig.sessions();
        QCOMPARE(sessions.rowCount(), 1);
        QCOMPARE(rig.sampleTimecodes(sessions.text(QStringLiteral("sReportId"))), timecodes);
        QCOMPARE(sessions.text(QStringLiteral("sTimeCodeEnd")), timecodes.last());
        rig.controller.disconnectWorker();
        QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
    }

    // The stop timecode ends the session where it stands, also inside a text that holds
    // lines beyond it.
    void stopTimecodeInsideAText()
    {
        ScriptedInstrument instrument;
        Rig rig;
        rig.settings.TCCtrl.Enabled = true;
        rig.settings.TCCtrl.EnabledStop = true;
        rig.settings.TCCtrl.TCStop = QStringLiteral("10:00:02:00");
        startLogging(instrument, rig);
        if (QTest::currentTestFailed())
            return;
        instrument.send(line("10:00:00:00") + "\r\n" + line("10:00:01:00") + "\r\n" + line("10:00:02:00") + "\r\n"
                        + line("10:00:03:00") + "\r\n" + line("10:00:04:00") + "\r\n");
        QTRY_COMPARE(rig.reportsFrom(5), (Reports{23, 23, 7, 5}));
        QCOMPARE(rig.sampleTimecodes(rig.sessions().text(QStringLiteral("sReportId"))),
                 (QStringList{"10:00:00:00", "10:00:01:00", "10:00:02:00"}));
        rig.controller.disconnectWorker();
        QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
    }

    // The operator leaves a connection whose login hangs (disconnects, or closes the
    // window): the worker ends at once, not when the login wait runs out, and says
    // nothing about a connection nobody waits for any more.
    // clang-format off
    void leftDuringLogin_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("disconnect") << false;
        QTest::newRow("window closes") << true;
    }
    // clang-format on

    void leftDuringLogin()
    {
        QFETCH(bool, closeWindow);
        SimulatorProcess sim({"--network", "--fault", "no-prompt"});
        QVERIFY(sim.isRunning());
        Rig rig;
        QVERIFY(rig.open());
        rig.useNetwork(sim.networkPort());
        QSignalSpy messages(&rig.controller, &TLoggingController::messageRequested);
        TLoggingThreadTimings timings = quickTimings();
        timings.loginWait = 10s;
        rig.connectInstrument(timings);
        QTRY_COMPARE(rig.reports, Reports{1});
        QTest::qWait(300);

        QElapsedTimer left;
        left.start();
        if (closeWindow) {
            delete rig.worker.data();
        } else {
            rig.controller.disconnectWorker();
            QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
        }
        QVERIFY2(left.elapsed() < 2000, qPrintable(QString::number(left.elapsed())));
        QTest::qWait(200);
        QVERIFY(!rig.reports.contains(ThreadReport::NoLoginResponse));
        QCOMPARE(messages.count(), 0);
    }

    // A worker destroyed while it logs (the program closes) ends its run first: the
    // end of the session is still reported and its samples are stored.
    void destroyedWhileLogging()
    {
        ScriptedInstrument instrument;
        Rig rig;
        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        startLogging(instrument, rig);
        if (QTest::currentTestFailed())
            return;
        instrument.send(line("10:00:00:00") + "\r\n");
        QTRY_COMPARE(stored.count(), 1);

        delete rig.worker.data();
        QVERIFY(rig.worker.isNull());
        QTRY_COMPARE(rig.meaningfulReports(5), (Reports{7}));
        QTRY_VERIFY(rig.endedClosed());
        QCOMPARE(rig.sampleTimecodes(rig.sessions().text(QStringLiteral("sReportId"))), QStringList{"10:00:00:00"});
    }

    // Switching timecode control off while the worker waits for the start timecode
    // makes it log from the next sample on.
    void reloadEndsTheWaitForTheStart()
    {
        ScriptedInstrument instrument;
        QVERIFY(instrument.listen());
        Rig rig;
        QVERIFY(rig.open());
        rig.useNetwork(instrument.port());
        rig.settings.TCCtrl.Enabled = true;
        rig.settings.TCCtrl.EnabledStart = true;
        rig.settings.TCCtrl.TCStart = QStringLiteral("23:00:00:00");
        rig.connectInstrument();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 10000);
        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        rig.controller.startLogging();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reportsFrom(3), (Reports{6, 22}), 10000);

        instrument.send(line("10:00:00:00") + "\r\n");
        QTRY_COMPARE(rig.controller.timeCodeText(), QStringLiteral("10:00:00:00"));
        QCOMPARE(stored.count(), 0);

        rig.settings.TCCtrl.Enabled = false;
        rig.controller.reloadTimecodeControl();
        QTRY_COMPARE(rig.reportsFrom(5), (Reports{8}));
        instrument.send(line("10:00:01:00") + "\r\n");
        QTRY_COMPARE(stored.count(), 1);
        rig.controller.disconnectWorker();
        QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
        QCOMPARE(rig.sampleTimecodes(rig.sessions().text(QStringLiteral("sReportId"))), QStringList{"10:00:01:00"});
    }
};

QTEST_GUILESS_MAIN(TestLoggingThreadNetwork)
#include "tst_loggingthread_network.moc"

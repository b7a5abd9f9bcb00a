// The logging worker with a network instrument: a whole connection against the
// simulator's network mode, and the rules for each received record against a
// scripted instrument whose data lines the test writes itself.

#include "LoggingRig.h"

#include "TelnetInstrumentServer.h"
#include "TelnetdInstrument.h"

#include "instrument/TelnetClient.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <utility>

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

// One write of a recorded start: who wrote it, when (ms since the first) and its bytes.
struct RecordedWrite
{
    bool bInstrument = false;
    double ms = 0;
    QByteArray bytes;
};

// The recording of a start that failed in the field: one JSON object a line, with "ms",
// "from" ("instrument" or "program") and the bytes in "hex".
QList<RecordedWrite> recordedStart()
{
    QFile file(QFINDTESTDATA("data/telnet/start-reply-and-initialization-apart.jsonl"));
    QList<RecordedWrite> writes;
    if (!file.open(QIODevice::ReadOnly))
        return writes;
    for (const QByteArray &text : file.readAll().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(text).object();
        if (object.isEmpty())
            continue;
        writes.append({object.value("from").toString() == QLatin1String("instrument"), object.value("ms").toDouble(),
                       QByteArray::fromHex(object.value("hex").toString().toLatin1())});
    }
    return writes;
}

// Plays the instrument's side of a script of writes: each write of the program is
// waited for (by its bytes, however the program's writes are cut), each of the
// instrument's is written after the gap before it. From the start command on, each of
// the instrument's writes waits until the one before has reached the program's client
// as a delivery of its own (delivered()), so two writes are two chunks there, as they
// were in the recording.
class ReplayedInstrument
{
public:
    struct Step
    {
        bool bInstrument = false;
        int gapMs = 0;
        QByteArray bytes;
    };

    explicit ReplayedInstrument(QList<Step> script)
        : m_script(std::move(script))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            m_client = m_server.nextPendingConnection();
            m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(m_client, &QTcpSocket::readyRead, &m_server, [this] {
                m_heard += m_client->readAll();
                advance();
            });
            advance();
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    // The program's client took this many characters from its socket.
    void delivered(qsizetype characters)
    {
        if (m_bStarted)
            m_delivered += characters;
    }
    bool finished() const { return m_next == m_script.size(); }
    const QByteArray &heard() const { return m_heard; }

private:
    void advance()
    {
        while (!m_bWaiting && m_client && m_next < m_script.size()) {
            const Step &step = m_script.at(m_next);
            if (!step.bInstrument) {
                const qsizetype at = m_heard.indexOf(step.bytes, m_matched);
                if (at < 0)
                    return;
                m_matched = at + step.bytes.size();
                m_bStarted = m_bStarted || step.bytes.startsWith(".SP15,18");
                ++m_next;
                continue;
            }
            m_bWaiting = true;
            if (m_bStarted && m_delivered < m_written) {
                QTimer::singleShot(1, &m_server, [this] {
                    m_bWaiting = false;
                    advance();
                });
                return;
            }
            QTimer::singleShot(step.gapMs, &m_server, [this] {
                const QByteArray &bytes = m_script.at(m_next).bytes;
                m_client->write(bytes);
                m_client->flush();
                if (m_bStarted)
                    m_written += bytes.size();
                ++m_next;
                m_bWaiting = false;
                advance();
            });
            return;
        }
    }

    QTcpServer m_server;
    QTcpSocket *m_client = nullptr;
    QList<Step> m_script;
    qsizetype m_next = 0;
    QByteArray m_heard;
    qsizetype m_matched = 0;
    bool m_bWaiting = false;
    bool m_bStarted = false;
    qsizetype m_written = 0;
    qsizetype m_delivered = 0;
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
        // How the reason of a start that fails begins; empty when it starts.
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
            << "No initialization data received from instrument within 1500 ms of the start command; received: ";
        QTest::newRow("initialization line cut short")
            << QByteArray("\n") << QList<QByteArray>{"OK\nI;0;1;1;\n"}
            << "Invalid initialization data received from instrument. (I;0;1;1;)";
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
            QVERIFY(rig.log.lines().filter(failure).constFirst().endsWith(QStringLiteral("|4")));
            // The operator reads why, in terms of what the instrument sent.
            QCOMPARE(messages.count(), 1);
            const QString message = messages.at(0).at(1).toString();
            QVERIFY2(
                message.startsWith(Catalogue::Format(Catalogue::CouldNotConnectToHost, 0, {QStringLiteral("127.0.0.1")})
                                   + QStringLiteral("\r\r") + failure),
                qPrintable(message));
            if (failure.endsWith(QStringLiteral("received: ")))
                QVERIFY2(message.contains(QStringLiteral("\"OK\"")), qPrintable(message));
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

    // clang-format off
    void recordedStartStarts_data()
    {
        QTest::addColumn<bool>("login");
        // The instrument's writes from the reply on, each with the gap before it; empty:
        // as recorded.
        QTest::addColumn<QList<QByteArray>>("answer");
        QTest::addColumn<int>("answerGapMs");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<int>("dataGapMs");

        const QByteArray reply = "OK\r\n";
        const QByteArray init = "I;0;1;1;0;3;-70;30;5;0;1;\r\n";
        QTest::newRow("as recorded") << true << QList<QByteArray>{} << 0 << QByteArray("\r\n") << 20;
        QTest::newRow("in one chunk") << false << QList<QByteArray>{reply + init} << 0 << QByteArray("\r\n") << 20;
        for (const QByteArray &lineEnd : {QByteArray("\r\n"), QByteArray("\r\r\n")}) {
            QByteArray both = reply + init;
            both.replace("\r\n", lineEnd);
            for (qsizetype cut = 1; cut < both.size(); ++cut) {
                QTest::addRow("%s cut after byte %d", lineEnd.size() == 2 ? "CR LF" : "CR CR LF", int(cut))
                    << false << QList<QByteArray>{both.left(cut), both.mid(cut)} << 0 << lineEnd << 0;
            }
        }
        for (const int gap : {0, 1, 5, 200})
            QTest::addRow("lines %d ms apart", gap) << false << QList<QByteArray>{reply, init} << gap
                                                    << QByteArray("\r\n") << 20;
        QTest::newRow("data lines 1 ms behind") << false << QList<QByteArray>{reply, init} << 0
                                                << QByteArray("\r\n") << 1;
        QTest::newRow("data lines in the chunk of the initialization line") << false
            << QList<QByteArray>{reply, init + "L;23:59:50:00;0;-18.6;-21.1;-24.8;-23.1;\r\nL;23:59:51:00;0;"}
            << 0 << QByteArray("\r\n") << 0;
    }
    // clang-format on

    // A start recorded in the field, which failed there: the reply "OK" and the
    // initialization line came in two chunks a fraction of a millisecond apart. Replayed
    // as recorded, and with the same lines cut at every byte, with CR CR LF line ends
    // and some time apart, it starts, and every data line after the initialization line
    // is the session's. The worker looks for lines seldom here, so that whatever
    // arrived meanwhile is in its buffer at once.
    void recordedStartStarts()
    {
        QFETCH(bool, login);
        QFETCH(QList<QByteArray>, answer);
        QFETCH(int, answerGapMs);
        QFETCH(QByteArray, lineEnd);
        QFETCH(int, dataGapMs);
        const QList<RecordedWrite> recorded = recordedStart();
        QVERIFY(!recorded.isEmpty());

        // Gaps longer than 20 ms are cut to that: only the order matters there.
        QList<ReplayedInstrument::Step> script;
        QStringList expected;
        bool bStarted = false;
        bool bAnswered = false;
        for (qsizetype i = 0; i < recorded.size(); ++i) {
            const RecordedWrite &write = recorded.at(i);
            const int gap = i == 0 ? 0 : std::min(20, int(write.ms - recorded.at(i - 1).ms));
            // Without the login the banner comes at once, unasked.
            if (!login
                && (write.bytes.contains("login") || write.bytes.contains("Password") || write.bytes == "admin\r\n"
                    || write.bytes == "1234\r\n"))
                continue;
            if (!write.bInstrument) {
                // The client's answers to the options are its own business; after the
                // start the program writes only at the test's request.
                if (!bStarted && !write.bytes.startsWith('\xff'))
                    script.append({false, 0, write.bytes});
                bStarted = bStarted || write.bytes.startsWith(".SP15,18");
                continue;
            }
            if (write.bytes.startsWith("L;")) {
                expected << QString::fromLatin1(write.bytes.mid(2, 11));
                QByteArray data = write.bytes;
                script.append({true, dataGapMs, data.replace("\r\n", lineEnd)});
                continue;
            }
            if (!answer.isEmpty() && (write.bytes.startsWith("OK") || write.bytes.startsWith("I;"))) {
                if (!std::exchange(bAnswered, true)) {
                    for (const QByteArray &chunk : answer)
                        script.append({true, script.constLast().bInstrument ? answerGapMs : 0, chunk});
                }
                continue;
            }
            script.append({true, gap, write.bytes});
        }
        // The answer carries the first data line and the start of the second, which the
        // next write ends.
        if (!answer.isEmpty() && answer.constLast().endsWith(";0;")) {
            const qsizetype firstData = script.size() - expected.size();
            script[firstData + 1].bytes.remove(0, answer.constLast().size() - answer.constLast().lastIndexOf("L;"));
            script.removeAt(firstData);
        }

        ReplayedInstrument instrument(script);
        QVERIFY(instrument.listen());
        Rig rig;
        QVERIFY(rig.open());
        rig.useNetwork(instrument.port(), QStringLiteral("admin"), QStringLiteral("1234"));
        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        QSignalSpy messages(&rig.controller, &TLoggingController::messageRequested);
        TLoggingThreadTimings timings = quickTimings();
        timings.replyPoll = 100ms;
        timings.initPoll = 100ms;
        timings.loginRefusalWait = 10ms;
        rig.connectInstrument(timings);
        const QObject deliveries;
        QObject::connect(rig.worker->findChild<TelnetClient *>(), &TelnetClient::textReceived, &deliveries,
                         [&instrument](const QString &chunk) { instrument.delivered(chunk.size()); });
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 10000);
        QCOMPARE(rig.settings.rActiveNetworkCFG.sInstrumentName, QStringLiteral("Studio 3"));
        rig.controller.startLogging();

        QTRY_COMPARE_WITH_TIMEOUT(stored.count(), expected.size(), 10000);
        QVERIFY(instrument.finished());
        QCOMPARE(rig.reportsFrom(3), (Reports{6, 8}));
        QCOMPARE(messages.count(), 0);
        const QString reportId = rig.controller.sCurrentSession();
        QCOMPARE(rig.sampleTimecodes(reportId), expected);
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

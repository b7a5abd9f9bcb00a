/*
 * Checks the logging controller end to end, from worker status reports and UDP datagrams to the
 * session rows it writes and the signals it sends to the window. A Rig ties real settings, a fresh
 * SQLite file, the current store, an application log on a fixed clock and the controller together;
 * FakeWorker records the commands the controller posts and delivers status reports, and UiRecorder
 * turns each controller signal into a short text. Datagrams reach the controller either through a
 * DatagramSender aimed at its UDP port, after the worker has announced that sender with
 * senderBound, or directly through handleDatagram. Each test then checks the logging status in the
 * settings, the recorded events, the log lines and the stored rows. open() must succeed before
 * anything else, and the controller accepts socket datagrams only from the sender of the worker it
 * currently has attached.
 */
#include "access/CurrentStore.h"
#include "capture/DatagramSender.h"
#include "capture/LoggingController.h"
#include "capture/LoggingWorkerInterface.h"
#include "core/ApplicationLog.h"
#include "seal/SealVerdict.h"
#include "settings/SettingsFile.h"
#include "store/SessionSealStore.h"
#include "store/dbSQLite.h"
#include "text/MessageCatalogue.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <memory>

namespace {

// Every log line written during a test carries this one timestamp, so the expected lines below can
// be written out in full as literal text.
const QDateTime kLogTime(QDate(2024, 1, 2), QTime(3, 4, 5));

// Stands in for the logging worker: remembers what the window asked of it and posts
// reports as the real one does.
class FakeWorker : public ILoggingWorker
{
public:
    // Everything the controller asked of this worker, in order: a posted command is kept as its
    // number in text, park and unpark as words. Tests compare the whole list, so both the order
    // and the count of calls matter.
    QStringList calls;

    // The number is kept exactly as posted; the expected lists in
    // commandsReachOnlyTheCurrentWorker_data hold these same numbers as text.
    void postCommand(ThreadCommand::Code command) override { calls << QString::number(command); }
    void park() override { calls << QStringLiteral("park"); }
    void unpark() override { calls << QStringLiteral("unpark"); }
    // The controller's acknowledgement of a datagram is not recorded, so no test checks it.
    void datagramHandled() override {}

    // Reports are queued; deliver this one as the event loop would.
    void report(int code)
    {
        // The controller receives the report as a signal; the flush that follows lets a report
        // queued through the event loop be handled before report() returns, so a check on the very
        // next line sees its effect.
        emit statusReported(code);
        // A report that waits for datagrams still in flight is not forced through by this flush,
        // which is why wholeSessionIsStored waits with QTRY after the Ready report.
        QCoreApplication::sendPostedEvents();
    }
};

// What the widgets would be asked to do, one short text per request.
class UiRecorder : public QObject
{
public:
    // One entry per signal, in arrival order. reportReaction sorts this list before comparing it,
    // while serialReportReaction and the disconnect tests compare it unsorted.
    QStringList events;

    // Only signals sent after construction are recorded, so tests build the recorder after their
    // setup steps to leave out the events those steps cause. Each connection uses this object as
    // its context, so recording stops when the recorder is destroyed.
    explicit UiRecorder(TLoggingController &controller)
    {
        using C = TLoggingController;
        connect(&controller, &C::instrumentGridRefreshRequested, this, [this] { events << "grid"; });
        connect(&controller, &C::waitIndicatorRequested, this, [this](const QString &t) { events << "wait:" + t; });
        connect(&controller, &C::waitIndicatorCloseRequested, this, [this] { events << "waitClose"; });
        connect(&controller, &C::statusPictureRequested, this, [this](C::StatusPicture picture) {
            // Any picture other than Play or Pause is recorded as Stop.
            events << (picture == C::StatusPicture::Play    ? "picture:Play"
                       : picture == C::StatusPicture::Pause ? "picture:Pause"
                                                            : "picture:Stop");
        });
        connect(&controller, &C::blinkingRequested, this,
                [this](bool on) { events << (on ? "blink:on" : "blink:off"); });
        connect(&controller, &C::timeCodeTextChanged, this, [this](const QString &t) { events << "timecode:" + t; });
        connect(&controller, &C::timeCodeLabelShowRequested, this, [this] { events << "labelShown"; });
        connect(&controller, &C::startButtonCaptionRequested, this,
                [this](Catalogue::Row row) { events << "caption:" + Catalogue::Text(row, 0); });
        connect(&controller, &C::guiStateRequested, this,
                [this](int state) { events << "gui:" + QString::number(state); });
        // Any message kind other than Error or Warning is recorded as information, followed by the
        // message text.
        connect(&controller, &C::messageRequested, this, [this](C::MessageKind kind, const QString &text) {
            events << (kind == C::MessageKind::Error     ? "error:" + text
                       : kind == C::MessageKind::Warning ? "warning:" + text
                                                         : "information:" + text);
        });
    }

    // Searches from the newest event backwards, so after several blinking requests it gives the
    // one now in force; it returns an empty string when blinking was never requested.
    QString lastBlink() const
    {
        for (qsizetype i = events.size() - 1; i >= 0; --i)
            if (events.at(i).startsWith(QStringLiteral("blink:")))
                return events.at(i);
        return {};
    }
};

// The window's side with a real database file, a real message socket and a fixed clock.
struct Rig
{
    // Holds the database file; the directory and the file in it are removed when the rig goes out
    // of scope.
    QTemporaryDir dir;
    // Members are constructed in declaration order, and the controller below keeps these settings,
    // the store and the log, so they must stay declared above it.
    TSettings settings;
    CurrentStore current;
    // The clock lambda always returns kLogTime, so every line's timestamp is the same.
    ApplicationLog log{[] { return kLogTime; }};
    // LiveLoggingState is built from the settings that are already constructed; moving this member
    // above settings, current or log would hand the controller objects that do not exist yet.
    TLoggingController controller{settings, LiveLoggingState(settings), current, log};

    // Port and host are set first because the controller's messages name them: port 4 shows up as
    // "COM4" and the host name in the network errors. The chain stops at the first failing step:
    // an invalid directory, a database file that is not newly created, a store that cannot open
    // it, or a message socket that cannot be bound.
    bool open()
    {
        settings.rActiveNetworkCFG.iPort = 4;
        settings.rActiveNetworkCFG.sHostName = QStringLiteral("studio-meter");
        const QString file = dir.filePath(QStringLiteral("sessions.db"));
        return dir.isValid() && TdbSQLite().CreateSQLiteDB(file) == TCreateDBResult::Created && current.openFile(file)
               && controller.bindMessageSocket();
    }

    // Attaches the worker and lets it announce its datagram sender as the real one does.
    std::unique_ptr<DatagramSender> attach(FakeWorker &worker)
    {
        // The worker must be attached before its sender is announced; the controller only hears
        // datagrams from the address and port given in senderBound.
        controller.attachWorker(&worker);
        // The sender sends to the controller's own UDP port. The caller keeps the returned
        // pointer, so the sender lives as long as the test keeps sending through it.
        auto sender = std::make_unique<DatagramSender>(0, controller.udpPort());
        emit worker.senderBound(sender->localAddress(), sender->localPort());
        return sender;
    }

    // Waits up to ten seconds for the controller's pending writes, so the session list read next
    // holds everything handled so far.
    TdbResultSet sessions()
    {
        controller.waitUntilWritten(std::chrono::seconds(10));
        TdbResultSet rows;
        current.store().RetreiveSessionList(rows);
        return rows;
    }

    // Waits for pending writes in the same way, then reads the stored samples of one session by
    // its report id.
    TdbResultSet samples(const QString &reportId)
    {
        controller.waitUntilWritten(std::chrono::seconds(10));
        TdbResultSet rows;
        current.store().RetreiveSessionData(reportId, {}, rows);
        return rows;
    }
};

// Version 1.40 is the default. With type 21 the session header stores "LM6|21|1234|14|1.40|7|",
// the fields joined by bars and the version written as major.minor.
TUDPInstrumentInfo identity(int typeNo, int major = 1, int minor = 40)
{
    TUDPInstrumentInfo info;
    info.sTypeName = QStringLiteral("LM6");
    info.iTypeNo = typeNo;
    info.iSerialNo = 1234;
    info.iSoftwarePackage = 14;
    info.iRunVerMajor = major;
    info.iRunVerMinor = minor;
    info.iFPGAVersion = 7;
    return info;
}

// The header columns checked in wholeSessionIsStored come straight from these values, for example
// a gate level of -10 and a reference level of -18.
TLoudnessSetup configuration()
{
    TLoudnessSetup setup;
    setup.iPeakMode = 1;
    setup.iCapture = 0;
    setup.iScaleMode = 1;
    setup.iReference = 0;
    setup.iSlidingWindow = 2;
    setup.fGateLevel = -10;
    setup.iGateMode = 1;
    setup.fReferenceLevel = -18;
    setup.fMeterPeakLevel = -1;
    setup.iFilter = 1;
    return setup;
}

// A sample as the worker sends it; the levels follow from the timecode's seconds.
QString sample(const QString &timeCode, int peakChannel = 0)
{
    // Reads the seconds, characters 6 and 7 of "HH:MM:SS:FF". For "10:00:00:00" the second is 0,
    // giving Hi -20.5, Lo -30, peak -3.5 and integrated -23, the values checked on the first
    // stored row; for "10:00:01:00" every level is one higher.
    const double second = timeCode.mid(6, 2).toDouble();
    TLoudnessData data;
    data.sTimeCode = timeCode;
    data.nMeterPeakLimit = -1;
    data.nMeterLowLimit = -10;
    data.nLoudnessHi = -20.5 + second;
    data.nLoudnessLow = -30 + second;
    data.nInstantaneousPeak = -3.5 + second;
    data.iMeterTimeInterval = 2;
    data.iPeakChannel = peakChannel;
    data.nLoudnessIntegrating = -23 + second;
    // A peak is counted only when a peak channel is given.
    data.iPeakCount = peakChannel > 0 ? 1 : 0;
    return Datagram::samplePayload(data);
}

// Builds a message for handleDatagram, which hands it straight to the controller without the
// socket and without the check on which sender it came from.
Datagram::Message message(Datagram::Code code, const QString &payload)
{
    return {code, 0, payload};
}

} // namespace

// Each test builds its own Rig, so no database file, log or socket is shared between tests.
class TestLoggingController : public QObject
{
    Q_OBJECT

private:
    // Start, configuration, samples and stop of one session through the real channels.
    static void runSession(Rig &rig, FakeWorker &worker, DatagramSender &sender, const QStringList &timeCodes)
    {
        // Both spies are created before the start so that they count only this session.
        QSignalSpy started(&rig.controller, &TLoggingController::sessionStarted);
        QSignalSpy live(&rig.controller, &TLoggingController::liveValuesUpdated);
        rig.controller.startLogging();
        // The required order is start, then the LoggingStarted report, then the configuration
        // datagram, which is what opens the session.
        worker.report(ThreadReport::LoggingStarted);
        QVERIFY(sender.send(Datagram::Configuration, Datagram::configurationPayload(configuration())));
        // Waiting here keeps the samples below from arriving before the session exists.
        QTRY_COMPARE(started.count(), 1);
        worker.report(ThreadReport::Logging);
        for (const QString &timeCode : timeCodes)
            QVERIFY(sender.send(Datagram::Sample, sample(timeCode)));
        // Only whole-second timecodes are stored, so callers pass whole seconds, and each one then
        // yields one stored row.
        QTRY_COMPARE(live.count(), timeCodes.size());
        // Ends the logging run only; the callers send a Ready or Closed report afterwards
        // themselves.
        worker.report(ThreadReport::LoggingStopped);
    }

private slots:
    void wholeSessionIsStored()
    {
        Rig rig;
        QVERIFY(rig.open());
        // Right after open the log holds exactly one line, the one naming the UDP port the
        // controller bound.
        QCOMPARE(
            rig.log.lines(),
            QStringList{
                QStringLiteral("0|02-01-2024 03:04:05.000|UDP Port %1 selected.|1").arg(rig.controller.udpPort())});
        UiRecorder ui(rig.controller);
        QSignalSpy started(&rig.controller, &TLoggingController::sessionStarted);
        QSignalSpy live(&rig.controller, &TLoggingController::liveValuesUpdated);
        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        FakeWorker worker;
        const std::unique_ptr<DatagramSender> sender = rig.attach(worker);

        // Connect: identity, name and serial number, then ready.
        worker.report(ThreadReport::Connecting);
        QVERIFY(sender->send(Datagram::Log, QStringLiteral("ConnectInstrument: True|1")));
        QVERIFY(sender->send(Datagram::Identity, Datagram::identityPayload(identity(21))));
        QVERIFY(sender->send(Datagram::InstrumentName, QStringLiteral("LM6")));
        QVERIFY(sender->send(Datagram::SerialNumber, QStringLiteral("1234")));
        worker.report(ThreadReport::Connected);
        worker.report(ThreadReport::Ready);
        // Reports wait for the datagrams sent before them.
        QTRY_COMPARE(worker.calls, QStringList{"park"});
        // The identity and serial number datagrams have reached the settings and the instrument
        // info by the time the worker has been parked.
        QCOMPARE(rig.settings.rActiveNetworkCFG.iLoggingStatus, int(lsReady));
        QCOMPARE(rig.settings.rActiveNetworkCFG.iSerialNo, 1234);
        QVERIFY(rig.controller.rInstrumentInfo().bValid);
        QCOMPARE(rig.settings.rActiveNetworkCFG.sInstrumentName, QStringLiteral("LM6"));
        QVERIFY(rig.log.lines().contains(QStringLiteral("1|02-01-2024 03:04:05.000|ConnectInstrument: True|1")));

        // Start: the operator's texts, then the worker's configuration opens the session.
        TSessionInfo &session = rig.controller.rSessionInfo();
        session.sShowTitle = QStringLiteral("Evening News");
        session.sOperatorName = QStringLiteral("Søren");
        rig.controller.startLogging();
        // The start first unparks the worker and then posts its command, after the park from the
        // Ready report.
        QCOMPARE(worker.calls, (QStringList{"park", "unpark", "104"}));
        worker.report(ThreadReport::LoggingStarted);
        QVERIFY(rig.controller.bLoggingInProgress());
        QVERIFY(sender->send(Datagram::Configuration, Datagram::configurationPayload(configuration())));
        QTRY_COMPARE(started.count(), 1);

        const QString reportId = rig.controller.sCurrentSession();
        // The report id is eight, four, four, four and twelve uppercase hexadecimal digits joined
        // by hyphens.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                     .match(reportId)
                     .hasMatch(),
                 qPrintable(reportId));
        QCOMPARE(started.at(0).at(0).value<TSessionInfo>().sReportID, reportId);
        // The sliding window value comes from the configuration datagram, not from the operator's
        // texts.
        QCOMPARE(session.rLoudnessSetup.iSlidingWindow, 2);
        TdbResultSet header = rig.sessions();
        QCOMPARE(header.rowCount(), 1);
        QCOMPARE(header.text("sReportId"), reportId);
        QCOMPARE(header.integer("iVersion"), 1);
        // The type name, type number, serial number, software package, version "1.40" and FPGA
        // version from identity(21), joined by bars.
        QCOMPARE(header.text("sInstrument"), QStringLiteral("LM6|21|1234|14|1.40|7|"));
        QCOMPARE(header.text("sTitle"), QStringLiteral("Evening News"));
        QCOMPARE(header.text("sOperator"), QStringLiteral("Søren"));
        // The start timecode stays empty until a sample is stored; it is filled in when the
        // session ends, see the check at the stop below.
        QCOMPARE(header.text("sTimeCodeStart"), QString());
        QCOMPARE(header.integer("iLoudnessPeakMode"), 1);
        QCOMPARE(header.real("fLoudnessGateLevel"), -10.0);
        QCOMPARE(header.real("fLoudnessReferenceLevel"), -18.0);
        QCOMPARE(header.real("fLoudnessPeakLevel"), -1.0);
        QCOMPARE(header.integer("iLoudnessFilter"), 1);

        worker.report(ThreadReport::Logging);
        // Type 21 at version 1.40 can pause, so the Logging report offers the pause caption.
        QVERIFY(ui.events.contains(QStringLiteral("caption:Pause Logging")));
        QCOMPARE(rig.settings.rActiveNetworkCFG.iLoggingStatus, int(lsLogging));

        // Samples: only whole seconds are stored, each once.
        QVERIFY(sender->send(Datagram::Sample, sample(QStringLiteral("10:00:00:00"), 2)));
        QVERIFY(sender->send(Datagram::Sample, sample(QStringLiteral("10:00:00:12"))));
        QVERIFY(sender->send(Datagram::Sample, sample(QStringLiteral("10:00:01:00"))));
        QTRY_COMPARE(live.count(), 3);
        QTRY_COMPARE(stored.count(), 2);
        // The shown timecode follows the last sample handled, here the second stored one.
        QCOMPARE(rig.controller.timeCodeText(), QStringLiteral("10:00:01:00"));
        TdbResultSet rows = rig.samples(reportId);
        QCOMPARE(rows.rowCount(), 2);
        rows.first();
        QCOMPARE(rows.text("sTimeCode"), QStringLiteral("10:00:00:00"));
        QCOMPARE(rows.integer("iVersion"), 1);
        // The peak channel 2 comes from the first sample, the only one sent with a channel.
        QCOMPARE(rows.integer("iPeakChannel"), 2);
        QCOMPARE(rows.real("fLoudnessHi"), -20.5);
        QCOMPARE(rows.real("fLoudnessLo"), -30.0);
        QCOMPARE(rows.real("fInstantaneousPeak"), -3.5);
        QCOMPARE(rows.real("fLoudnessInt"), -23.0);
        rows.next();
        QCOMPARE(rows.text("sTimeCode"), QStringLiteral("10:00:01:00"));

        // The timecode stalls; the next stored sample makes the worker report logging again.
        worker.report(ThreadReport::WaitingForTC);
        QCOMPARE(rig.settings.rActiveNetworkCFG.iLoggingStatus, int(lsPausedWaiting));
        QCOMPARE(rig.settings.TCCtrl.TCPaused, QStringLiteral("10:00:01:00"));
        QCOMPARE(ui.lastBlink(), QStringLiteral("blink:on"));
        // Storing the next whole second is what leads the real worker to report logging again,
        // which the following report imitates.
        QVERIFY(sender->send(Datagram::Sample, sample(QStringLiteral("10:00:02:00"))));
        QTRY_COMPARE(stored.count(), 3);
        worker.report(ThreadReport::Logging);
        QCOMPARE(rig.settings.rActiveNetworkCFG.iLoggingStatus, int(lsLogging));
        // The Logging report turns the blinking off again.
        QCOMPARE(ui.lastBlink(), QStringLiteral("blink:off"));

        // Stop: the live view's check edits the record before the row is updated.
        rig.controller.setSessionEndCheck([](TSessionInfo &ending) { ending.sNotes = QStringLiteral("edited"); });
        rig.controller.stopLogging();
        // Stopping posts one command, recorded last after the earlier start calls.
        QCOMPARE(worker.calls.last(), QStringLiteral("105"));
        worker.report(ThreadReport::LoggingStopped);
        QVERIFY(!rig.controller.bLoggingInProgress());
        QCOMPARE(rig.controller.sCurrentSession(), QString());
        header = rig.sessions();
        QCOMPARE(header.rowCount(), 1);
        // The start and end timecodes are the first and the last stored sample, 10:00:00:00 and
        // 10:00:02:00; the frame sample at 10:00:00:12 plays no part.
        QCOMPARE(header.text("sTimeCodeStart"), QStringLiteral("10:00:00:00"));
        QCOMPARE(header.text("sTimeCodeEnd"), QStringLiteral("10:00:02:00"));
        QCOMPARE(header.text("sNotes"), QStringLiteral("edited"));
        QCOMPARE(header.text("sTitle"), QStringLiteral("Evening News"));
        QCOMPARE(rig.samples(reportId).rowCount(), 3);
    }

    // clang-format off
    void reportReaction_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("iLNG");
        QTest::addColumn<int>("typeNo");
        // Compared against the kUntouched sentinel written before the report is handled.
        QTest::addColumn<int>("status"); // -1: left as it was
        QTest::addColumn<QStringList>("events");
        // When set, exactly one line with the fixed timestamp is expected after the lines already
        // present.
        QTest::addColumn<QString>("logText"); // empty: nothing logged
        // When true, TCPaused must hold the timecode from the Timecode datagram; otherwise it must
        // keep its default.
        QTest::addColumn<bool>("pauses");

        const QStringList none;
        // Each row gives report code, language, instrument type, expected status, the expected
        // events in any order, the log text and whether a pause is recorded.
        QTest::newRow("1 connecting") << 1 << 0 << 21 << 1 << QStringList{"grid", "wait:Connecting..."}
                                      << "Connecting.|1" << false;
        // Connected leaves the logging status untouched but still refreshes the grid and the
        // controls.
        QTest::newRow("3 connected")
            << 3 << 0 << 21 << -1
            << QStringList{"grid", "labelShown", "wait:Connected to instrument.", "picture:Play", "gui:2"}
            << "Connected to instrument.|1" << false;
        QTest::newRow("4 idle") << 4 << 0 << 21 << -1 << none << "Idle.|1" << false;
        QTest::newRow("5 ready") << 5 << 0 << 21 << 2 << QStringList{"grid", "waitClose", "picture:Stop", "gui:2"}
                                 << "Thread Ready.|1" << false;
        // Logging started sets a status of its own and turns any blinking off.
        QTest::newRow("6 logging started") << 6 << 0 << 21 << 6 << QStringList{"blink:off", "picture:Play", "grid"}
                                           << "Logging Started.|1" << false;
        // A stopped run only stops the blinking: no status change and no log line.
        QTest::newRow("7 logging stopped") << 7 << 0 << 21 << -1 << QStringList{"blink:off"} << "" << false;
        QTest::newRow("8 logging, can pause")
            << 8 << 0 << 21 << 3
            << QStringList{"caption:Pause Logging", "blink:off", "grid", "picture:Play", "waitClose"}
            << "Logging Started.|1" << false;
        // In Danish with type 25 the log text stays in English, and so does the caption, because
        // the recorder reads language 0.
        QTest::newRow("8 logging, Danish")
            << 8 << 1 << 25 << 3
            << QStringList{"caption:Pause Logging", "blink:off", "grid", "picture:Play", "waitClose"}
            << "Logging Started.|1" << false;
        // Type 27 cannot pause, see pauseAvailability, so no pause caption is offered and the row
        // has one event fewer than the rows above.
        QTest::newRow("8 logging, cannot pause") << 8 << 0 << 27 << 3
                                                 << QStringList{"blink:off", "grid", "picture:Play", "waitClose"}
                                                 << "Logging Started.|1" << false;
        QTest::newRow("9 closed") << 9 << 0 << 21 << 0 << QStringList{"grid", "waitClose", "gui:0"}
                                  << "Connection closed.|1" << false;
        QTest::newRow("10 time-out") << 10 << 0 << 21 << -1 << none << "Telnet Timeout.|4" << false;
        // The error names the host name set in Rig::open.
        QTest::newRow("11 no login response")
            << 11 << 0 << 21 << -1
            << QStringList{"error:Could not connect to studio-meter.\r\rPlease check the connection settings."} << ""
            << false;
        QTest::newRow("12 login refused") << 12 << 0 << 21 << -1 << none << "Telnet Login Incorrect.|4" << false;
        // The serial port number 4 from Rig::open appears as COM4 in the message.
        QTest::newRow("16 port not opened")
            << 16 << 0 << 21 << -1
            << QStringList{"error:Could not open COM4.\r\rPlease check that the port is installed correctly and that "
                           "it is not in use by another program."}
            << "" << false;
        QTest::newRow("17 no instrument")
            << 17 << 0 << 21 << -1 << QStringList{"warning:No instrument found on COM4.\r\rPlease check the connection."}
            << "" << false;
        // Language 1 changes the message text but not its kind or the port it names.
        QTest::newRow("17 no instrument, Danish")
            << 17 << 1 << 21 << -1
            << QStringList{"warning:Intet instrument fundet på COM4.\r\rKontroller venligst forbindelsen."} << ""
            << false;
        QTest::newRow("18 not logging-capable")
            << 18 << 0 << 21 << -1
            << QStringList{"warning:The instrument on COM4 does not support logging.\r\rPlease update the software in "
                           "the instrument."}
            << "" << false;
        // For a network instrument a failed start reads as a connection error;
        // serialReportReaction checks the serial case, which gives a warning instead.
        QTest::newRow("19 start failed, network instrument")
            << 19 << 0 << 21 << -1
            << QStringList{"error:Could not connect to studio-meter.\r\rPlease check the connection settings."} << ""
            << false;
        QTest::newRow("20 link lost")
            << 20 << 0 << 21 << -1
            << QStringList{"error:Could not connect to studio-meter.\r\rPlease check the connection settings."}
            << "Telnet Connection Lost.|3" << false;
        QTest::newRow("21 setup menu shown")
            << 21 << 0 << 21 << -1
            << QStringList{"warning:Please exit the \"Setup Menu\" and \"Quick Start Guide\" on the instrument before "
                           "starting a new logging session."}
            << "" << false;
        QTest::newRow("22 waiting for start") << 22 << 0 << 21 << 4 << QStringList{"blink:on", "picture:Pause", "grid"}
                                              << "Waiting for start TC.|1" << false;
        QTest::newRow("23 waiting for stop") << 23 << 0 << 21 << 5 << QStringList{"grid"} << "Waiting for stop TC.|1"
                                             << false;
        // Pausing copies the timecode received before the report into TCPaused and offers "Resume
        // Logging".
        QTest::newRow("24 paused") << 24 << 0 << 21 << 7
                                   << QStringList{"caption:Resume Logging", "blink:on", "picture:Pause", "grid"}
                                   << "Logging paused.|1" << true;
        QTest::newRow("25 timecode stalled") << 25 << 0 << 21 << 8 << QStringList{"blink:on", "picture:Pause", "grid"}
                                             << "Logging waiting for TC.|1" << true;
        // Codes without a reaction change no status, send no signal and log nothing.
        QTest::newRow("2 unknown") << 2 << 0 << 21 << -1 << none << "" << false;
        QTest::newRow("104 unknown") << 104 << 0 << 21 << -1 << none << "" << false;
    }
    // clang-format on

    void reportReaction()
    {
        QFETCH(int, code);
        QFETCH(int, iLNG);
        QFETCH(int, typeNo);
        QFETCH(int, status);
        QFETCH(QStringList, events);
        QFETCH(QString, logText);
        QFETCH(bool, pauses);

        Rig rig;
        QVERIFY(rig.open());
        rig.settings.iLNG = iLNG;
        // A sentinel no row expects, so any change the report makes to the status is seen.
        constexpr int kUntouched = 99;
        rig.settings.rActiveNetworkCFG.iLoggingStatus = kUntouched;
        // The identity sets the instrument type on which the pause caption depends.
        rig.controller.handleDatagram(message(Datagram::Identity, Datagram::identityPayload(identity(typeNo))));
        // Gives the controller a current timecode, the one rows 24 and 25 copy into TCPaused.
        rig.controller.handleDatagram(message(Datagram::Timecode, QStringLiteral("10:11:12:13|")));
        // Taken after the two datagrams, so any lines they log are not mistaken for the report's.
        const QStringList logBefore = rig.log.lines();
        UiRecorder ui(rig.controller);

        rig.controller.handleStatusReport(code);

        QCOMPARE(rig.settings.rActiveNetworkCFG.iLoggingStatus, status < 0 ? kUntouched : status);
        QStringList actual = ui.events;
        // The order in which a report sends its signals is not part of what is checked here, so
        // both lists are sorted.
        actual.sort();
        events.sort();
        QCOMPARE(actual, events);
        QStringList expectedLog = logBefore;
        if (!logText.isEmpty())
            expectedLog << QStringLiteral("1|02-01-2024 03:04:05.000|") + logText;
        QCOMPARE(rig.log.lines(), expectedLog);
        // Without a pause TCPaused keeps its default of all zeros.
        QCOMPARE(rig.settings.TCCtrl.TCPaused, pauses ? QStringLiteral("10:11:12:13") : QStringLiteral("00:00:00:00"));
    }

    // clang-format off
    // The reactions that name the instrument's link, for a serial instrument.
    void serialReportReaction_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("logText"); // empty: nothing logged

        QTest::newRow("10 time-out") << 10 << QStringList{} << "Serial Timeout.|4";
        QTest::newRow("19 start failed")
            << 19
            << QStringList{"warning:The instrument on COM4 does not support logging.\r\rPlease update the software in "
                           "the instrument."}
            << "";
    }
    // clang-format on

    void serialReportReaction()
    {
        QFETCH(int, code);
        QFETCH(QStringList, events);
        QFETCH(QString, logText);

        Rig rig;
        QVERIFY(rig.open());
        // Switches the reactions to the wording used for a serial instrument.
        rig.settings.rActiveNetworkCFG.bComPort = true;
        const QStringList logBefore = rig.log.lines();
        UiRecorder ui(rig.controller);

        rig.controller.handleStatusReport(code);

        // Compared unsorted, since each row expects at most one event.
        QCOMPARE(ui.events, events);
        QStringList expectedLog = logBefore;
        if (!logText.isEmpty())
            expectedLog << QStringLiteral("1|02-01-2024 03:04:05.000|") + logText;
        QCOMPARE(rig.log.lines(), expectedLog);
    }

    void sampleWithBadPeakIsStoredWithPreviousPeak()
    {
        Rig rig;
        QVERIFY(rig.open());
        // With no worker attached, a configuration handled directly still opens a session.
        rig.controller.handleDatagram(
            message(Datagram::Configuration, Datagram::configurationPayload(configuration())));
        const QString reportId = rig.controller.sCurrentSession();
        rig.controller.handleDatagram(message(Datagram::Sample, sample(QStringLiteral("10:00:00:00"))));
        // The fifth field "-x3" is not a number; the sample is still stored, with the other fields
        // read: Hi -19, Lo -29, integrated -22, peak channel 4.
        rig.controller.handleDatagram(
            message(Datagram::Sample, QStringLiteral("10:00:01:00|-1|-10|-19|-29|-x3|2|4|-22|1|-1|")));

        // The live values keep the peak of the previous sample, -3.5, instead of the unreadable
        // one.
        QCOMPARE(rig.controller.rLoudnessData().nInstantaneousPeak, -3.5);
        TdbResultSet rows = rig.samples(reportId);
        QCOMPARE(rows.rowCount(), 2);
        // Moves to the second stored row, the sample with the unreadable peak.
        rows.moveBy(1);
        QCOMPARE(rows.text("sTimeCode"), QStringLiteral("10:00:01:00"));
        QCOMPARE(rows.real("fInstantaneousPeak"), -3.5);
        QCOMPARE(rows.real("fLoudnessHi"), -19.0);
        QCOMPARE(rows.real("fLoudnessLo"), -29.0);
        QCOMPARE(rows.real("fLoudnessInt"), -22.0);
        QCOMPARE(rows.integer("iPeakChannel"), 4);
    }

    void closedReportIsIdempotent()
    {
        Rig rig;
        QVERIFY(rig.open());
        FakeWorker worker;
        const std::unique_ptr<DatagramSender> sender = rig.attach(worker);
        worker.report(ThreadReport::Connecting);
        worker.report(ThreadReport::Ready);
        rig.controller.startLogging();
        worker.report(ThreadReport::LoggingStarted);
        QVERIFY(rig.controller.bLoggingInProgress());

        // The recorder is created after the session has started, so it holds only what the Closed
        // reports cause.
        UiRecorder ui(rig.controller);
        worker.report(ThreadReport::Closed);
        const QStringList firstEvents = ui.events;
        // A second and a third Closed must repeat the first reaction exactly and leave the status
        // disconnected, with no logging in progress and no worker.
        for (int repeat = 0; repeat < 2; ++repeat) {
            ui.events.clear();
            worker.report(ThreadReport::Closed);
            QCOMPARE(ui.events, firstEvents);
            QCOMPARE(rig.settings.rActiveNetworkCFG.iLoggingStatus, int(lsDisconnected));
            QVERIFY(!rig.controller.bLoggingInProgress());
            QVERIFY(!rig.controller.hasWorker());
        }

        // The forgotten worker hears no command and is no longer heard.
        worker.calls.clear();
        // Both calls reach no worker: the Closed report has already dropped it.
        rig.controller.startLogging();
        rig.controller.disconnectWorker();
        QVERIFY(worker.calls.isEmpty());
        QSignalSpy logged(&rig.log, &ApplicationLog::lineAdded);
        // Its sender is no longer heard either; the wait gives a stray datagram time to arrive
        // before the log is checked.
        QVERIFY(sender->send(Datagram::Log, QStringLiteral("after the end|1")));
        QTest::qWait(100);
        QCOMPARE(logged.count(), 0);
    }

    // clang-format off
    void commandsReachOnlyTheCurrentWorker_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("calls");
        // A start unparks the worker before posting its command, and so does a disconnect; the
        // other commands are posted alone.
        QTest::newRow("start") << 0 << QStringList{"unpark", "104"};
        QTest::newRow("stop") << 1 << QStringList{"105"};
        QTest::newRow("toggle pause") << 2 << QStringList{"113"};
        QTest::newRow("reload timecode control") << 3 << QStringList{"112"};
        QTest::newRow("disconnect") << 4 << QStringList{"unpark", "110"};
    }
    // clang-format on

    void commandsReachOnlyTheCurrentWorker()
    {
        QFETCH(int, command);
        QFETCH(QStringList, calls);

        Rig rig;
        QVERIFY(rig.open());
        // Maps the command column to a controller call, so one test body covers all five commands.
        const auto send = [&rig, command] {
            switch (command) {
            case 0:
                rig.controller.startLogging();
                break;
            case 1:
                rig.controller.stopLogging();
                break;
            case 2:
                rig.controller.togglePause();
                break;
            case 3:
                rig.controller.reloadTimecodeControl();
                break;
            default:
                rig.controller.disconnectWorker();
                break;
            }
        };
        // With no worker attached the call must simply do nothing.
        send(); // no worker yet

        FakeWorker worker;
        rig.controller.attachWorker(&worker);
        send();
        QCOMPARE(worker.calls, calls);

        // After Closed the worker is forgotten, so the same call must reach it no more.
        worker.report(ThreadReport::Closed);
        worker.calls.clear();
        send();
        QVERIFY(worker.calls.isEmpty());
    }

    void disconnectFromReadyUpdatesTheLastSessionAgain()
    {
        Rig rig;
        QVERIFY(rig.open());
        UiRecorder ui(rig.controller);
        int checks = 0;
        // Counts how often the end check runs and writes the count into the notes, so the header
        // shows which run wrote it last.
        rig.controller.setSessionEndCheck(
            [&checks](TSessionInfo &session) { session.sNotes = QStringLiteral("check %1").arg(++checks); });
        FakeWorker worker;
        const std::unique_ptr<DatagramSender> sender = rig.attach(worker);
        worker.report(ThreadReport::Ready);
        runSession(rig, worker, *sender, {QStringLiteral("10:00:00:00"), QStringLiteral("10:00:01:00")});
        // A failed QVERIFY inside runSession returns from the helper only; this check keeps the
        // test from going on after it.
        if (QTest::currentTestFailed())
            return;
        worker.report(ThreadReport::Ready);
        // The stop ran the end check once.
        QCOMPARE(checks, 1);

        worker.calls.clear();
        ui.events.clear();
        rig.controller.disconnectWorker();
        // Disconnecting from ready unparks the worker, posts its command and forgets it at once,
        // asking the window only for a change of controls.
        QCOMPARE(worker.calls, (QStringList{"unpark", "110"}));
        QVERIFY(!rig.controller.hasWorker());
        QCOMPARE(ui.events, QStringList{"gui:2"});

        // The worker still ends its receive loop and closes.
        worker.report(ThreadReport::LoggingStopped);
        worker.report(ThreadReport::Closed);
        QCOMPARE(checks, 2);
        const TdbResultSet header = rig.sessions();
        QCOMPARE(header.rowCount(), 1);
        QCOMPARE(header.text("sNotes"), QStringLiteral("check 2"));
        QCOMPARE(header.text("sTimeCodeStart"), QStringLiteral("10:00:00:00"));
        QCOMPARE(header.text("sTimeCodeEnd"), QStringLiteral("10:00:01:00"));
        // After Closed the status is disconnected, even though the worker was already forgotten.
        QCOMPARE(rig.settings.rActiveNetworkCFG.iLoggingStatus, int(lsDisconnected));
    }

    // Disconnected (or terminated) while samples the worker sent still wait at the
    // socket: they are stored, the session's end covers the last of them and is written
    // after it, and the seal holds them all. Also when the program ends before its event
    // loop has read them.
    // clang-format off
    void endCoversSamplesSentBeforeTheDisconnect_data()
    {
        QTest::addColumn<bool>("programEnds");
        QTest::newRow("the event loop reads them") << false;
        QTest::newRow("the program ends first") << true;
    }
    // clang-format on
    void endCoversSamplesSentBeforeTheDisconnect()
    {
        // When true, finishStorage takes the place of the closing reports, as when the program
        // ends.
        QFETCH(bool, programEnds);
        Rig rig;
        QVERIFY(rig.open());
        FakeWorker worker;
        const std::unique_ptr<DatagramSender> sender = rig.attach(worker);
        worker.report(ThreadReport::Ready);
        QSignalSpy started(&rig.controller, &TLoggingController::sessionStarted);
        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        rig.controller.startLogging();
        worker.report(ThreadReport::LoggingStarted);
        QVERIFY(sender->send(Datagram::Configuration, Datagram::configurationPayload(configuration())));
        QTRY_COMPARE(started.count(), 1);
        QVERIFY(sender->send(Datagram::Sample, sample(QStringLiteral("10:00:00:00"))));
        QTRY_COMPARE(rig.controller.timeCodeText(), QStringLiteral("10:00:00:00"));
        const QString reportId = rig.controller.sCurrentSession();

        // Sent before the command, not yet read.
        QVERIFY(sender->send(Datagram::Sample, sample(QStringLiteral("10:00:01:00"))));
        QVERIFY(sender->send(Datagram::Sample, sample(QStringLiteral("10:00:02:00"))));
        rig.controller.disconnectWorker();
        if (programEnds) {
            // It must read and store the waiting samples itself: the count is checked right after
            // it without waiting.
            rig.controller.finishStorage();
        } else {
            worker.report(ThreadReport::LoggingStopped);
            worker.report(ThreadReport::Closed);
            QTRY_COMPARE(stored.count(), 3);
        }
        // The first sample and both waiting ones, three in all, are stored in both cases.
        QCOMPARE(stored.count(), 3);

        const TdbResultSet header = rig.sessions();
        QCOMPARE(header.rowCount(), 1);
        QCOMPARE(header.text("sTimeCodeStart"), QStringLiteral("10:00:00:00"));
        // The session's end is the last waiting sample, so the end is written after that sample is
        // stored.
        QCOMPARE(header.text("sTimeCodeEnd"), QStringLiteral("10:00:02:00"));
        QCOMPARE(rig.samples(reportId).rowCount(), 3);
        const std::optional<SealVerdict> seal = SessionSealStore::verifyFile(rig.current.location().sFile, reportId);
        QVERIFY(seal);
        QCOMPARE(seal->state, SealVerdict::State::Intact);
        // The seal covers all three stored samples with no edits recorded.
        QCOMPARE(seal->iEdits, 0);
    }

    void disconnectAfterTheEndKeepsTheBrowsersEdit()
    {
        Rig rig;
        QVERIFY(rig.open());
        FakeWorker worker;
        const std::unique_ptr<DatagramSender> sender = rig.attach(worker);
        worker.report(ThreadReport::Ready);
        runSession(rig, worker, *sender, {QStringLiteral("10:00:00:00"), QStringLiteral("10:00:01:00")});
        if (QTest::currentTestFailed())
            return;
        worker.report(ThreadReport::Ready);
        TdbResultSet header = rig.sessions();
        QCOMPARE(header.rowCount(), 1);

        // The operator retitles the ended session in the browser while still connected.
        TSessionInfo edited = rig.controller.rSessionInfo();
        edited.sShowTitle = QStringLiteral("Retitled");
        TdbSQLite browser;
        QVERIFY(browser.OpenSQLiteDB(rig.current.location().sFile));
        QVERIFY(browser.EditSessionInformation(edited));
        // The browser's connection is closed before the disconnect and the Closed report let the
        // controller end the session.
        browser.close();

        rig.controller.disconnectWorker();
        worker.report(ThreadReport::LoggingStopped);
        worker.report(ThreadReport::Closed);
        header = rig.sessions();
        QCOMPARE(header.rowCount(), 1);
        // Ending the connection does not write the controller's old title over the edited row, and
        // the edit made in the browser is recorded once.
        QCOMPARE(header.text("sTitle"), QStringLiteral("Retitled"));
        QCOMPARE(rig.current.store().RetreiveSessionEdits(edited.sReportID).size(), 1);
    }

    void failedStartLeavesThePreviousSessionAlone()
    {
        Rig rig;
        QVERIFY(rig.open());
        FakeWorker worker;
        const std::unique_ptr<DatagramSender> sender = rig.attach(worker);
        worker.report(ThreadReport::Ready);
        rig.controller.rSessionInfo().sShowTitle = QStringLiteral("Evening News");
        runSession(rig, worker, *sender, {QStringLiteral("10:00:00:00")});
        if (QTest::currentTestFailed())
            return;
        worker.report(ThreadReport::Ready);

        // The next start is refused by the instrument: no configuration, but the worker
        // still reports the end of its receive loop.
        rig.controller.rSessionInfo().sShowTitle = QStringLiteral("Late Show");
        rig.controller.startLogging();
        // The start is refused with no configuration, so no new session is opened, yet the worker
        // still ends its receive loop.
        worker.report(ThreadReport::InstrumentInSetup);
        worker.report(ThreadReport::LoggingStopped);
        worker.report(ThreadReport::Closed);

        const TdbResultSet header = rig.sessions();
        QCOMPARE(header.rowCount(), 1);
        QCOMPARE(header.text("sTitle"), QStringLiteral("Evening News"));
        QCOMPARE(header.text("sTimeCodeStart"), QStringLiteral("10:00:00:00"));
        // The previous session keeps its one stored sample as both its start and its end.
        QCOMPARE(header.text("sTimeCodeEnd"), QStringLiteral("10:00:00:00"));
    }

    // A worker disconnected while it still connects (a slow login) reports its end
    // late, after the next connection has started a session: none of it may touch
    // that session or that connection.
    void disconnectedWorkerDoesNotTouchTheNextConnection()
    {
        Rig rig;
        QVERIFY(rig.open());
        int checks = 0;
        rig.controller.setSessionEndCheck([&checks](TSessionInfo &) { ++checks; });
        UiRecorder ui(rig.controller);
        FakeWorker first;
        rig.controller.attachWorker(&first);
        first.report(ThreadReport::Connecting);
        // The first worker is dropped while it is still connecting; its reports arrive only later.
        rig.controller.disconnectWorker();

        FakeWorker second;
        const std::unique_ptr<DatagramSender> sender = rig.attach(second);
        second.report(ThreadReport::Ready);
        rig.controller.startLogging();
        second.report(ThreadReport::LoggingStarted);
        // Created after the start but before the configuration, so it counts only the session the
        // second worker opens.
        QSignalSpy started(&rig.controller, &TLoggingController::sessionStarted);
        QVERIFY(sender->send(Datagram::Configuration, Datagram::configurationPayload(configuration())));
        QTRY_COMPARE(started.count(), 1);
        second.report(ThreadReport::Logging);
        const QString reportId = rig.controller.sCurrentSession();

        ui.events.clear();
        // The late reports of the first worker, Closed twice among them, must send no signal, run
        // no end check and leave the second worker's session, status and row alone.
        first.report(ThreadReport::NoLoginResponse);
        first.report(ThreadReport::LoggingStopped);
        first.report(ThreadReport::Closed);
        first.report(ThreadReport::Closed);

        QCOMPARE(ui.events, QStringList());
        QCOMPARE(checks, 0);
        QVERIFY(rig.controller.bLoggingInProgress());
        QCOMPARE(rig.controller.sCurrentSession(), reportId);
        QVERIFY(rig.controller.hasWorker());
        QCOMPARE(rig.settings.rActiveNetworkCFG.iLoggingStatus, int(lsLogging));
        // The running session has no end timecode yet, so nothing ended it.
        QCOMPARE(rig.sessions().text("sTimeCodeEnd"), QString());
        rig.controller.reloadTimecodeControl();
        // Commands still reach the second worker.
        QCOMPARE(second.calls.last(), QStringLiteral("112"));
    }

    // A connection that fails ends no session: the last one keeps its row as stored.
    void failedConnectLeavesTheLastSessionAlone()
    {
        Rig rig;
        QVERIFY(rig.open());
        int checks = 0;
        rig.controller.setSessionEndCheck([&checks](TSessionInfo &) { ++checks; });
        FakeWorker first;
        const std::unique_ptr<DatagramSender> sender = rig.attach(first);
        first.report(ThreadReport::Ready);
        runSession(rig, first, *sender, {QStringLiteral("10:00:00:00"), QStringLiteral("10:00:01:00")});
        if (QTest::currentTestFailed())
            return;
        rig.controller.disconnectWorker();
        first.report(ThreadReport::LoggingStopped);
        first.report(ThreadReport::Closed);
        // Two end checks: one at the stop and one at the Closed after the disconnect.
        QCOMPARE(checks, 2);
        // Kept to show that the row is not written again by the failed connection that follows.
        const double storedAt = rig.sessions().real("dtDateTime");

        FakeWorker second;
        rig.controller.attachWorker(&second);
        second.report(ThreadReport::Connecting);
        // The second worker finds no instrument, so no session is started or ended.
        second.report(ThreadReport::NoInstrument);
        second.report(ThreadReport::LoggingStopped);
        second.report(ThreadReport::Closed);
        rig.controller.disconnectWorker();

        QCOMPARE(checks, 2);
        const TdbResultSet header = rig.sessions();
        QCOMPARE(header.rowCount(), 1);
        QCOMPARE(header.real("dtDateTime"), storedAt);
        QCOMPARE(header.text("sTimeCodeEnd"), QStringLiteral("10:00:01:00"));
    }

    // Whatever the last connection learnt of its instrument, a new one starts from
    // nothing: a network session is never described as the serial instrument before.
    void newConnectionStartsWithoutIdentity()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.controller.handleDatagram(message(Datagram::Identity, Datagram::identityPayload(identity(21))));
        QVERIFY(rig.controller.rInstrumentInfo().bValid);
        FakeWorker worker;
        // Attaching a worker clears what the last connection learnt of its instrument.
        rig.controller.attachWorker(&worker);
        QCOMPARE(rig.controller.rInstrumentInfo().sTypeName, QString());
        QCOMPARE(rig.controller.rInstrumentInfo().iSerialNo, 0);
        QVERIFY(!rig.controller.rInstrumentInfo().bValid);
        // The session opened now has an empty identity: the header stores "|0|0|0|0.0|0|" instead
        // of the "LM6|21|…" written with a known instrument.
        rig.controller.handleDatagram(
            message(Datagram::Configuration, Datagram::configurationPayload(configuration())));
        QCOMPARE(rig.sessions().text("sInstrument"), QStringLiteral("|0|0|0|0.0|0|"));
    }

    void datagramsOfOtherSocketsChangeNothing()
    {
        Rig rig;
        QVERIFY(rig.open());
        QSignalSpy started(&rig.controller, &TLoggingController::sessionStarted);
        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        FakeWorker worker;
        const std::unique_ptr<DatagramSender> sender = rig.attach(worker);
        // With no report first, the configuration from the announced sender opens a session on its
        // own.
        QVERIFY(sender->send(Datagram::Configuration, Datagram::configurationPayload(configuration())));
        QTRY_COMPARE(started.count(), 1);
        const QString reportId = rig.controller.sCurrentSession();

        // Another program on this computer, and a sender that is not the worker's.
        QUdpSocket intruder;
        QVERIFY(intruder.bind(QHostAddress(QHostAddress::LocalHost), 0));
        // Raw bytes of a sample, sent from a socket the controller never heard announced.
        const QByteArray forged = Datagram::encode(Datagram::Sample, 0, sample(QStringLiteral("11:00:00:00")));
        QCOMPARE(intruder.writeDatagram(forged, QHostAddress(QHostAddress::LocalHost), rig.controller.udpPort()),
                 forged.size());
        // A sender of its own that the worker never announced; its configuration would open a new
        // session if it were heard.
        DatagramSender stranger(0, rig.controller.udpPort());
        QVERIFY(stranger.send(Datagram::Sample, sample(QStringLiteral("11:00:01:00"))));
        QVERIFY(stranger.send(Datagram::Configuration, Datagram::configurationPayload(configuration())));

        // Only this sample, from the worker's announced sender, may be stored.
        QVERIFY(sender->send(Datagram::Sample, sample(QStringLiteral("11:00:02:00"))));
        QTRY_COMPARE(stored.count(), 1);
        // Gives the datagrams of the other senders time to be handled, so the checks after it
        // would see them if they had any effect.
        QTest::qWait(50);
        QCOMPARE(started.count(), 1);
        QCOMPARE(rig.controller.sCurrentSession(), reportId);
        TdbResultSet rows = rig.samples(reportId);
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.text("sTimeCode"), QStringLiteral("11:00:02:00"));

        // Once the worker is forgotten, not even its own sender is heard, also when it
        // announces its sender late.
        rig.controller.disconnectWorker();
        // An announcement made after the disconnect must not let the sender in again.
        emit worker.senderBound(sender->localAddress(), sender->localPort());
        QVERIFY(sender->send(Datagram::Sample, sample(QStringLiteral("11:00:03:00"))));
        QTest::qWait(100);
        QCOMPARE(stored.count(), 1);
        QCOMPARE(rig.samples(reportId).rowCount(), 1);
    }

    // clang-format off
    void pauseAvailability_data()
    {
        // Each row gives an instrument type number and version and whether pausing is offered; for
        // some types the answer depends on the version, and types 25 and 26 are expected to offer
        // it at any version.
        QTest::addColumn<int>("typeNo");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("available");
        QTest::newRow("21 at 1.36") << 21 << 1 << 36 << true;
        QTest::newRow("23 at 1.35") << 23 << 1 << 35 << false;
        QTest::newRow("21 at 2.0") << 21 << 2 << 0 << true;
        QTest::newRow("23 at 2.7") << 23 << 2 << 7 << true;
        QTest::newRow("22 at 2.7") << 22 << 2 << 7 << true;
        QTest::newRow("21 at 0.99") << 21 << 0 << 99 << false;
        QTest::newRow("22 at 1.28") << 22 << 1 << 28 << true;
        QTest::newRow("24 at 1.27") << 24 << 1 << 27 << false;
        QTest::newRow("24 at 0.40") << 24 << 0 << 40 << false;
        QTest::newRow("25 any version") << 25 << 0 << 0 << true;
        QTest::newRow("26 any version") << 26 << 0 << 0 << true;
        // Type 27 does not offer pausing even at version 9.99, and neither does type 20 at 1.40.
        QTest::newRow("27") << 27 << 9 << 99 << false;
        QTest::newRow("20") << 20 << 1 << 40 << false;
    }
    // clang-format on

    void pauseAvailability()
    {
        QFETCH(int, typeNo);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(bool, available);
        // A static check on the identity alone: no rig, socket or database is needed.
        QCOMPARE(TLoggingController::IsPauseAvailable(identity(typeNo, major, minor)), available);
    }
};

// No widget is created; the window's side is only the recorded signals, so the test runs without a
// GUI application.
QTEST_GUILESS_MAIN(TestLoggingController)
#include "tst_loggingcontroller.moc"

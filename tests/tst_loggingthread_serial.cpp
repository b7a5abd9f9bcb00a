// The logging worker against the instrument simulator over a pseudo-terminal, driven
// through the logging controller into a real database file: whole connections with
// two sessions, pause and resume, and timecode control across midnight.

#include "LoggingRig.h"

using namespace LoggingRig;

namespace {

using Reports = QList<int>;

} // namespace

class TestLoggingThreadSerial : public QObject
{
    Q_OBJECT

private:
    // Start, at least count stored samples, stop; the reports of the session.
    static void logSession(Rig &rig, QSignalSpy &stored, int count)
    {
        const qsizetype before = stored.count();
        const qsizetype first = rig.reports.size();
        rig.controller.startLogging();
        QTRY_VERIFY_WITH_TIMEOUT(stored.count() >= before + count, 10000);
        rig.controller.stopLogging();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reportsFrom(first).mid(2), (Reports{7, 5}), 10000);
    }

    // Disconnect from the ready state: the worker says goodbye and is gone.
    static void disconnect(Rig &rig)
    {
        const qsizetype first = rig.reports.size();
        rig.controller.disconnectWorker();
        QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
        QTRY_COMPARE(rig.meaningfulReports(first), (Reports{7}));
        QTRY_VERIFY(rig.endedClosed());
    }

    // The session rows and their samples: one row per second of timecode between the
    // session's first and last timecode, with gaps where the samples were held back.
    static void checkSession(Rig &rig, TdbResultSet &sessions, const QList<int> &gaps, int minimumRows)
    {
        const QString reportId = sessions.text(QStringLiteral("sReportId"));
        const QStringList timecodes = rig.sampleTimecodes(reportId);
        QVERIFY2(timecodes.size() >= minimumRows, qPrintable(timecodes.join(u' ')));
        QCOMPARE(sessions.text(QStringLiteral("sTimeCodeStart")), timecodes.first());
        QCOMPARE(sessions.text(QStringLiteral("sTimeCodeEnd")), timecodes.last());
        for (const QString &timecode : timecodes)
            QVERIFY2(timecode.endsWith(QLatin1String(":00")), qPrintable(timecode));
        QCOMPARE(timecodeGaps(timecodes).size(), gaps.size());
        for (qsizetype i = 0; i < gaps.size(); ++i)
            QVERIFY2(timecodeGaps(timecodes).at(i) >= gaps.at(i), qPrintable(timecodes.join(u' ')));
    }

private slots:
    // A hardware type 3/4 model with a recent package starts with the vector sequence
    // 14, 15, 13 instead of vector 62; it must log unpaused and still pause on the toggle.
    void sequenceStartedModelLogsUnpaused()
    {
        START_SIMULATOR(sim, "--hwid", "0xDE", "--firmware", "1.40", "--package", "15", "--speed", "20");
        Rig rig;
        QVERIFY(rig.open());
        rig.useSerial(kSimulatorPort);
        rig.connectInstrument();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 20000);

        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        rig.controller.startLogging();
        QTRY_VERIFY2_WITH_TIMEOUT(stored.count() >= 5, qPrintable(rig.log.lines().join(u'\n')), 10000);
        QCOMPARE(rig.reportsFrom(3), (Reports{6, 8}));

        rig.controller.togglePause();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reportsFrom(5), (Reports{24}), 5000);
        rig.controller.togglePause();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reportsFrom(6), (Reports{8}), 5000);
        rig.controller.stopLogging();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reportsFrom(7), (Reports{7, 5}), 10000);
        disconnect(rig);
    }

    // Connect pressed right after Disconnect: the old worker still sends its stop
    // commands on the port; the new one waits for the port instead of failing.
    void reconnectRightAfterDisconnect()
    {
        START_SIMULATOR(sim, "--hwid", "0xDC", "--firmware", "1.40", "--package", "15", "--speed", "20");
        Rig rig;
        QVERIFY(rig.open());
        rig.useSerial(kSimulatorPort);
        rig.connectInstrument();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 20000);
        const QPointer<TLoggingThread> first = rig.worker;
        rig.controller.disconnectWorker();
        rig.connectInstrument();
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.controller.rInstrumentInfo().bValid, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.settings.rActiveNetworkCFG.iLoggingStatus, int(lsReady), 20000);
        QVERIFY(!rig.reports.contains(ThreadReport::PortNotOpened));
        disconnect(rig);
    }

    // Many lines a second, and then the instrument goes silent: the session holds every
    // line, and the next start (which the silent instrument never answers) opens no
    // session and stores nothing.
    void fastLinesThenSilence()
    {
        START_SIMULATOR(sim, "--hwid", "0xDC", "--firmware", "1.40", "--package", "15", "--speed", "120",
                        "--stall-after", "40");
        Rig rig;
        QVERIFY(rig.open());
        rig.useSerial(kSimulatorPort);
        rig.connectInstrument();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 20000);
        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        logSession(rig, stored, 40);
        TdbResultSet sessions = rig.sessions();
        QCOMPARE(sessions.rowCount(), 1);
        const QString reportId = sessions.text(QStringLiteral("sReportId"));
        const QStringList firstSession = rig.sampleTimecodes(reportId);
        QCOMPARE(firstSession.size(), 40);
        QCOMPARE(timecodeGaps(firstSession), QList<int>{});

        const qsizetype from = rig.reports.size();
        rig.controller.startLogging();
        QTRY_VERIFY_WITH_TIMEOUT(rig.reportsFrom(from).contains(ThreadReport::Timeout), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
        QCOMPARE(rig.sessions().rowCount(), 1);
        QCOMPARE(rig.sampleTimecodes(reportId), firstSession);
        // No session was opened: nothing may be stored under an empty report id either.
        QCOMPARE(rig.sampleTimecodes(QString()), QStringList());
    }

    // A memory-mapped model: configuration from its memory map, pause and resume
    // through the toggle command while it sends data, two sessions, disconnect.
    void memoryMappedInstrument()
    {
        START_SIMULATOR(sim, "--hwid", "0xDC", "--firmware", "1.40", "--package", "15", "--speed", "20");
        Rig rig;
        QVERIFY(rig.open());
        rig.useSerial(kSimulatorPort);
        rig.connectInstrument();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 20000);
        QCOMPARE(rig.settings.rActiveNetworkCFG.sInstrumentName, QStringLiteral("Mira Vexo Arlo"));
        QCOMPARE(rig.settings.rActiveNetworkCFG.iSerialNo, 1234);
        QVERIFY(TLoggingController::IsPauseAvailable(rig.controller.rInstrumentInfo()));

        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        rig.controller.startLogging();
        QTRY_VERIFY2_WITH_TIMEOUT(stored.count() >= 5, qPrintable(rig.log.lines().join(u'\n')), 10000);
        QCOMPARE(rig.reportsFrom(3), (Reports{6, 8}));

        // Paused samples are shown, not stored; the first one is reported once.
        QSignalSpy shown(&rig.controller, &TLoggingController::timeCodeTextChanged);
        rig.controller.togglePause();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reportsFrom(5), (Reports{24}), 5000);
        const qsizetype atPause = stored.count();
        const QString reportId = rig.controller.sCurrentSession();
        const qsizetype rowsAtPause = rig.sampleTimecodes(reportId).size();
        const qsizetype shownAtPause = shown.count();
        QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= shownAtPause + 3, 5000);
        QCOMPARE(rig.sampleTimecodes(reportId).size(), rowsAtPause);
        QCOMPARE(rig.settings.rActiveNetworkCFG.iLoggingStatus, int(lsPaused));

        // The first sample after the pause reports the logging state again.
        rig.controller.togglePause();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reportsFrom(6), (Reports{8}), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(stored.count() >= atPause + 5, 10000);
        rig.controller.stopLogging();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reportsFrom(7), (Reports{7, 5}), 10000);

        logSession(rig, stored, 5);
        disconnect(rig);
        QCOMPARE(rig.meaningfulReports(), (Reports{1, 3, 5, 6, 8, 24, 8, 7, 5, 6, 8, 7, 5, 7}));
        QVERIFY(rig.endedClosed());

        TdbResultSet sessions = rig.sessions();
        QCOMPARE(sessions.rowCount(), 2);
        int rows = 0;
        for (sessions.first(); !sessions.atEnd(); sessions.next()) {
            // Type name, type number, serial, package, firmware, FPGA.
            QCOMPARE(sessions.text(QStringLiteral("sInstrument")), QStringLiteral("Mira Vexo Arlo|23|1234|15|1.40|9|"));
            // Preset 2's loudness record.
            QCOMPARE(sessions.integer(QStringLiteral("iLoudnessPeakMode")), 0);
            QCOMPARE(sessions.integer(QStringLiteral("iLoudnessScaleMode")), 1);
            QCOMPARE(sessions.integer(QStringLiteral("iLoudnessSlidingWindow")), 2);
            QCOMPARE(sessions.real(QStringLiteral("fLoudnessGateLevel")), -10.0);
            QCOMPARE(sessions.real(QStringLiteral("fLoudnessReferenceLevel")), -23.2);
            QCOMPARE(sessions.real(QStringLiteral("fLoudnessPeakLevel")), -1.0);
            rows += rig.sampleTimecodes(sessions.text(QStringLiteral("sReportId"))).size();
        }
        QTRY_COMPARE(stored.count(), rows);
        sessions.first();
        checkSession(rig, sessions, {1}, 10);
        sessions.next();
        checkSession(rig, sessions, {}, 5);
    }

    // A text-command model: started and stopped with text commands, its configuration
    // from the initialization line.
    void textCommandInstrument()
    {
        START_SIMULATOR(sim, "--hwid", "0", "--usb-serial", "000B3C000042", "--speed", "20");
        Rig rig;
        QVERIFY(rig.open());
        rig.useSerial(kSimulatorPort);
        rig.connectInstrument();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 20000);
        QCOMPARE(rig.settings.rActiveNetworkCFG.sInstrumentName, QStringLiteral("Ember Series Instrument"));

        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        logSession(rig, stored, 6);
        logSession(rig, stored, 6);
        disconnect(rig);
        QCOMPARE(rig.meaningfulReports(), (Reports{1, 3, 5, 6, 8, 7, 5, 6, 8, 7, 5, 7}));
        QVERIFY(rig.endedClosed());

        TdbResultSet sessions = rig.sessions();
        QCOMPARE(sessions.rowCount(), 2);
        int rows = 0;
        for (sessions.first(); !sessions.atEnd(); sessions.next()) {
            QCOMPARE(sessions.text(QStringLiteral("sInstrument")),
                     QStringLiteral("Ember Series Instrument|14|1234|15|2.17|9|"));
            QCOMPARE(sessions.integer(QStringLiteral("iLoudnessCaptureMode")), 1);
            QCOMPARE(sessions.integer(QStringLiteral("iLoudnessSlidingWindow")), 1);
            QCOMPARE(sessions.real(QStringLiteral("fLoudnessGateLevel")), -70.0);
            QCOMPARE(sessions.integer(QStringLiteral("iLoudnessGateMode")), -999);
            QCOMPARE(sessions.real(QStringLiteral("fLoudnessReferenceLevel")), -23.0);
            QCOMPARE(sessions.real(QStringLiteral("fLoudnessPeakLevel")), -1.0);
            checkSession(rig, sessions, {}, 6);
            rows += rig.sampleTimecodes(sessions.text(QStringLiteral("sReportId"))).size();
        }
        QTRY_COMPARE(stored.count(), rows);
    }

    // Autostart lets the instrument log but stores nothing before the start timecode;
    // autostop ends the session at the stop timecode, here after midnight.
    // clang-format off
    void timecodeControlAcrossMidnight_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::newRow("memory-mapped") << QStringList{"--hwid", "0xDC", "--firmware", "1.40"};
        QTest::newRow("text-command") << QStringList{"--hwid", "0", "--usb-serial", "000B3C000042"};
    }
    // clang-format on
    void timecodeControlAcrossMidnight()
    {
        QFETCH(QStringList, simulator);
        START_SIMULATOR(sim, simulator + QStringList{"--speed", "20", "--start-timecode", "23:59:50:00"});
        Rig rig;
        QVERIFY(rig.open());
        rig.useSerial(kSimulatorPort);
        rig.settings.TCCtrl.OptionEnabled = true;
        rig.settings.TCCtrl.Enabled = true;
        rig.settings.TCCtrl.EnabledStart = true;
        rig.settings.TCCtrl.EnabledStop = true;
        rig.settings.TCCtrl.TCStart = QStringLiteral("23:59:55:00");
        rig.settings.TCCtrl.TCStop = QStringLiteral("00:00:05:00");
        rig.connectInstrument();
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 20000);

        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        rig.controller.startLogging();
        // The stop timecode ends the session by itself.
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports.mid(rig.reports.size() - 2), (Reports{7, 5}), 20000);
        // Waiting for the start, logging from the start, the stop pending every second
        // but the one at midnight, then stopped.
        QCOMPARE(rig.reportsFrom(3), (Reports{6, 22, 8, 23, 23, 23, 23, 23, 23, 23, 23, 7, 5}));

        TdbResultSet sessions = rig.sessions();
        QCOMPARE(sessions.rowCount(), 1);
        const QStringList timecodes = rig.sampleTimecodes(sessions.text(QStringLiteral("sReportId")));
        QCOMPARE(timecodes.first(), QStringLiteral("23:59:55:00"));
        QCOMPARE(timecodes.last(), QStringLiteral("00:00:05:00"));
        QCOMPARE(timecodes.size(), 11);
        QCOMPARE(timecodeGaps(timecodes), QList<int>{});
        QCOMPARE(sessions.text(QStringLiteral("sTimeCodeStart")), QStringLiteral("23:59:55:00"));
        QCOMPARE(sessions.text(QStringLiteral("sTimeCodeEnd")), QStringLiteral("00:00:05:00"));
        disconnect(rig);
    }
};

QTEST_GUILESS_MAIN(TestLoggingThreadSerial)
#include "tst_loggingthread_serial.moc"

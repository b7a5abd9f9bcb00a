// The rows of the instrument information grid for serial and network instruments.

#include "instrument/InstrumentInfoRows.h"

#include <QTest>

// Registers TInfoGridRow with Qt's meta-type system so that it can be held in a QVariant.
Q_DECLARE_METATYPE(TInfoGridRow)

class TestInstrumentInfoRows : public QObject
{
    Q_OBJECT

private slots:
    // The third argument picks the label language, 0 for English and 1 for Danish, and the fourth
    // is the earlier status text; each call yields five rows, the last one empty.
    void comAndNetworkRows()
    {
        TTimecodeControl tc;
        TInstrumentInfo com;
        // A COM instrument shows its port as COM plus iPort, both in the grid and in the panel
        // text; without bComPort the host name takes that place.
        com.bComPort = true;
        com.iPort = 7;
        com.sInstrumentName = "Ember";
        com.iSerialNo = 4321;
        com.iLoggingStatus = lsReady;
        QCOMPARE(UpdateSGInstrumentInfo(com, tc, 0, {}), (QList<TInfoGridRow>{{"Instrument Type.:", "Ember"},
                                                                              {"Serial Number.:", "4321"},
                                                                              {"Port.:", "COM7"},
                                                                              {"Status.:", "Ready for logging."},
                                                                              {"", ""}}));
        QCOMPARE(InstrumentPanelText(com), "COM7");

        TInstrumentInfo network;
        network.sInstrumentName = "Studio 3";
        network.sHostName = "10.1.1.5";
        // Any code outside the known statuses shows the disconnected text, and the serial number
        // that was never set shows as an empty value.
        network.iLoggingStatus = 42; // unknown codes read as disconnected
        QCOMPARE(UpdateSGInstrumentInfo(network, tc, 1, {}), (QList<TInfoGridRow>{{"Instrumentnavn.:", "Studio 3"},
                                                                                  {"Serienummer.:", ""},
                                                                                  {"Værtsnavn.:", "10.1.1.5"},
                                                                                  {"Status.:", "Afbrudt."},
                                                                                  {"", ""}}));
        QCOMPARE(InstrumentPanelText(network), "10.1.1.5");
    }

    // clang-format off
    void statusAndStopRows_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stopEnabled");
        QTest::addColumn<QString>("row4");
        QTest::addColumn<QString>("row5");
        const QString stop = "Autostop enabled, waiting for timecode: 01:00:00:00.";
        QTest::newRow("logging, stop on") << int(lsLogging) << true << "Logging." << stop;
        QTest::newRow("logging, stop off") << int(lsLogging) << false << "Logging." << "";
        // Waiting for stop writes no status of its own, so row 4 keeps the text passed in as the
        // fourth argument.
        QTest::newRow("waiting for stop keeps row 4") << int(lsWaitingForStop) << true << "shown before" << stop;
        QTest::newRow("waiting for stop, stop off") << int(lsWaitingForStop) << false << "shown before" << "";
        // Waiting for start names TCStart, and row 5 stays empty even though the stop is enabled.
        QTest::newRow("waiting for start") << int(lsWaitingForStart) << true
                                           << "Autostart enabled, waiting for timecode: 23:00:00:00." << "";
        QTest::newRow("paused") << int(lsPaused) << true << "Logging paused at timecode: 10:11:12:00." << "";
        QTest::newRow("paused, waiting")
            << int(lsPausedWaiting) << true
            << "Logging paused at timecode: 10:11:12:00, waiting for timecode to start." << "";
    }
    // clang-format on
    void statusAndStopRows()
    {
        QFETCH(int, status);
        QFETCH(bool, stopEnabled);
        QFETCH(QString, row4);
        QFETCH(QString, row5);
        TTimecodeControl tc;
        tc.Enabled = true;
        // Only EnabledStop varies between rows; whenever it is off, row 5 is empty.
        tc.EnabledStop = stopEnabled;
        tc.TCStart = "23:00:00:00";
        tc.TCStop = "01:00:00:00";
        tc.TCPaused = "10:11:12:00";
        TInstrumentInfo info;
        info.iLoggingStatus = status;
        const QList<TInfoGridRow> rows = UpdateSGInstrumentInfo(info, tc, 0, "shown before");
        // value() gives a default row when fewer rows come back, so a missing row compares as an
        // empty value instead of failing an index check.
        QCOMPARE(rows.value(3).sValue, row4);
        QCOMPARE(rows.value(4).sValue, row5);
    }
};

QTEST_GUILESS_MAIN(TestInstrumentInfoRows)
#include "tst_instrumentinforows.moc"

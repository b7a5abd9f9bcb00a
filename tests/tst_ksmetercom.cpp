// The serial link and the memory map reader against the instrument simulator,
// over a real pseudo-terminal reached through a replaced COM port mapping.

#include "QuickSerialTimings.h"
#include "SimulatorProcess.h"

#include "instrument/ComPortMapping.h"
#include "instrument/InstrumentMemory.h"
#include "instrument/ksMeterCOM.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QTest>

namespace {

// Collects what the link hands to its listener (on the link's own thread).
class LineCollector
{
public:
    // The callback runs on the link's thread, so every access to the list goes through the mutex,
    // and lines() hands the test thread a copy taken under it.
    explicit LineCollector(TksMeterCom &com)
    {
        com.setOnRXString([this](const QString &line) {
            QMutexLocker lock(&m_mutex);
            m_lines.append(line);
        });
    }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    // Emptied between phases, so that a later wait sees only lines that arrived after this call.
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }

private:
    // Mutable so that the const lines() can lock it.
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// Points the link at the simulator's pseudo-terminal and sets the test timings before opening; the
// result is Open()'s, for the caller to verify.
bool openLink(TksMeterCom &com)
{
    com.setPort(kSimulatorPort);
    com.setTimings(quickSerialTimings());
    return com.Open();
}

} // namespace

class TestKsMeterCom : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void identifiesEveryModel_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("typeNo");
        QTest::addColumn<QString>("typeName");
        // Each row gives the simulator a hardware id and expects the type number and name that
        // identification derives from it.
        QTest::newRow("ksMeter Arlo") << QStringList{"--hwid", "0xD0"} << 21 << "ksMeter Arlo";
        QTest::newRow("ksMeter Brio") << QStringList{"--hwid", "0xD1"} << 22 << "ksMeter Brio";
        QTest::newRow("ksMeter Cello") << QStringList{"--hwid", "0xD2"} << 25 << "ksMeter Cello";
        QTest::newRow("ksMeter Dorado") << QStringList{"--hwid", "0xD3"} << 27 << "ksMeter Dorado";
        QTest::newRow("Mira Vexo Arlo") << QStringList{"--hwid", "0xDC"} << 23 << "Mira Vexo Arlo";
        QTest::newRow("Mira Vexo Brio") << QStringList{"--hwid", "0xDD"} << 24 << "Mira Vexo Brio";
        QTest::newRow("Mira Vexo Cello") << QStringList{"--hwid", "0xDE"} << 26 << "Mira Vexo Cello";
        QTest::newRow("Mira Vexo Dorado") << QStringList{"--hwid", "0xDF"} << 28 << "Mira Vexo Dorado";
        // A hardware id of 0 sends identification to the USB serial. One serial yields the older
        // series, type 14, while an id and serial that match nothing give type 0 and "Unknown
        // Instrument".
        QTest::newRow("older series") << QStringList{"--hwid", "0", "--usb-serial", "000B3C001234"} << 14
                                      << "Ember Series Instrument";
        QTest::newRow("unknown") << QStringList{"--hwid", "0x42", "--usb-serial", "VX0000000777"} << 0
                                 << "Unknown Instrument";
    }
    // clang-format on
    void identifiesEveryModel()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, typeNo);
        QFETCH(QString, typeName);
        // Serial, package, run version and FPGA version are the same for every row, so only the
        // type fields differ.
        START_SIMULATOR(
            sim, arguments + QStringList{"--serial", "4321", "--package", "14", "--firmware", "3.5", "--fpga", "11"});
        TksMeterCom com;
        QVERIFY(openLink(com));
        // Identification fills ksMeterInfo and leaves the link in command mode, which is checked
        // after the fields.
        QVERIFY(com.ConnectToMeter());
        const TksMeterInfo &info = com.ksMeterInfo();
        QCOMPARE(info.TypeNo, typeNo);
        QCOMPARE(info.TypeName, typeName);
        QCOMPARE(info.SerialNo, 4321);
        QCOMPARE(info.SoftwarePackage, 14);
        QCOMPARE(info.RunVerMajor, 3);
        QCOMPARE(info.RunVerMinor, 5);
        QCOMPARE(info.FPGAVersion, 11);
        QVERIFY(info.CRCValid);
        QCOMPARE(info.IOString, QStringLiteral("VER 3.5 FPGA 11 PKG 14"));
        QCOMPARE(info.SPI0FlashMFG, 0xEF);
        QCOMPARE(info.SPI0FlashUID.size(), 16);
        QVERIFY(com.CommandMode());

        // Close() clears command mode and the connected state and leaves no message behind.
        com.Close();
        QVERIFY(!com.CommandMode());
        QVERIFY(!com.Connected());
        QVERIFY(com.LastMessage().isEmpty());
    }

    // Purging the port right after a write must not discard the write: the EEPROM
    // read writes its command and purges before sending the address. Repeated
    // identification over a pseudo-terminal shows any command lost that way.
    void identificationRepeatsReliably()
    {
        // 258 needs two bytes, so the package check also shows that both bytes arrive.
        START_SIMULATOR(sim, {"--package", "258"});
        TksMeterCom com;
        // The one TksMeterCom is opened, identified and closed forty times, so Close() must leave
        // it able to open again.
        for (int round = 0; round < 40; ++round) {
            QVERIFY(openLink(com));
            QVERIFY2(com.ConnectToMeter(), qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(com.ksMeterInfo().SoftwarePackage, 258);
            quint8 value = 0;
            // The EEPROM read is the command that writes and then purges; its answer shows that
            // the write was not lost.
            QVERIFY(com.GetEEByte(0x41, value));
            QCOMPARE(value, 1);
            com.Close();
        }
    }

    // clang-format off
    void identificationFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("identified");
        QTest::addColumn<bool>("typeKnown");
        QTest::addColumn<bool>("checksumValid");
        QTest::addColumn<int>("package");
        // A silent instrument gives nothing: type 0, no valid checksum and package 0.
        QTest::newRow("silent") << "silent" << false << false << false << 0;
        // Without an EEPROM answer the type still comes from the hardware id, but the package
        // reads 0xFFFF and identification fails.
        QTest::newRow("no EEPROM answer") << "no-eeprom" << false << true << true << 0xFFFF;
        // The checksum is recorded; it does not decide identification.
        QTest::newRow("bad checksum") << "bad-checksum" << true << true << false << 15;
        // A missing version line leaves IOString empty, but identification still succeeds.
        QTest::newRow("no version line") << "no-version" << true << true << true << 15;
    }
    // clang-format on
    void identificationFailures()
    {
        QFETCH(QString, fault);
        QFETCH(bool, identified);
        QFETCH(bool, typeKnown);
        QFETCH(bool, checksumValid);
        QFETCH(int, package);
        START_SIMULATOR(sim, {"--hwid", "0xDF", "--fault", fault});
        TksMeterCom com;
        QVERIFY(openLink(com));
        QCOMPARE(com.ConnectToMeter(), identified);
        const TksMeterInfo &info = com.ksMeterInfo();
        // 28 is the type number that the first test expects for the same hardware id, 0xDF.
        QCOMPARE(info.TypeNo, typeKnown ? 28 : 0);
        QCOMPARE(info.CRCValid, checksumValid);
        QCOMPARE(info.SoftwarePackage, package);
        if (fault == QLatin1String("no-version"))
            QVERIFY(info.IOString.isEmpty());
        // With no answer at all, the link never entered command mode.
        if (fault == QLatin1String("silent"))
            QVERIFY(!com.CommandMode());
    }

    void silentInstrumentLeavesCommandModeAnyway()
    {
        START_SIMULATOR(sim, {"--fault", "silent"});
        TksMeterCom com;
        QVERIFY(openLink(com));
        // The product's five attempts, each cut to four poll rounds.
        TksMeterComTimings timings;
        // Four poll rounds per attempt keep the five-attempt run short enough to time.
        timings.commandModeRounds = 4;
        com.setTimings(timings);
        // A time-out of 0 makes SetCommandMode() try once; its elapsed time is the base that the
        // second run is measured against.
        com.setTimeout(0);
        QElapsedTimer once;
        once.start();
        com.SetCommandMode(true);
        const qint64 oneAttempt = once.elapsed();
        QVERIFY(!com.CommandMode());

        com.setTimeout(TksMeterCom::kDefaultTimeout);
        QElapsedTimer five;
        five.start();
        // With the default time-out the same call makes five attempts: these must take at least
        // 180 ms, and the single try must take under half of that.
        com.SetCommandMode(true);
        // Five attempts of four poll rounds each against one.
        QVERIFY2(five.elapsed() >= 180, qPrintable(QString::number(five.elapsed())));
        QVERIFY2(oneAttempt < five.elapsed() / 2, qPrintable(QString::number(oneAttempt)));
        // Leaving command mode on a link that never reached it keeps the flag off.
        com.SetCommandMode(false);
        QVERIFY(!com.CommandMode());
    }

    // A link that was never opened refuses identification, and a port with no device fails to open
    // and leaves nothing connected or identified.
    void closedPortIsNotTouched()
    {
        TksMeterCom com;
        QVERIFY(!com.ConnectToMeter());
        com.setPort(999); // no device behind it
        QVERIFY(!com.Open());
        QVERIFY(!com.Connected());
        QVERIFY(!com.ConnectToMeter());
    }

    void screenAndVectors()
    {
        START_SIMULATOR(sim, {"--screen", "14", "--speed", "50"});
        TksMeterCom com;
        LineCollector listener(com);
        QVERIFY(openLink(com));
        QVERIFY(com.ConnectToMeter());

        qint32 screen = 0;
        // The screen number starts at the simulator's 14, then takes 0x1234, a value wider than
        // one byte, and reads it back.
        QVERIFY(com.GetScreenNo(screen));
        QCOMPARE(screen, 14);
        QVERIFY(com.SetScreenNo(0x1234));
        QVERIFY(com.GetScreenNo(screen));
        QCOMPARE(screen, 0x1234);
        // 65536 is one beyond sixteen bits, and both SetScreenNo() and CallVector() refuse it.
        QVERIFY(!com.SetScreenNo(65536));
        QVERIFY(!com.CallVector(65536));
        QVERIFY(com.SetRTC());

        // Logging: data lines reach the listener whole, line end included, and
        // vector 13 marks them as paused.
        QVERIFY(com.StartLogging(0x40000));
        // Waits up to five seconds for two lines to arrive on the link's thread.
        QTRY_VERIFY_WITH_TIMEOUT(listener.lines().size() >= 2, 5000);
        // The start's "OK" stays in the buffer until the next purge and precedes the
        // first data line; the line parser skips anything before "L".
        const QString first = listener.lines().first();
        QVERIFY2(first.startsWith(QLatin1String("OK\r\nL;10:00:00:00;")) && first.endsWith(QLatin1String(";\r\n")),
                 qPrintable(first));
        QVERIFY2(listener.lines().at(1).startsWith(QLatin1String("L;10:00:01:00;")),
                 qPrintable(listener.lines().at(1)));
        // While lines arrive the vector goes without a purge, as the logging worker
        // sends it; a plain CallVector could take a data line for its reply.
        QVERIFY(com.CallVectorWhileListening(13));
        // Cleared so that the check below sees only lines sent after the vector.
        listener.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!listener.lines().isEmpty(), 5000);
        // A paused data line carries 01 in the last timecode field, for example "L;10:00:05:01;".
        static const QRegularExpression paused(QStringLiteral("L;\\d\\d:\\d\\d:\\d\\d:01;"));
        QVERIFY2(listener.lines().constLast().contains(paused), qPrintable(listener.lines().constLast()));
        // The stop command must be accepted while data lines are still arriving.
        QVERIFY(com.SendCMD(QStringLiteral("@ATLogStop"), true));
    }

    void textCommandInstrumentStartsWithItsInitLine()
    {
        // Hardware id 0 with this USB serial gives the older series, type 14, which is driven by
        // text commands.
        START_SIMULATOR(sim, {"--hwid", "0", "--usb-serial", "000B3C000042", "--speed", "50"});
        TksMeterCom com;
        LineCollector listener(com);
        QVERIFY(openLink(com));
        QVERIFY(com.ConnectToMeter());
        QCOMPARE(com.ksMeterInfo().TypeNo, 14);
        // Out of command mode, the instrument's own lines reach the listener.
        com.SetCommandMode(false);

        QString reply;
        // This overload returns the reply through the QString; here it is "OK\r\n".
        QVERIFY(com.SendCMD(QStringLiteral(".SP15,18"), reply));
        QCOMPARE(reply, QStringLiteral("OK\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(listener.lines().size() >= 2, 5000);
        // The reply stays in the receive buffer until the next purge, so the first
        // text the listener gets carries it in front of the initialization line.
        QCOMPARE(listener.lines().first(), QStringLiteral("OK\r\nI;0;1;1;0;3;-70;30;5;0;1;\r\n"));
        QVERIFY(listener.lines().at(1).startsWith(QLatin1String("L;10:00:00:00;")));

        // After this second command and a 200 ms pause, clearing and waiting another 200 ms must
        // bring no line, which shows the stream has stopped.
        com.SendCMD(QStringLiteral(".SP15,19"));
        QTest::qWait(200);
        listener.clear();
        QTest::qWait(200);
        QVERIFY(listener.lines().isEmpty());
    }

    // clang-format off
    void memoryMapAndLoudnessConfiguration_data()
    {
        QTest::addColumn<QString>("hwid");
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("alternative");
        // The row names give the record the loudness setup comes from: hardware id and package
        // together pick record 6 or record 5, and alternative marks record 6.
        QTest::newRow("type 3, package 15: record 6") << "222" << "15" << true;
        QTest::newRow("type 4, package 14: record 6") << "0xD3" << "14" << true;
        QTest::newRow("type 3, package 16: record 5") << "222" << "16" << false;
        QTest::newRow("type 2, package 15: record 5") << "221" << "15" << false;
    }
    // clang-format on
    void memoryMapAndLoudnessConfiguration()
    {
        QFETCH(QString, hwid);
        QFETCH(QString, package);
        QFETCH(bool, alternative);
        // Preset 2 is in use, and the display record's Active field is 0, as checked below.
        START_SIMULATOR(sim, {"--hwid", hwid, "--package", package, "--preset", "2", "--display-active", "0"});
        TksMeterCom com;
        QVERIFY(openLink(com));
        QVERIFY(com.ConnectToMeter());
        TInstrumentMemory memory(&com);
        // Releasing preset memory that was never read succeeds.
        QVERIFY(memory.DeAllocatePresetMemory());
        QVERIFY(memory.ReadMainMemoryPool());
        // The main pool sits at 0x10000 with 33 descriptors, and four global arrays are found.
        QCOMPARE(memory.MainPoolAddress(), 0x10000);
        QCOMPARE(memory.MainMemoryPool().size(), 33);
        QCOMPARE(memory.GlobalMemoryArrays().size(), 4);
        QVERIFY(memory.ReadScreenInfo());
        QCOMPARE(memory.DisplayRec().Active, 0);
        QCOMPARE(memory.DisplayRec().XSize, 320);
        QVERIFY(memory.SPIReadPreset());

        // Presets with 7, 8 and 9 sub-records each get flash data for all of theirs.
        QCOMPARE(memory.Presets().size(), size_t(6));
        // Preset p has 7 + p % 3 sub-records, so presets 0 to 5 hold 7, 8, 9, 7, 8 and 9, each
        // with 100 bytes of flash data.
        for (size_t p = 0; p < memory.Presets().size(); ++p) {
            QCOMPARE(memory.Presets()[p].size(), size_t(7 + p % 3));
            for (const auto &subRecord : memory.Presets()[p])
                QCOMPARE(subRecord->Data.size(), 100);
        }
        // The preset names region begins with the first name, "Preset 1".
        QCOMPARE(memory.GlobalPresetData().PresetNames->Data.left(8), QByteArray("Preset 1"));

        TLoudnessSetup setup;
        // nUnknown is set beforehand and checked afterwards, showing that GetLoudnessConfig()
        // leaves that field alone.
        setup.nUnknown = 5;
        QVERIFY(memory.GetLoudnessConfig(setup));
        QVERIFY(setup.bValid);
        QCOMPARE(setup.nUnknown, 5);
        // The two value sets differ in every field, so reading the wrong record fails at least one
        // check.
        if (alternative) {
            QCOMPARE(setup.iPeakMode, 1);
            QCOMPARE(setup.iCapture, 2);
            QCOMPARE(setup.iScaleMode, 2);
            QCOMPARE(setup.iReference, 0);
            QCOMPARE(setup.iSlidingWindow, 3);
            QCOMPARE(setup.fGateLevel, -8.0);
            QCOMPARE(setup.fReferenceLevel, -18.2);
            QCOMPARE(setup.fMeterPeakLevel, -2.0);
            QCOMPARE(setup.fMeterPeakBarLevel, -0.5);
            QCOMPARE(setup.iFilter, 2);
            QCOMPARE(setup.iGateMode, 1);
        } else {
            QCOMPARE(setup.iPeakMode, 0);
            QCOMPARE(setup.iCapture, 0);
            QCOMPARE(setup.iScaleMode, 1);
            QCOMPARE(setup.iReference, 1);
            QCOMPARE(setup.iSlidingWindow, 2);
            QCOMPARE(setup.fGateLevel, -10.0);
            QCOMPARE(setup.fReferenceLevel, -23.2);
            QCOMPARE(setup.fMeterPeakLevel, -1.0);
            QCOMPARE(setup.fMeterPeakBarLevel, 0.0);
            QCOMPARE(setup.iFilter, 1);
            QCOMPARE(setup.iGateMode, 0);
        }

        // The logging data address read from memory is 0x40000, the address that StartLogging() is
        // given in the screen test.
        QVERIFY(memory.InitLogging());
        QCOMPARE(memory.LoggingDataAddress(), 0x40000u);
    }

    // Only presets 0 to 10 exist, so a preset in use of 11 makes GetLoudnessConfig() fail and
    // clear a bValid that was set beforehand.
    void presetBeyondTenIsRefused()
    {
        START_SIMULATOR(sim, {"--preset", "11"});
        TksMeterCom com;
        QVERIFY(openLink(com));
        QVERIFY(com.ConnectToMeter());
        TInstrumentMemory memory(&com);
        QVERIFY(memory.ReadMainMemoryPool());
        QVERIFY(memory.SPIReadPreset());
        TLoudnessSetup setup;
        setup.bValid = true;
        QVERIFY(!memory.GetLoudnessConfig(setup));
        QVERIFY(!setup.bValid);
    }

    void shortMemoryRead()
    {
        // On a short read the QByteArray overload reports a count but stores no bytes, and the
        // buffer overload returns 0. The memory reader then fails, keeps no pool and cannot find
        // the logging address.
        START_SIMULATOR(sim, {"--fault", "short-read"});
        TksMeterCom com;
        QVERIFY(openLink(com));
        QVERIFY(com.ConnectToMeter());

        QByteArray stream;
        QCOMPARE(com.SPI1ReadRam(0x10000, 128, stream), 64 - 4);
        QVERIFY(stream.isEmpty());
        char buffer[128] = {};
        QCOMPARE(com.SPI1ReadRam(0x10000, 128, buffer), qint64(0));

        TInstrumentMemory memory(&com);
        QVERIFY(!memory.ReadMainMemoryPool());
        QVERIFY(memory.MainMemoryPool().isEmpty());
        QVERIFY(!memory.InitLogging());
    }

    void memoryReadWithoutItsTrailerStoresNothing()
    {
        // With a wrong trailer both overloads return -1 and the stream stays empty, so the pool
        // read fails.
        START_SIMULATOR(sim, {"--fault", "bad-trailer"});
        TksMeterCom com;
        QVERIFY(openLink(com));
        QVERIFY(com.ConnectToMeter());
        QByteArray stream;
        QCOMPARE(com.SPI1ReadRam(0x10000, 128, stream), -1);
        QVERIFY(stream.isEmpty());
        char buffer[128] = {};
        QCOMPARE(com.SPI1ReadRam(0x10000, 128, buffer), qint64(-1));
        TInstrumentMemory memory(&com);
        QVERIFY(!memory.ReadMainMemoryPool());
    }

    // One read of the memory map fails (a wrong trailer, or half the bytes): what
    // depends on it fails too, and nothing built from the bytes that did not come is
    // taken as valid.
    // clang-format off
    void oneFailedReadFailsWhatDependsOnIt_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("poolRead");
        QTest::addColumn<bool>("loggingAddress");
        QTest::addColumn<bool>("configuration");
        // Each row damages the read at one address; a failed pool read fails everything that comes
        // after it.
        QTest::newRow("main memory pool") << "0x10000" << "bad-trailer" << false << false << false;
        // Damaged data pointers lose only the logging address, and the configuration still reads.
        QTest::newRow("data pointers") << "0x11800" << "bad-trailer" << true << false << true;
        // Damaged global arrays or power-up reads keep the logging address but lose the
        // configuration.
        QTest::newRow("global arrays") << "0x10400" << "bad-trailer" << true << true << false;
        QTest::newRow("power-up, wrong trailer") << "0x11000" << "bad-trailer" << true << true << false;
        QTest::newRow("power-up, short") << "0x11000" << "short-read" << true << true << false;
        // A damaged sub-record table for preset 0 empties that preset only, and preset 2's
        // configuration still reads.
        QTest::newRow("preset 0's sub-record table") << "0x12000" << "bad-trailer" << true << true << true;
    }
    // clang-format on

    void oneFailedReadFailsWhatDependsOnIt()
    {
        QFETCH(QString, address);
        QFETCH(QString, fault);
        QFETCH(bool, poolRead);
        QFETCH(bool, loggingAddress);
        QFETCH(bool, configuration);
        START_SIMULATOR(sim, {"--fault", fault, "--fault-address", address});
        TksMeterCom com;
        QVERIFY(openLink(com));
        QVERIFY(com.ConnectToMeter());
        TInstrumentMemory memory(&com);
        QCOMPARE(memory.ReadMainMemoryPool(), poolRead);
        // InitLogging() is called whether or not the pool read succeeded, and its result alone
        // decides whether the address is checked.
        const bool initialised = memory.InitLogging();
        QCOMPARE(initialised, loggingAddress);
        if (initialised)
            QCOMPARE(memory.LoggingDataAddress(), 0x40000u);
        // SPIReadPreset() reports success in every row, even after a failed read.
        QVERIFY(memory.SPIReadPreset());
        TLoudnessSetup setup;
        QCOMPARE(memory.GetLoudnessConfig(setup), configuration);
        QCOMPARE(setup.bValid, configuration);
        if (configuration) // sub-record 6 of the preset in use, 2, from the one flash read
            QCOMPARE(setup.fReferenceLevel, -18.2);
        // Preset 0 keeps no sub-records built from the table that did not arrive.
        if (address == QLatin1String("0x12000"))
            QVERIFY(memory.Presets().at(0).empty());
    }

    // A four-byte read returns exactly four bytes: the big-endian pointer 00010000, which is the
    // 0x10000 main pool address seen above.
    void memoryReadOfExactLength()
    {
        START_SIMULATOR(sim, {});
        TksMeterCom com;
        QVERIFY(openLink(com));
        QVERIFY(com.ConnectToMeter());
        QByteArray stream;
        QCOMPARE(com.SPI1ReadRam(0x1C480, 4, stream), 4);
        QCOMPARE(stream.toHex(), QByteArray("00010000"));
        char pointer[4] = {};
        QCOMPARE(com.SPI1ReadRam(0x1C480, 4, pointer), qint64(4));
        QCOMPARE(QByteArray(pointer, 4).toHex(), QByteArray("00010000"));
    }
};

QTEST_GUILESS_MAIN(TestKsMeterCom)
#include "tst_ksmetercom.moc"

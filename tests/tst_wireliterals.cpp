// The memory map and the status reply pinned to bytes written out by hand at their
// documented addresses and positions. The instrument simulator is built on the same
// codecs as the program, so the two agreeing proves nothing about the layout itself:
// a slot, record or byte moved in the codec moves in the simulator too. Here the
// program's memory-map walk reads a literal image, and the simulator's memory and
// status reply are compared with literal bytes.

#include "InstrumentSimulator.h"
#include "SimulatedMemory.h"
#include "instrument/InstrumentMemory.h"
#include "instrument/ksMeterCOM.h"

#include <QMap>
#include <QTest>

#include <cstring>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Instrument memory as a few runs of bytes at their addresses; every other byte reads
// as 0, and every read is answered in full.
class ImageMeter : public TksMeterCom
{
public:
    void put(quint32 address, const QByteArray &bytes) { m_runs.insert(address, bytes); }

    qint32 SPI1ReadRam(quint32 address, quint32 count, QByteArray &stream) override
    {
        stream = read(address, count);
        return static_cast<qint32>(count);
    }
    qint64 SPI1ReadRam(quint32 address, quint32 count, char *buffer) override
    {
        std::memcpy(buffer, read(address, count).constData(), count);
        return count;
    }

private:
    QByteArray read(quint32 address, quint32 count) const
    {
        QByteArray out(static_cast<qsizetype>(count), '\0');
        for (auto it = m_runs.cbegin(); it != m_runs.cend(); ++it) {
            for (qsizetype i = 0; i < it.value().size(); ++i) {
                const quint64 at = quint64(it.key()) + i;
                if (at >= address && at < quint64(address) + count)
                    out[static_cast<qsizetype>(at - address)] = it.value().at(i);
            }
        }
        return out;
    }

    QMap<quint32, QByteArray> m_runs;
};

} // namespace

class TestWireLiterals : public QObject
{
    Q_OBJECT

private slots:
    void memoryImageReadsAsWritten()
    {
        ImageMeter meter;
        // The main memory pool lies at 0x00010000; slot s is the 20 bytes at 0x00010000 + 20 s.
        meter.put(0x0001C480, hex("00010000"));
        // Slot 7, the preset names: two names of 16 bytes, in flash at 0x00200000.
        meter.put(0x0001008C, hex("00011600 0010 0002 0000 00200000 0010 0002 0000"));
        // Slot 10, the preset directory: two entries of 8 bytes at 0x00011300.
        meter.put(0x000100C8, hex("00011300 0008 0002 0000 00000000 0000 0000 0000"));
        // Slot 23, the global arrays: two descriptors at 0x00010400.
        meter.put(0x000101CC, hex("00010400 0014 0002 0000 00000000 0000 0000 0000"));
        // Slot 31, the data pointers: two entries of 8 bytes at 0x00011800.
        meter.put(0x0001026C, hex("00011800 0008 0002 0000 00000000 0000 0000 0000"));

        // Global array 1, the power-up configuration: 32 bytes at 0x00011000.
        meter.put(0x00010414, hex("00011000 0020 0001 0000 00000000 0000 0000 0000"));
        // Its byte 14 names preset 1; the bytes either side name presets that do not exist.
        meter.put(0x0001100D, hex("07 01 09"));

        // The directory: each preset's table of six 20-byte sub-record descriptors.
        meter.put(0x00011300, hex("00012000 0014 0006  00012100 0014 0006"));
        // Sub-record 5 of each (100 bytes into its table): the loudness record, 96 bytes in flash.
        meter.put(0x00012064, hex("00000000 0000 0000 0000 00201000 0060 0001 0000"));
        meter.put(0x00012164, hex("00000000 0000 0000 0000 00202000 0060 0001 0000"));

        // Flash: the preset names, then bytes 83 to 93 of each loudness record with a
        // byte either side that is not part of the configuration.
        meter.put(0x00200000, QByteArray("Studio A News   Late Show Mix   "));
        meter.put(0x00201052, hex("EE  00 00 01 00 02 64 E6 0A 00 01 00  EE"));
        meter.put(0x00202052, hex("EE  01 02 02 01 03 5A DC 14 05 02 01  EE"));

        // Data pointer 0 the display record, 1 the logging buffer.
        meter.put(0x00011800, hex("00011900 0016 0001  00040000 0020 0100"));
        meter.put(0x00011900, hex("0000 0000 0140 00F0 0001 0000000000000000 00500000"));

        TInstrumentMemory memory(&meter);
        QVERIFY(memory.ReadMainMemoryPool());
        QCOMPARE(memory.MainPoolAddress(), 0x00010000);
        QVERIFY(memory.ReadScreenInfo());
        QCOMPARE(memory.DisplayRec(), (TDisplayRecord{0, 0, 320, 240, 1, 0x00500000}));
        QVERIFY(memory.SPIReadPreset());
        QCOMPARE(memory.GlobalPresetData().PresetNames->Data, QByteArray("Studio A News   Late Show Mix   "));

        // Preset 1's record: True Peak, Manual Start, LKFS, 1000 Hz, 30 seconds, gate
        // 90 (-9.0), reference 220 (-22.0), meter peak 20 (-2.0), peak bar 5 (-0.5),
        // LEQM, Floating.
        TLoudnessSetup setup;
        QVERIFY(memory.GetLoudnessConfig(setup));
        QVERIFY(setup.bValid);
        QCOMPARE(setup.iPeakMode, 1);
        QCOMPARE(setup.iCapture, 2);
        QCOMPARE(setup.iScaleMode, 2);
        QCOMPARE(setup.iReference, 1);
        QCOMPARE(setup.iSlidingWindow, 3);
        QCOMPARE(setup.fGateLevel, -9.0);
        QCOMPARE(setup.fReferenceLevel, -22.0);
        QCOMPARE(setup.fMeterPeakLevel, -2.0);
        QCOMPARE(setup.fMeterPeakBarLevel, -0.5);
        QCOMPARE(setup.iFilter, 2);
        QCOMPARE(setup.iGateMode, 1);

        QVERIFY(memory.InitLogging());
        QCOMPARE(memory.LoggingDataAddress(), 0x00040000u);
    }

    // The simulator's default memory (preset 2 in use, screen 1) at the same places.
    // clang-format off
    void simulatorMemoryAtDocumentedAddresses_data()
    {
        QTest::addColumn<quint32>("address");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("pool address") << 0x0001C480u << hex("00010000");
        QTest::newRow("screen number") << 0x0001C496u << hex("0001");
        QTest::newRow("slot 7, preset names") << 0x0001008Cu << hex("00011600 0010 0008 A5A5 00200000 0010 0008 5A5A");
        QTest::newRow("slot 10, preset directory") << 0x000100C8u << hex("00011300 0008 0006 A5A5 00000000 0000 0000 5A5A");
        QTest::newRow("slot 23, global arrays") << 0x000101CCu << hex("00010400 0014 0004 A5A5 00000000 0000 0000 5A5A");
        QTest::newRow("slot 31, data pointers") << 0x0001026Cu << hex("00011800 0008 0002 A5A5 00000000 0000 0000 5A5A");
        QTest::newRow("global array 1, power-up") << 0x00010414u << hex("00011000 0020 0001 A5A5 00000000 0000 0000 5A5A");
        QTest::newRow("power-up byte 14, preset in use") << 0x0001100Eu << hex("02");
        QTest::newRow("first preset name") << 0x00200000u << QByteArray("Preset 1        ");
        QTest::newRow("directory entry 2") << 0x00011310u << hex("00012200 0014 0009");
        QTest::newRow("preset 2, sub-record 5") << 0x00012264u << hex("00022500 0000 0000 A5A5 00203500 0064 0001 5A5A");
        QTest::newRow("preset 2, loudness bytes 83 to 93") << 0x00203553u << hex("00 00 01 01 02 64 E8 0A 00 01 00");
        QTest::newRow("data pointer 1, logging buffer") << 0x00011808u << hex("00040000 0020 0100");
    }
    // clang-format on
    void simulatorMemoryAtDocumentedAddresses()
    {
        QFETCH(quint32, address);
        QFETCH(QByteArray, bytes);
        const SimulatedMemory memory{SimulatorConfig{}};
        QCOMPARE(memory.read(address, static_cast<quint32>(bytes.size())).toHex(' '), bytes.toHex(' '));
    }

    void simulatorStatusReply()
    {
        InstrumentSimulator simulator{SimulatorConfig{}};
        QByteArray sent;
        simulator.setSink([&sent](const QByteArray &bytes) { sent += bytes; });
        simulator.receive("@AT+++\r");
        QCOMPARE(sent, QByteArray("OK\r\n"));
        sent.clear();
        simulator.receive("@ATSTAT\r");
        // N 32; system mode 1; boot loader 1.2, program 3; watchdog 0; USB state 4;
        // RS232 valid; "B02"; firmware 2.17, program 7; "VX0000012345"; serial 1234;
        // HWID 0xDE; FPGA 9; checksum 0x11 (bytes 0 to 30 sum to 1348, 0x44 modulo
        // 256, xor 0x55); CR LF.
        const QByteArray expected = hex(
            "20 01 01 02 03 00 04 01 00 42 30 32 02 11 07"
            "56 58 30 30 30 30 30 31 32 33 34 35 04 D2 DE 09 11 0D 0A");
        QCOMPARE(sent.toHex(' '), expected.toHex(' '));
    }
};

QTEST_GUILESS_MAIN(TestWireLiterals)
#include "tst_wireliterals.moc"

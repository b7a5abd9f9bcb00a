// The memory-map walk over a memory whose counts and sizes are damaged. The walk must
// stay within a few reads of sensible length, keep only the presets that can be
// chosen, and not copy the flash once for every sub-record that claims all of it.

#include "instrument/InstrumentMemory.h"
#include "instrument/ksMeterCOM.h"

#include <QMap>
#include <QTest>

#include <cstring>

namespace {

class ErasedMeter : public TksMeterCom
{
public:
    int reads = 0;
    quint64 largestRead = 0;

    qint32 SPI1ReadRam(quint32, quint32 count, QByteArray &stream) override
    {
        if (!serve(count))
            return 0;
        stream = QByteArray(static_cast<qsizetype>(count), char(0xFF));
        return static_cast<qint32>(count);
    }
    qint64 SPI1ReadRam(quint32, quint32 count, char *buffer) override
    {
        if (!serve(count))
            return 0;
        std::memset(buffer, 0xFF, count);
        return count;
    }

private:
    bool serve(quint32 count)
    {
        ++reads;
        largestRead = std::max<quint64>(largestRead, count);
        // A real link would wait for its read time-out on a read this long.
        return count <= (1u << 20);
    }
};

// A memory of a few regions, each served from its start address; anything else reads
// as zeros.
class MappedMeter : public TksMeterCom
{
public:
    QMap<quint32, QByteArray> regions;

    qint32 SPI1ReadRam(quint32 address, quint32 count, QByteArray &stream) override
    {
        stream = regions.value(address).leftJustified(static_cast<qsizetype>(count), '\0', true);
        return static_cast<qint32>(count);
    }
    qint64 SPI1ReadRam(quint32 address, quint32 count, char *buffer) override
    {
        QByteArray stream;
        SPI1ReadRam(address, count, stream);
        std::memcpy(buffer, stream.constData(), count);
        return count;
    }
};

QByteArray bigEndian(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

} // namespace

class TestInstrumentMemory : public QObject
{
    Q_OBJECT

private slots:
    void damagedCountsKeepTheWalkBounded()
    {
        ErasedMeter meter;
        TInstrumentMemory memory(&meter);
        QVERIFY(memory.ReadMainMemoryPool());
        QVERIFY(memory.ReadScreenInfo());
        QVERIFY(memory.SPIReadPreset());
        TLoudnessSetup setup;
        QVERIFY(!memory.GetLoudnessConfig(setup));

        QVERIFY2(meter.reads < 40, qPrintable(QString::number(meter.reads)));
        QVERIFY(meter.largestRead <= 0xFFFFull * 128); // the largest block count
        QCOMPARE(memory.Presets().size(), size_t(11)); // presets 0 to 10
        for (const auto &preset : memory.Presets())
            QVERIFY(preset.size() <= 65535);
    }

    // Eleven presets of a hundred sub-records, every one claiming the same 64 KiB of flash.
    void overlappingSubRecordsDoNotMultiplyTheFlash()
    {
        MappedMeter meter;
        meter.regions[0x1C480] = bigEndian(0x10000, 4);
        // 33 descriptors of 20 bytes; slot 10 is the preset directory.
        QByteArray pool(660, '\0');
        pool.replace(200, 8, bigEndian(0x20000, 4) + bigEndian(8, 2) + bigEndian(11, 2));
        meter.regions[0x10000] = pool;
        QByteArray directory;
        for (int preset = 0; preset < 11; ++preset)
            directory += bigEndian(0x30000, 4) + bigEndian(20, 2) + bigEndian(100, 2);
        meter.regions[0x20000] = directory;
        QByteArray subRecords;
        for (int i = 0; i < 100; ++i)
            subRecords += QByteArray(10, '\0') + bigEndian(0x100000, 4) + bigEndian(1024, 2) + bigEndian(64, 2)
                          + QByteArray(2, '\0');
        meter.regions[0x30000] = subRecords;

        TInstrumentMemory memory(&meter);
        QVERIFY(memory.ReadMainMemoryPool());
        QVERIFY(memory.SPIReadPreset());
        QCOMPARE(memory.Presets().size(), size_t(11));
        qint64 copied = 0;
        for (const auto &preset : memory.Presets()) {
            QCOMPARE(preset.size(), size_t(100));
            for (const auto &subRecord : preset)
                copied += subRecord->Data.size();
        }
        // The first sub-records get their data; the copies stop at four times the flash
        // read, which spans from address 0 (the empty name regions) to the sub-records' end.
        QCOMPARE(memory.Presets()[0][0]->Data.size(), 65536);
        const qint64 flashRead = 0x100000 + 65536;
        QVERIFY2(copied <= 4 * flashRead, qPrintable(QString::number(copied)));
    }
};

QTEST_GUILESS_MAIN(TestInstrumentMemory)
#include "tst_instrumentmemory.moc"

// The memory-map walk over a memory whose counts and sizes are damaged: erased memory
// reads 0xFF everywhere, so every table claims 65535 entries of 65535 bytes. The walk
// must stay within a few reads of sensible length and keep only the presets that can
// be chosen.

#include "instrument/InstrumentMemory.h"
#include "instrument/MemoryMapCodec.h"
#include "instrument/ksMeterCOM.h"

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
        QVERIFY(meter.largestRead <= 0xFFFFull * MemoryMapCodec::kBlockBytes);
        QCOMPARE(memory.Presets().size(), size_t(MemoryMapCodec::kHighestPresetNo + 1));
        for (const auto &preset : memory.Presets())
            QVERIFY(preset.size() <= 65535);
    }
};

QTEST_GUILESS_MAIN(TestInstrumentMemory)
#include "tst_instrumentmemory.moc"

// The memory-map walk of the logging worker (main pool, global arrays, screen,
// presets, loudness configuration, logging pointer) over a simulated instrument
// memory that the input fills: every pointer, count and size the walk meets comes
// from the fuzzer. The walk must stay bounded: no read larger than the link ever
// makes, a bounded number of reads, and no unbounded allocation.

#include "instrument/InstrumentMemory.h"
#include "instrument/MemoryMapCodec.h"
#include "instrument/ksMeterCOM.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Largest read the link makes: 65535 blocks of 128 bytes.
constexpr quint64 kLargestRead = 0xFFFFull * MemoryMapCodec::kBlockBytes;
// Reads above this fail as a cut-short reply would; the walk must cope either way.
constexpr quint32 kServedRead = 1u << 16;
constexpr int kMostReads = 64;

// Every address maps into the image, repeating it, so any pointer lands on input bytes.
class SimulatedMeter : public TksMeterCom
{
public:
    void load(const QByteArray &image, quint32 failMask)
    {
        m_image = image;
        m_failMask = failMask;
        m_reads = 0;
    }

    qint32 SPI1ReadRam(quint32 address, quint32 count, QByteArray &stream) override
    {
        QByteArray data;
        if (!serve(address, count, data))
            return 0;
        stream = data;
        return static_cast<qint32>(count);
    }

    qint64 SPI1ReadRam(quint32 address, quint32 count, char *buffer) override
    {
        QByteArray data;
        if (!serve(address, count, data))
            return 0;
        std::memcpy(buffer, data.constData(), count);
        return count;
    }

private:
    bool serve(quint32 address, quint32 count, QByteArray &data)
    {
        require(count <= kLargestRead);
        require(++m_reads <= kMostReads);
        const bool fail = m_reads <= 32 && (m_failMask >> (m_reads - 1) & 1);
        if (fail || count > kServedRead || m_image.isEmpty())
            return false;
        const qsizetype start = static_cast<qsizetype>(address % static_cast<quint64>(m_image.size()));
        const QByteArray rotated = m_image.mid(start) + m_image.left(start);
        data = rotated.repeated(static_cast<qsizetype>(count / rotated.size() + 1)).left(count);
        return true;
    }

    QByteArray m_image;
    quint32 m_failMask = 0;
    int m_reads = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_memory_walk";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static SimulatedMeter meter;

    if (size < 4)
        return 0;
    quint32 failMask = 0;
    std::memcpy(&failMask, data, sizeof failMask);
    meter.load(QByteArray(reinterpret_cast<const char *>(data + 4), static_cast<qsizetype>(size - 4)), failMask);

    TInstrumentMemory memory(&meter);
    memory.DeAllocatePresetMemory();
    memory.ReadMainMemoryPool();
    memory.ReadScreenInfo();
    memory.SPIReadPreset();
    TLoudnessSetup setup;
    memory.GetLoudnessConfig(setup);
    memory.InitLogging();

    require(memory.Presets().size() <= static_cast<size_t>(MemoryMapCodec::kHighestPresetNo) + 1);
    return 0;
}

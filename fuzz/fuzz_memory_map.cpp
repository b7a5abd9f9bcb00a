// The memory map decoders over arbitrary instrument memory: region descriptor
// tables, data pointers, the display record and a preset's loudness bytes.

#include "instrument/MemoryMapCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes pick an offset, as an entry number times an entry size would.
    const qint64 offset = static_cast<qint64>(data[0] << 8 | data[1]) - 0x100;
    const QByteArray memory(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));

    const int count = static_cast<int>(memory.size() / MemoryMapCodec::kRegionDescriptorBytes) + 1;
    MemoryMapCodec::decodeRegionTable(memory, count);
    MemoryMapCodec::decodeRegionDescriptor(memory, offset);
    const TDataPtr ptr = MemoryMapCodec::decodeDataPtr(memory, offset);
    MemoryMapCodec::blockReadLength(static_cast<quint64>(ptr.iEntrySize) * ptr.iEntryCount);
    MemoryMapCodec::decodeDisplayRecord(memory);
    const TLoudnessSetup setup = MemoryMapCodec::decodeLoudnessSetup(memory);
    if (setup.bValid != (memory.size() > MemoryMapCodec::kLoudnessLastByte))
        __builtin_trap();
    if (setup.fGateLevel > 0.0 || setup.fGateLevel < -25.5)
        __builtin_trap();
    return 0;
}

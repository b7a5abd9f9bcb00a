/*
 * Decodes the fixed layouts of instrument memory into the region, data-pointer, display and
 * loudness records. Every decoder reads only through readU8, readU16 and readU32. These check
 * bounds with inside, so a short read yields zeroed fields instead of an out-of-range access.
 * Wider values are built from narrower reads, high byte first.
 */
#include "instrument/MemoryMapCodec.h"

namespace MemoryMapCodec {

namespace {

bool inside(const QByteArray &data, qint64 offset, qint64 length)
{
    // Comparing offset with size - length, instead of adding offset and length, keeps a large
    // offset from overflowing. Checking length first keeps the subtraction from going negative.
    // With 10 bytes, offset 8 and length 4, the test is 8 <= 6, which is false.
    return offset >= 0 && length <= data.size() && offset <= data.size() - length;
}

double negativeTenths(quint8 value)
{
    // 0 stays 0, not a negative zero that would print as "-0".
    return value == 0 ? 0.0 : -static_cast<double>(value) / 10.0;
}

} // namespace

quint8 readU8(const QByteArray &data, qint64 offset)
{
    // Casting the char to quint8 keeps a byte such as 0xFF at 255 instead of letting it
    // sign-extend to -1.
    return inside(data, offset, 1) ? static_cast<quint8>(data.at(offset)) : 0;
}

quint16 readU16(const QByteArray &data, qint64 offset)
{
    // Both bytes are checked together, so a value that only half lies inside the data gives 0
    // rather than its high byte alone; bytes 0x12 0x34 give 0x1234.
    if (!inside(data, offset, 2))
        return 0;
    return static_cast<quint16>(readU8(data, offset) << 8 | readU8(data, offset + 1));
}

quint32 readU32(const QByteArray &data, qint64 offset)
{
    if (!inside(data, offset, 4))
        return 0;
    // The high half is widened to quint32 before the shift. A quint16 would otherwise promote to
    // int, and a value such as 0x8000 shifted by 16 would overflow it.
    return static_cast<quint32>(readU16(data, offset)) << 16 | readU16(data, offset + 2);
}

std::optional<quint32> blockReadLength(quint64 length)
{
    // Rounds up to whole blocks: 0 gives 0, 1 and 128 give 128, 129 gives 256. The largest
    // accepted count, 65535 blocks, asks for 8388480 bytes, which fits the quint32.
    const quint64 blocks = (length + kBlockBytes - 1) / kBlockBytes;
    if (blocks > 0xFFFF)
        return std::nullopt;
    return static_cast<quint32>(blocks * kBlockBytes);
}

TMainMemoryPool decodeRegionDescriptor(const QByteArray &data, qint64 offset)
{
    // A descriptor spans 20 bytes, with fields at offsets 0, 4, 6, 8, 10, 14, 16 and 18.
    TMainMemoryPool region;
    region.RamRecordPtr = readU32(data, offset);
    region.RamRecordSize = readU16(data, offset + 4);
    region.RamRecordCount = readU16(data, offset + 6);
    region.UnknownWord1 = readU16(data, offset + 8);
    region.FlashRecordPtr = readU32(data, offset + 10);
    region.FlashRecordSize = readU16(data, offset + 14);
    region.FlashRecordCount = readU16(data, offset + 16);
    region.UnknownWord2 = readU16(data, offset + 18);
    return region;
}

QList<TMainMemoryPool> decodeRegionTable(const QByteArray &data, int count)
{
    QList<TMainMemoryPool> table;
    // qMax keeps a negative count from reaching reserve; the loop then adds nothing. Descriptor i
    // is read at i * 20, and the product is computed in qint64.
    table.reserve(qMax(count, 0));
    for (int i = 0; i < count; ++i)
        table.append(decodeRegionDescriptor(data, static_cast<qint64>(i) * kRegionDescriptorBytes));
    return table;
}

TDataPtr decodeDataPtr(const QByteArray &data, qint64 offset)
{
    TDataPtr ptr;
    ptr.lRAMPtr = readU32(data, offset);
    ptr.iEntrySize = readU16(data, offset + 4);
    ptr.iEntryCount = readU16(data, offset + 6);
    return ptr;
}

TDisplayRecord decodeDisplayRecord(const QByteArray &data)
{
    TDisplayRecord record;
    record.Xlo = readU16(data, 0);
    record.Ylo = readU16(data, 2);
    record.XSize = readU16(data, 4);
    record.YSize = readU16(data, 6);
    record.Active = readU16(data, 8);
    // Bytes 10 to 17 of the record are not decoded; the address is read from offset 18.
    record.DisplayAddress = readU32(data, 18);
    return record;
}

TLoudnessSetup decodeLoudnessSetup(const QByteArray &subRecord)
{
    TLoudnessSetup setup;
    setup.iPeakMode = readU8(subRecord, 83);
    setup.iCapture = readU8(subRecord, 84);
    setup.iScaleMode = readU8(subRecord, 85);
    setup.iReference = readU8(subRecord, 86);
    setup.iSlidingWindow = readU8(subRecord, 87);
    // A raw 35 becomes -3.5 and a raw 0 stays 0.0.
    setup.fGateLevel = negativeTenths(readU8(subRecord, 88));
    setup.fReferenceLevel = negativeTenths(readU8(subRecord, 89));
    setup.fMeterPeakLevel = negativeTenths(readU8(subRecord, 90));
    setup.fMeterPeakBarLevel = negativeTenths(readU8(subRecord, 91));
    setup.iFilter = readU8(subRecord, 92);
    setup.iGateMode = readU8(subRecord, 93);
    // The record needs at least 94 bytes so that byte 93 exists. A 93-byte record still decodes
    // the other fields, but it is marked invalid.
    setup.bValid = subRecord.size() > kLoudnessLastByte;
    return setup;
}

} // namespace MemoryMapCodec

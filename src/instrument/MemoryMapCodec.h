#pragma once

// The records of the memory map of the memory-mapped instruments and how they are
// decoded from the bytes read. Every number in instrument memory is big-endian; a
// value whose bytes do not all lie inside the data read decodes as 0.

#include "settings/SharedRecords.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

// One region descriptor: where a region lies in RAM and where its copy lies in flash.
struct TMainMemoryPool
{
    quint32 RamRecordPtr = 0;
    quint16 RamRecordSize = 0;
    quint16 RamRecordCount = 0;
    quint32 FlashRecordPtr = 0;
    quint16 FlashRecordSize = 0;
    quint16 FlashRecordCount = 0;
    quint16 UnknownWord1 = 0;
    quint16 UnknownWord2 = 0;
    quint8 CRC = 0; // never filled

    friend bool operator==(const TMainMemoryPool &, const TMainMemoryPool &) = default;
};

// The head of a data pointer table entry (and of a preset directory entry, which
// has the same layout: table address, size of one entry, number of entries).
struct TDataPtr
{
    quint32 lRAMPtr = 0;
    quint16 iEntrySize = 0;
    quint16 iEntryCount = 0;

    friend bool operator==(const TDataPtr &, const TDataPtr &) = default;
};

struct TDisplayRecord
{
    quint16 Xlo = 0;
    quint16 Ylo = 0;
    quint16 XSize = 0;
    quint16 YSize = 0;
    quint16 Active = 0;
    quint32 DisplayAddress = 0;

    friend bool operator==(const TDisplayRecord &, const TDisplayRecord &) = default;
};

namespace MemoryMapCodec {

// Fixed address that holds the address of the main memory pool.
inline constexpr quint32 kMainPoolPointerAddress = 0x1C480;
inline constexpr int kRegionDescriptorBytes = 20;
inline constexpr int kMainPoolSlots = 33;
inline constexpr int kBlockBytes = 128;
// Bytes 83..93 of a preset's loudness sub-record hold its loudness configuration.
inline constexpr int kLoudnessFirstByte = 83;
inline constexpr int kLoudnessLastByte = 93;

// Pool slots this system reads.
inline constexpr int kSlotInputConfig = 3;
inline constexpr int kSlotPANData = 6;
inline constexpr int kSlotPresetNames = 7;
inline constexpr int kSlotPresetDirectory = 10;
inline constexpr int kSlotOutputConfig = 16;
inline constexpr int kSlotGlobalArrays = 23;
inline constexpr int kSlotDataPointers = 31;
// Entry of the global arrays that holds the power-up configuration; its byte 14 is
// the preset in use.
inline constexpr int kGlobalPowerupConfig = 1;
inline constexpr int kPowerupPresetByte = 14;
inline constexpr int kHighestPresetNo = 10;
// Sub-records of a preset that hold its loudness configuration.
inline constexpr int kLoudnessSubRecord = 5;
inline constexpr int kAlternativeLoudnessSubRecord = 6;
// Data pointer table entries.
inline constexpr int kDataPtrDisplay = 0;
inline constexpr int kDataPtrLoudnessLog = 1;

quint8 readU8(const QByteArray &data, qint64 offset);
quint16 readU16(const QByteArray &data, qint64 offset);
quint32 readU32(const QByteArray &data, qint64 offset);

// Length asked for when a region of the given length is read in blocks: whole
// 128-byte blocks. Nothing when the block count does not fit its 16 bits, which
// only a damaged descriptor can ask for.
std::optional<quint32> blockReadLength(quint64 length);

TMainMemoryPool decodeRegionDescriptor(const QByteArray &data, qint64 offset);
// count consecutive descriptors from the start of data.
QList<TMainMemoryPool> decodeRegionTable(const QByteArray &data, int count);
TDataPtr decodeDataPtr(const QByteArray &data, qint64 offset);
TDisplayRecord decodeDisplayRecord(const QByteArray &data);

// The loudness configuration held in a preset's loudness sub-record. Valid only when
// the record holds all of its loudness bytes: a record cut short would otherwise pass
// zeros off as the instrument's configuration.
TLoudnessSetup decodeLoudnessSetup(const QByteArray &subRecord);

} // namespace MemoryMapCodec

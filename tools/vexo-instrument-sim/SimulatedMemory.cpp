/*
 * Builds a fixed set of byte segments keyed by start address, linked by the addresses stored
 * inside them. The pool pointer leads to the main pool of region descriptors, those lead to the
 * configuration areas, the preset directory leads to per-preset descriptor tables and their flash
 * sub-records, and the data pointer table leads to the display record and the logging buffer.
 * read() copies every segment that overlaps the requested range into a zero-filled buffer, so any
 * address range can be read. After construction, setScreen() is the only way to change the
 * contents.
 */
#include "SimulatedMemory.h"

#include "instrument/MemoryMapCodec.h"
#include "instrument/SerialCodec.h"

using SerialCodec::bigEndian16;
using SerialCodec::bigEndian32;

namespace {

constexpr quint32 kPoolAddress = 0x00010000;
constexpr quint32 kGlobalArraysAddress = 0x00010400;
constexpr quint32 kPowerupAddress = 0x00011000;
constexpr quint32 kInputConfigAddress = 0x00011100;
constexpr quint32 kOutputConfigAddress = 0x00011200;
constexpr quint32 kPresetDirectoryAddress = 0x00011300;
constexpr quint32 kDataPointerAddress = 0x00011800;
constexpr quint32 kDisplayAddress = 0x00011900;
constexpr quint32 kSubRecordTables = 0x00012000; // one 0x100 page per preset
constexpr quint32 kSubRecordRam = 0x00020000;    // one 0x1000 page per preset
constexpr quint32 kPresetNamesFlash = 0x00200000;
constexpr quint32 kPANDataFlash = 0x00200400;
constexpr quint32 kSubRecordFlash = 0x00201000; // one 0x1000 page per preset
// Each flash sub-record is 100 bytes inside its own 0x100 slot.
constexpr quint16 kSubRecordBytes = 100;

QByteArray descriptor(quint32 ram, quint16 ramSize, quint16 ramCount, quint32 flash, quint16 flashSize,
                      quint16 flashCount)
{
    // A descriptor is 20 bytes: RAM address, size and count, a fixed 0xA5A5 word, flash address,
    // size and count, and a fixed 0x5A5A word.
    return bigEndian32(ram) + bigEndian16(ramSize) + bigEndian16(ramCount) + bigEndian16(0xA5A5) + bigEndian32(flash)
           + bigEndian16(flashSize) + bigEndian16(flashCount) + bigEndian16(0x5A5A);
}

QByteArray filled(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((seed * 31 + i * 7) & 0xFF);
    return bytes;
}

int subRecordCount(int preset)
{
    // Presets 0 to 5 get 7, 8, 9, 7, 8 and 9 sub-records.
    return 7 + preset % 3;
}

} // namespace

SimulatedMemory::SimulatedMemory(const SimulatorConfig &config)
{
    put(MemoryMapCodec::kMainPoolPointerAddress, bigEndian32(kPoolAddress));
    setScreen(config.screen);

    QByteArray pool(MemoryMapCodec::kMainPoolSlots * MemoryMapCodec::kRegionDescriptorBytes, '\0');
    const auto setSlot = [&pool](int slot, const QByteArray &d) { pool.replace(slot * 20, 20, d); };
    // Every slot first gets its own placeholder region at a 0x100 step; the named slots below
    // overwrite theirs.
    for (int slot = 0; slot < MemoryMapCodec::kMainPoolSlots; ++slot)
        setSlot(slot, descriptor(0x00300000 + slot * 0x100, 16, 1, 0x00400000 + slot * 0x100, 16, 1));
    setSlot(MemoryMapCodec::kSlotInputConfig, descriptor(kInputConfigAddress, 40, 2, 0, 0, 0));
    setSlot(MemoryMapCodec::kSlotPANData, descriptor(0x00011500, 16, 4, kPANDataFlash, 16, 4));
    setSlot(MemoryMapCodec::kSlotPresetNames, descriptor(0x00011600, 16, 8, kPresetNamesFlash, 16, 8));
    setSlot(MemoryMapCodec::kSlotPresetDirectory, descriptor(kPresetDirectoryAddress, 8, kPresetCount, 0, 0, 0));
    setSlot(MemoryMapCodec::kSlotOutputConfig, descriptor(kOutputConfigAddress, 24, 3, 0, 0, 0));
    setSlot(MemoryMapCodec::kSlotGlobalArrays, descriptor(kGlobalArraysAddress, 20, 4, 0, 0, 0));
    setSlot(MemoryMapCodec::kSlotDataPointers, descriptor(kDataPointerAddress, 8, 2, 0, 0, 0));
    put(kPoolAddress, pool);

    QByteArray globals;
    globals += descriptor(0x00011700, 16, 1, 0, 0, 0);
    globals += descriptor(kPowerupAddress, 32, 1, 0, 0, 0);
    globals += descriptor(0x00011740, 8, 2, 0, 0, 0);
    globals += descriptor(0x00011780, 4, 4, 0, 0, 0);
    put(kGlobalArraysAddress, globals);

    QByteArray powerup = filled(32, 1);
    // The preset in use is stored as a single byte.
    powerup[MemoryMapCodec::kPowerupPresetByte] = static_cast<char>(config.presetInUse);
    put(kPowerupAddress, powerup);
    put(kInputConfigAddress, filled(80, 2));
    put(kOutputConfigAddress, filled(72, 3));

    QByteArray names;
    for (int i = 0; i < 8; ++i)
        names += QByteArray("Preset " + QByteArray::number(i + 1)).leftJustified(16, ' ');
    put(kPresetNamesFlash, names);
    put(kPANDataFlash, filled(64, 4));

    QByteArray directory;
    for (int p = 0; p < kPresetCount; ++p) {
        const quint32 table = kSubRecordTables + p * 0x100;
        // Each directory entry points to the preset's descriptor table, whose entries are 20-byte
        // descriptors, one per sub-record.
        directory += bigEndian32(table) + bigEndian16(20) + bigEndian16(subRecordCount(p));
        QByteArray descriptors;
        for (int j = 0; j < subRecordCount(p); ++j) {
            const quint32 flash = kSubRecordFlash + p * 0x1000 + j * 0x100;
            // Sub-record descriptors have no RAM part; only their flash record holds data.
            descriptors += descriptor(kSubRecordRam + p * 0x1000 + j * 0x100, 0, 0, flash, kSubRecordBytes, 1);
            QByteArray record = filled(kSubRecordBytes, p * 16 + j);
            // The loudness sub-records carry loudnessBytes() at kLoudnessFirstByte over the filler
            // pattern.
            if (j == MemoryMapCodec::kLoudnessSubRecord || j == MemoryMapCodec::kAlternativeLoudnessSubRecord) {
                const QByteArray loudness = loudnessBytes(p, j == MemoryMapCodec::kAlternativeLoudnessSubRecord);
                record.replace(MemoryMapCodec::kLoudnessFirstByte, loudness.size(), loudness);
            }
            put(flash, record);
        }
        put(table, descriptors);
    }
    put(kPresetDirectoryAddress, directory);

    // The display record is one 22-byte entry; the logging buffer is 256 entries of 32 bytes.
    // Nothing is put there, so it reads as zeros.
    put(kDataPointerAddress, bigEndian32(kDisplayAddress) + bigEndian16(22) + bigEndian16(1)
                                 + bigEndian32(kLoggingBufferAddress) + bigEndian16(32) + bigEndian16(256));
    put(kDisplayAddress, bigEndian16(0) + bigEndian16(0) + bigEndian16(320) + bigEndian16(240)
                             + bigEndian16(config.displayActive) + filled(8, 5) + bigEndian32(0x00500000));
}

QByteArray SimulatedMemory::loudnessBytes(int preset, bool alternative)
{
    // peak mode, capture, scale, reference, window, gate, reference level, meter
    // peak, peak bar, filter, gate mode; the reference level names the preset.
    QByteArray bytes(11, '\0');
    const char normal[] = {0, 0, 1, 1, 2, 100, 0, 10, 0, 1, 0};
    const char other[] = {1, 2, 2, 0, 3, 80, 0, 20, 5, 2, 1};
    for (int i = 0; i < 11; ++i)
        bytes[i] = alternative ? other[i] : normal[i];
    // The reference level byte is 230 + preset normally and 180 + preset in the alternative set,
    // so preset 2 gives 232 or 182.
    bytes[6] = static_cast<char>((alternative ? 180 : 230) + preset);
    return bytes;
}

void SimulatedMemory::put(quint32 address, const QByteArray &bytes)
{
    // Inserting at an existing start address replaces that segment, which lets setScreen()
    // overwrite the screen number.
    m_segments.insert(address, bytes);
}

void SimulatedMemory::setScreen(quint16 screen)
{
    put(SerialCodec::kScreenNoAddress, bigEndian16(screen));
}

QByteArray SimulatedMemory::read(quint32 address, quint32 count) const
{
    // The range arithmetic is done in 64 bits so address + count cannot wrap. A read of 32 bytes
    // at 0x11140 copies the last 16 bytes of the 80-byte input configuration and leaves the rest
    // zero.
    QByteArray out(static_cast<qsizetype>(count), '\0');
    const quint64 end = quint64(address) + count;
    for (auto it = m_segments.cbegin(); it != m_segments.cend(); ++it) {
        const quint64 start = it.key();
        const quint64 segmentEnd = start + it.value().size();
        const quint64 from = qMax<quint64>(start, address);
        const quint64 to = qMin<quint64>(segmentEnd, end);
        for (quint64 a = from; a < to; ++a)
            out[static_cast<qsizetype>(a - address)] = it.value().at(static_cast<qsizetype>(a - start));
    }
    return out;
}

/*
 * Reads an instrument's memory map through the serial link in a fixed order. A pointer at a known
 * address leads to the main pool of region descriptors, and one pool slot leads to the global
 * arrays. Later calls look up pool slots to find the data-pointer table, the display record and
 * the presets. SPIReadPreset gathers every flash-resident region into one span, reads that span in
 * a single request and slices it out; GetLoudnessConfig then decodes the loudness sub-record of
 * the preset named by the power-up configuration. Counts and sizes taken from the instrument are
 * capped before anything is read.
 */
#include "instrument/InstrumentMemory.h"

#include "instrument/InstrumentModels.h"
#include "instrument/ksMeterCOM.h"

#include <algorithm>

using namespace MemoryMapCodec;

namespace {

void copyDescriptor(const TMainMemoryPool &descriptor, TInstrumentData &region)
{
    region.iRAMAddress = descriptor.RamRecordPtr;
    region.iFLASHAddress = descriptor.FlashRecordPtr;
    region.iRamEntryLength = descriptor.RamRecordSize;
    region.iRamEntryCount = descriptor.RamRecordCount;
    region.iFlashEntryLength = descriptor.FlashRecordSize;
    region.iFlashEntryCount = descriptor.FlashRecordCount;
}

quint64 flashLength(const TInstrumentData &region)
{
    // The product is taken in 64 bits, so two large 32-bit fields cannot wrap.
    return static_cast<quint64>(region.iFlashEntryCount) * region.iFlashEntryLength;
}

// The span of flash that one read must cover.
struct FlashRange
{
    // Starts at the highest value so that the first included region sets it; if nothing is
    // included, highestEnd stays 0 and isEmpty holds.
    quint64 lowest = ~quint64(0);
    quint64 highestEnd = 0;

    // A region with nothing in flash (empty, or whose descriptor was never read) is
    // left out: its address 0 would stretch the one read over megabytes.
    void include(const TInstrumentData &region)
    {
        if (flashLength(region) == 0)
            return;
        lowest = std::min<quint64>(lowest, region.iFLASHAddress);
        highestEnd = std::max<quint64>(highestEnd, region.iFLASHAddress + flashLength(region));
    }
    bool isEmpty() const { return highestEnd <= lowest; }
};

// Regions of a sound memory map do not overlap, so together they copy about the
// flash read once; damaged descriptors that each claim the whole span would copy it
// for every sub-record (gigabytes). The budget leaves such regions empty.
void fillFromFlash(TInstrumentData &region, const QByteArray &flash, quint64 lowest, quint64 &budget)
{
    // Example: with lowest 0x1000, a region at 0x1400 with 0x200 bytes and 0x800 bytes read, the
    // offset is 0x400 and the region is taken whole. A region past the read data, or one below
    // lowest whose offset wraps, gets length 0.
    const quint64 offset = region.iFLASHAddress - lowest;
    const quint64 length = offset < static_cast<quint64>(flash.size())
                               ? std::min<quint64>(flashLength(region), flash.size() - offset)
                               : 0;
    // A region that does not fit the remaining budget is emptied rather than cut short, and the
    // budget stays available for later regions.
    if (length == 0 || length > budget) {
        region.Data.clear();
        return;
    }
    budget -= length;
    region.Data = flash.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(length));
}

} // namespace

TInstrumentMemory::TInstrumentMemory(TksMeterCom *com)
    : ICOM(com)
{
}

TInstrumentMemory::~TInstrumentMemory()
{
    DeAllocatePresetMemory();
}

bool TInstrumentMemory::readBlocks(quint32 address, quint64 length, QByteArray &data)
{
    // blockReadLength gives the length actually requested, in whole blocks, or nothing when the
    // link cannot read that length; in that case nothing is sent.
    const std::optional<quint32> asked = blockReadLength(length);
    if (!asked)
        return false;
    data.clear();
    // Success means the whole block length came back, which can be more than length; callers use
    // the bytes they need.
    return ICOM->SPI1ReadRam(address, *asked, data) == static_cast<qint64>(*asked);
}

bool TInstrumentMemory::readRegionTable(TInstrumentData &region)
{
    return readBlocks(region.iRAMAddress, static_cast<quint64>(region.iRamEntryLength) * region.iRamEntryCount,
                      region.Data);
}

bool TInstrumentMemory::GetMainMemoryPoolAddress()
{
    char pointer[4];
    if (ICOM->SPI1ReadRam(kMainPoolPointerAddress, sizeof pointer, pointer) != static_cast<qint64>(sizeof pointer))
        return false;
    iMainPoolAddr = static_cast<qint32>(readU32(QByteArray(pointer, sizeof pointer), 0));
    return true;
}

bool TInstrumentMemory::ReadMainMemoryPool()
{
    if (!GetMainMemoryPoolAddress())
        return false;
    // Cleared before the read, so a failed read leaves no pool and GetPoolPtr then refuses every
    // slot.
    FMainMemoryPool.clear();
    QByteArray pool;
    if (!readBlocks(static_cast<quint32>(iMainPoolAddr), kMainPoolSlots * kRegionDescriptorBytes, pool))
        return false;
    FMainMemoryPool = decodeRegionTable(pool, kMainPoolSlots);
    // Its result is ignored: the pool counts as read even when the global arrays are not.
    ReadGlobalArrays();
    return true;
}

bool TInstrumentMemory::ReadGlobalArrays()
{
    TInstrumentData table;
    GetPoolPtr(kSlotGlobalArrays, table);
    FGlobalMemoryArrays.clear();
    const quint64 length = static_cast<quint64>(table.iRamEntryCount) * table.iRamEntryLength;
    // Counts come from the instrument: a table larger than any read the link makes is
    // damaged, and reading it would wait and allocate for gigabytes.
    if (!blockReadLength(length))
        return false;
    QByteArray data;
    if (ICOM->SPI1ReadRam(table.iRAMAddress, static_cast<quint32>(length), data) != static_cast<qint64>(length))
        return false;
    FGlobalMemoryArrays = decodeRegionTable(data, static_cast<int>(table.iRamEntryCount));
    return true;
}

bool TInstrumentMemory::GetPoolPtr(int slot, TInstrumentData &region) const
{
    if (slot < 0 || slot >= FMainMemoryPool.size())
        return false;
    copyDescriptor(FMainMemoryPool.at(slot), region);
    return true;
}

bool TInstrumentMemory::GetDataPtr(TInstrumentData &region, int entry, TDataPtr &ptr)
{
    if (!readRegionTable(region))
        return false;
    // The entry offset is computed in 64 bits; for example, entry 3 with 16-byte entries decodes
    // at byte 48 of the table just read.
    ptr = decodeDataPtr(region.Data, static_cast<qint64>(entry) * region.iRamEntryLength);
    return true;
}

bool TInstrumentMemory::InitLogging()
{
    TInstrumentData region;
    TDataPtr ptr;
    // Needs ReadMainMemoryPool first; without the pool, GetPoolPtr fails and the logging address
    // keeps its old value.
    if (!GetPoolPtr(kSlotDataPointers, region) || !GetDataPtr(region, kDataPtrLoudnessLog, ptr))
        return false;
    lLoudnessLoggingPTR = ptr.lRAMPtr;
    return true;
}

bool TInstrumentMemory::ReadScreenInfo()
{
    // Reads are not checked here: what did not arrive decodes as 0.
    TInstrumentData region;
    GetPoolPtr(kSlotDataPointers, region);
    readRegionTable(region);
    const TDataPtr display = decodeDataPtr(region.Data, kDataPtrDisplay * static_cast<qint64>(region.iRamEntryLength));
    QByteArray record;
    const quint64 length = static_cast<quint64>(display.iEntrySize) * display.iEntryCount;
    if (blockReadLength(length))
        ICOM->SPI1ReadRam(display.lRAMPtr, static_cast<quint32>(length), record);
    FDisplayRec = decodeDisplayRecord(record);
    return true;
}

bool TInstrumentMemory::SPIReadPreset()
{
    TGlobalPresetData &g = FGlobalPresetData;
    FlashRange flash;
    // PresetNames and PANData live in flash, so here they only widen the span; they are filled
    // from it at the end.
    GetPoolPtr(kSlotPresetNames, *g.PresetNames);
    GetPoolPtr(kSlotPANData, *g.PANData);
    flash.include(*g.PresetNames);
    flash.include(*g.PANData);

    GetPoolPtr(kSlotInputConfig, *g.InputConfig);
    GetPoolPtr(kSlotOutputConfig, *g.OutputConfig);
    *g.PowerupConfig = TInstrumentData();
    const bool powerupKnown = FGlobalMemoryArrays.size() > kGlobalPowerupConfig;
    if (powerupKnown)
        copyDescriptor(FGlobalMemoryArrays.at(kGlobalPowerupConfig), *g.PowerupConfig);
    for (TInstrumentData *region : {g.InputConfig.get(), g.OutputConfig.get()})
        readRegionTable(*region);
    // The power-up record must reach past kPowerupPresetByte, which GetLoudnessConfig reads later.
    m_bPowerupRead = powerupKnown && readRegionTable(*g.PowerupConfig)
                     && g.PowerupConfig->Data.size() > kPowerupPresetByte;

    TInstrumentData directory;
    GetPoolPtr(kSlotPresetDirectory, directory);
    readRegionTable(directory);
    // The counts are the instrument's: only the presets that can ever be chosen are
    // read, and only the sub-records whose descriptors arrived, so a damaged directory
    // can neither keep the link reading nor fill memory.
    const quint32 presetCount = std::min<quint32>(directory.iRamEntryCount, kHighestPresetNo + 1);
    for (quint32 i = 0; i < presetCount; ++i) {
        const TDataPtr entry = decodeDataPtr(directory.Data, static_cast<qint64>(i) * directory.iRamEntryLength);
        const int subRecordSize = entry.iEntrySize;
        // Every directory entry read gets a preset slot, even an empty one, so a preset number
        // stays its index in FPresets.
        auto &preset = FPresets.emplace_back();
        QByteArray table;
        // A table that could not be read holds no descriptors: the preset has no
        // sub-records rather than sub-records at address 0.
        if (!readBlocks(entry.lRAMPtr, static_cast<quint64>(entry.iEntryCount) * subRecordSize, table))
            continue;
        // Dividing by the larger of the entry size and the descriptor size counts only the
        // descriptors that arrived whole, and an entry size of zero cannot cause a division by
        // zero.
        const qsizetype arrived = table.size() / std::max(subRecordSize, kRegionDescriptorBytes);
        const int subRecordCount = static_cast<int>(std::min<qsizetype>(entry.iEntryCount, arrived));
        for (int j = 0; j < subRecordCount; ++j) {
            const TMainMemoryPool descriptor = decodeRegionDescriptor(table, static_cast<qint64>(j) * subRecordSize);
            auto subRecord = std::make_unique<TInstrumentData>();
            subRecord->iRAMAddress = descriptor.RamRecordPtr;
            subRecord->iFLASHAddress = descriptor.FlashRecordPtr;
            subRecord->iRamEntryLength = subRecord->iFlashEntryLength = descriptor.FlashRecordSize;
            subRecord->iRamEntryCount = subRecord->iFlashEntryCount = descriptor.FlashRecordCount;
            flash.include(*subRecord);
            preset.push_back(std::move(subRecord));
        }
    }

    QByteArray flashData;
    if (!flash.isEmpty())
        readBlocks(static_cast<quint32>(flash.lowest), flash.highestEnd - flash.lowest, flashData);
    // Room for some overlap, none for a span copied per sub-record.
    quint64 budget = 4 * static_cast<quint64>(flashData.size());
    fillFromFlash(*g.PresetNames, flashData, flash.lowest, budget);
    fillFromFlash(*g.PANData, flashData, flash.lowest, budget);
    for (auto &preset : FPresets) {
        for (auto &subRecord : preset)
            fillFromFlash(*subRecord, flashData, flash.lowest, budget);
    }
    return true;
}

bool TInstrumentMemory::GetLoudnessConfig(TLoudnessSetup &setup)
{
    setup.bValid = false;
    if (!m_bPowerupRead)
        return false;
    // The preset number comes from the power-up record; a number beyond the last choosable preset,
    // or a preset that was not read, is refused.
    const quint8 presetNo = readU8(FGlobalPresetData.PowerupConfig->Data, kPowerupPresetByte);
    if (presetNo > kHighestPresetNo)
        return false;
    const TksMeterInfo &info = ICOM->ksMeterInfo();
    // The model's hardware type and software package 14 or 15 choose which sub-record holds the
    // loudness setup.
    const bool alternative = InstrumentModels::isHardwareType3Or4(info.HWID)
                             && (info.SoftwarePackage == 14 || info.SoftwarePackage == 15);
    const size_t subRecordNo = alternative ? kAlternativeLoudnessSubRecord : kLoudnessSubRecord;
    if (presetNo >= FPresets.size() || subRecordNo >= FPresets[presetNo].size())
        return false;
    const TLoudnessSetup decoded = decodeLoudnessSetup(FPresets[presetNo][subRecordNo]->Data);
    if (!decoded.bValid)
        return false;
    // nUnknown belongs to the caller and survives the overwrite by the decoded setup.
    const int keptUnknown = setup.nUnknown;
    setup = decoded;
    setup.nUnknown = keptUnknown;
    return true;
}

bool TInstrumentMemory::DeAllocatePresetMemory()
{
    FPresets.clear();
    return true;
}

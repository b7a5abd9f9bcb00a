#pragma once

// Reads the memory map of a memory-mapped instrument through its serial link: the
// main memory pool and the global arrays, the preset data, the display record and
// the address of the logging buffer, and turns the loudness configuration of the
// preset in use into a TLoudnessSetup. Nothing is ever written to the instrument.

#include "instrument/MemoryMapCodec.h"
#include "settings/SharedRecords.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <vector>

class TksMeterCom;

// One loaded region of instrument memory.
struct TInstrumentData
{
    quint32 iRamEntryNo = 0; // not used
    quint32 iRamEntryCount = 0;
    quint32 iRamEntryLength = 0;
    quint32 iRAMAddress = 0;
    quint32 iFlashEntryNo = 0; // not used
    quint32 iFlashEntryCount = 0;
    quint32 iFlashEntryLength = 0;
    quint32 iFLASHAddress = 0;
    QByteArray Data;
};

struct TGlobalPresetData
{
    std::unique_ptr<TInstrumentData> PresetNames = std::make_unique<TInstrumentData>();
    std::unique_ptr<TInstrumentData> PANData = std::make_unique<TInstrumentData>();
    std::unique_ptr<TInstrumentData> InputConfig = std::make_unique<TInstrumentData>();
    std::unique_ptr<TInstrumentData> OutputConfig = std::make_unique<TInstrumentData>();
    std::unique_ptr<TInstrumentData> PowerupConfig = std::make_unique<TInstrumentData>();
};

class TInstrumentMemory
{
public:
    // The link is not owned and must outlive this reader.
    explicit TInstrumentMemory(TksMeterCom *com);
    virtual ~TInstrumentMemory();

    TInstrumentMemory(const TInstrumentMemory &) = delete;
    TInstrumentMemory &operator=(const TInstrumentMemory &) = delete;

    qint32 MainPoolAddress() const { return iMainPoolAddr; }
    quint32 LoggingDataAddress() const { return lLoudnessLoggingPTR; }

    const QList<TMainMemoryPool> &MainMemoryPool() const { return FMainMemoryPool; }
    const QList<TMainMemoryPool> &GlobalMemoryArrays() const { return FGlobalMemoryArrays; }
    const std::vector<std::vector<std::unique_ptr<TInstrumentData>>> &Presets() const { return FPresets; }
    const TGlobalPresetData &GlobalPresetData() const { return FGlobalPresetData; }
    const TDisplayRecord &DisplayRec() const { return FDisplayRec; }

    bool GetMainMemoryPoolAddress();
    bool ReadMainMemoryPool();
    bool ReadGlobalArrays();
    // Copies pool descriptor slot into region; reads nothing. False for a slot the
    // pool does not hold (the pool was not read).
    bool GetPoolPtr(int slot, TInstrumentData &region) const;
    bool GetDataPtr(TInstrumentData &region, int entry, TDataPtr &ptr);
    bool InitLogging();
    bool ReadScreenInfo();
    bool SPIReadPreset();
    bool GetLoudnessConfig(TLoudnessSetup &setup);
    bool DeAllocatePresetMemory();

private:
    // Reads a region of length bytes at address in whole blocks into data; true
    // when the full block length came back.
    bool readBlocks(quint32 address, quint64 length, QByteArray &data);
    bool readRegionTable(TInstrumentData &region);

    qint32 iMainPoolAddr = 0;
    TksMeterCom *ICOM = nullptr;
    quint32 lLoudnessLoggingPTR = 0;
    TGlobalPresetData FGlobalPresetData;
    QList<TMainMemoryPool> FMainMemoryPool;
    QList<TMainMemoryPool> FGlobalMemoryArrays;
    std::vector<std::vector<std::unique_ptr<TInstrumentData>>> FPresets;
    TDisplayRecord FDisplayRec;
    // The power-up configuration (which names the preset in use) was read whole by the
    // last SPIReadPreset; a configuration built from unread bytes is never valid.
    bool m_bPowerupRead = false;
};

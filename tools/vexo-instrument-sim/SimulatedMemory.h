#pragma once

// A consistent synthetic memory map for the memory-mapped models: the pool pointer,
// a 33-slot main memory pool, global arrays with the power-up configuration, input
// and output configuration, preset names and PAN data in flash, a preset directory
// whose presets have different numbers of sub-records, their sub-records in flash
// (sub-records 5 and 6 hold different loudness configurations), the data pointer
// table with the display record and the logging buffer, and the screen number.

#include "SimulatorConfig.h"

#include <QByteArray>
#include <QMap>

class SimulatedMemory
{
public:
    // Presets in the directory; preset p has 7 + (p % 3) sub-records.
    static constexpr int kPresetCount = 6;
    static constexpr quint32 kLoggingBufferAddress = 0x00040000;

    explicit SimulatedMemory(const SimulatorConfig &config);

    // count bytes at address; unmapped bytes read as 0.
    QByteArray read(quint32 address, quint32 count) const;
    void setScreen(quint16 screen);

    // The loudness bytes 83..93 the simulator stores for preset p in sub-record 5
    // (alternative false) or 6 (alternative true).
    static QByteArray loudnessBytes(int preset, bool alternative);

private:
    void put(quint32 address, const QByteArray &bytes);

    QMap<quint32, QByteArray> m_segments; // start address -> bytes, not overlapping
};

#pragma once

// The model table of the serial instruments and the model classes derived from it.
// The hardware identity reported in the status record picks the model number; the
// model number picks the name and how the instrument is driven.

#include <QString>
#include <QtGlobal>

#include <span>

namespace InstrumentModels {

// Model numbers that identification produces besides the rows of the table below.
inline constexpr int kUnknownTypeNo = 0;
inline constexpr int kEmberTypeNo = 14;
// From this model number on, an instrument is driven through its memory map.
inline constexpr int kFirstMemoryMappedTypeNo = 18;

struct ModelRow
{
    quint8 hwid;
    int typeNo;
    const char *typeName;
    int hardwareType;
};

// The memory-mapped models, one row per hardware identity.
std::span<const ModelRow> memoryMappedModels();

// Model number for a hardware identity; instruments outside the table whose USB
// serial number begins "000B3C" belong to the older series.
int typeNoFor(quint8 hwid, const QString &usbSerial);

// Model name of a model number; numbers the system never produces give an empty text.
QString typeNameOf(int typeNo);

bool isMemoryMapped(int typeNo);
// Hardware types 3 and 4: the larger models with the alternative loudness record,
// the clock and the vector sequence of their own.
bool isHardwareType3Or4(quint8 hwid);
// Hardware type 3: the model that does not switch screens.
bool isHardwareType3(quint8 hwid);

} // namespace InstrumentModels

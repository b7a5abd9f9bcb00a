/*
 * Looks models up in one fixed table keyed by hardware identity. typeNoFor maps an identity to a
 * model number, typeNameOf maps a number back to its name, and the hardware-type tests use the
 * identity's row.
 */
#include "instrument/InstrumentModels.h"

#include <array>

namespace InstrumentModels {

namespace {

constexpr std::array<ModelRow, 8> kModels{{
    {0xD0, 21, "ksMeter Arlo", 1},
    {0xD1, 22, "ksMeter Brio", 2},
    {0xD2, 25, "ksMeter Cello", 3},
    {0xD3, 27, "ksMeter Dorado", 4},
    {0xDC, 23, "Mira Vexo Arlo", 1},
    {0xDD, 24, "Mira Vexo Brio", 2},
    {0xDE, 26, "Mira Vexo Cello", 3},
    {0xDF, 28, "Mira Vexo Dorado", 4},
}};

const ModelRow *rowOfHwid(quint8 hwid)
{
    for (const ModelRow &row : kModels) {
        if (row.hwid == hwid)
            return &row;
    }
    return nullptr;
}

} // namespace

std::span<const ModelRow> memoryMappedModels()
{
    return kModels;
}

int typeNoFor(quint8 hwid, const QString &usbSerial)
{
    if (const ModelRow *row = rowOfHwid(hwid))
        return row->typeNo;
    // Only identities outside the table reach the serial-number prefix test, so the table wins
    // even for such a serial.
    if (usbSerial.left(6) == QLatin1String("000B3C"))
        return kEmberTypeNo;
    return kUnknownTypeNo;
}

QString typeNameOf(int typeNo)
{
    if (typeNo == kUnknownTypeNo)
        return QStringLiteral("Unknown Instrument");
    if (typeNo == kEmberTypeNo)
        return QStringLiteral("Ember Series Instrument");
    for (const ModelRow &row : kModels) {
        if (row.typeNo == typeNo)
            return QString::fromLatin1(row.typeName);
    }
    return QString();
}

bool isMemoryMapped(int typeNo)
{
    // This is only a threshold: every number from 18 on counts, including numbers that are not in
    // the table.
    return typeNo >= kFirstMemoryMappedTypeNo;
}

bool isHardwareType3Or4(quint8 hwid)
{
    const ModelRow *row = rowOfHwid(hwid);
    // An identity that is not in the table is neither type.
    return row && (row->hardwareType == 3 || row->hardwareType == 4);
}

bool isHardwareType3(quint8 hwid)
{
    const ModelRow *row = rowOfHwid(hwid);
    return row && row->hardwareType == 3;
}

} // namespace InstrumentModels

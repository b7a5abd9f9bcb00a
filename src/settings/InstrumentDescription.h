#pragma once

// The instrument description a session stores (column sInstrument): type name, type
// number, serial number, software package, MCU version and FPGA version, each followed
// by "|", as "Mira Vexo Arlo|23|1234|15|1.40|9|". It is built and read here only, so
// that every place that shows a part of it agrees on which part is which.

#include "settings/SharedRecords.h"

#include <QString>
#include <QStringView>

struct InstrumentDescription
{
    // Ends each part; a report breaks the shown text only after it, keeping parts whole.
    static constexpr QChar kPartEnd = u'|';

    QString sTypeName;
    QString sTypeNo;
    QString sSerialNo;
    QString sSoftwarePackage;
    QString sMcuVersion;
    QString sFpgaVersion;

    static InstrumentDescription fromIdentity(const TUDPInstrumentInfo &info);

    // Reads a stored text of any age or shape: missing parts read as empty, and the
    // closing "|" may be missing. A network instrument's type name is its unit name,
    // which may itself hold "|": the last five parts are the numbers, and every part
    // before them belongs to the name.
    static InstrumentDescription read(QStringView sStored);

    // The stored text, byte for byte as sessions have always stored it.
    QString stored() const;

    // No instrument was known when the session was stored: the text is empty, or
    // "Unknown" with nothing else in it ("Unknown", "Unknown|", "Unknown||||||").
    bool isUnknown() const;

    // The stored (or shown) text with its type name replaced and every other character
    // kept, for a window that translates the name only.
    static QString withTypeName(QStringView sStored, const QString &sTypeName);

    friend bool operator==(const InstrumentDescription &, const InstrumentDescription &) = default;
};

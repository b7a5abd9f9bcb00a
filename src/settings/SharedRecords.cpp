/*
 * Parses numbers reported by the instrument into the identity record, leaving a field unchanged on
 * bad text, and maps configuration codes to their names.
 */
#include "settings/SharedRecords.h"

namespace {

void assignIfInteger(int &field, const QString &text)
{
    bool ok = false;
    // Surrounding spaces are dropped and base 10 is used, so " 12 " gives 12, while "" or "0x1F"
    // leaves the field as it was.
    const int value = text.trimmed().toInt(&ok, 10);
    if (ok)
        field = value;
}

} // namespace

void TUDPInstrumentInfo::setTypeNo(const QString &text)
{
    assignIfInteger(iTypeNo, text);
}
void TUDPInstrumentInfo::setSerialNo(const QString &text)
{
    assignIfInteger(iSerialNo, text);
}
void TUDPInstrumentInfo::setSoftwarePackage(const QString &text)
{
    assignIfInteger(iSoftwarePackage, text);
}
void TUDPInstrumentInfo::setRunVerMajor(const QString &text)
{
    assignIfInteger(iRunVerMajor, text);
}
void TUDPInstrumentInfo::setRunVerMinor(const QString &text)
{
    assignIfInteger(iRunVerMinor, text);
}
void TUDPInstrumentInfo::setFPGAVersion(const QString &text)
{
    assignIfInteger(iFPGAVersion, text);
}

void TUDPInstrumentInfo::updateValidity()
{
    if (iSerialNo > 0 && iRunVerMajor > 0)
        bValid = true;
}

QString GetStrArray(int code, const QStringList &table)
{
    if (table.isEmpty())
        return {};
    if (code >= 0 && code < table.size())
        return table.at(code);
    // For example, code 5 with a three-entry table gives the third entry.
    return table.last();
}

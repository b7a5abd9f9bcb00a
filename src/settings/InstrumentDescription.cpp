/*
 * Converts an InstrumentDescription to and from its stored text, in which each part ends with "|".
 * read drops an optional closing bar and asks typeNameEnd where the type name stops, counting bars
 * so the last five parts are taken as numbers. It then fills up to five number fields in order,
 * and any part it does not reach stays empty. withTypeName uses the same split point, so it agrees
 * with read on how far the name extends. stored appends a bar after each of the six fields.
 */
#include "settings/InstrumentDescription.h"

#include <algorithm>

namespace {

constexpr QChar kPartEnd = InstrumentDescription::kPartEnd;
// Parts after the type name.
constexpr qsizetype kNumberParts = 5;

QStringView withoutClosingBar(QStringView sStored)
{
    return sStored.endsWith(kPartEnd) ? sStored.chopped(1) : sStored;
}

// Where the type name ends in the text without its closing "|": at the "|" before the
// last five parts, or at the first "|" when there are fewer, or at the end.
qsizetype typeNameEnd(QStringView sParts)
{
    // For example, `A|B|23|1234|15|1.40|9` has six bars, so nameBars is 1. The loop stops at the
    // second bar, and the name reads as `A|B`.
    const qsizetype nameBars = std::max<qsizetype>(0, sParts.count(kPartEnd) - kNumberParts);
    qsizetype at = -1;
    // The loop runs nameBars + 1 times, so `at` ends on that numbered bar. Text with no bar at all
    // returns the full length, leaving the whole text as the name.
    for (qsizetype i = 0; i <= nameBars; ++i) {
        at = sParts.indexOf(kPartEnd, at + 1);
        if (at < 0)
            return sParts.size();
    }
    return at;
}

} // namespace

InstrumentDescription InstrumentDescription::fromIdentity(const TUDPInstrumentInfo &info)
{
    // The MCU version joins the two numbers without padding: major 1 and minor 5 give `1.5`, not
    // `1.05`.
    return {info.sTypeName,
            QString::number(info.iTypeNo),
            QString::number(info.iSerialNo),
            QString::number(info.iSoftwarePackage),
            QString::number(info.iRunVerMajor) + u'.' + QString::number(info.iRunVerMinor),
            QString::number(info.iFPGAVersion)};
}

InstrumentDescription InstrumentDescription::read(QStringView sStored)
{
    const QStringView sParts = withoutClosingBar(sStored);
    const qsizetype end = typeNameEnd(sParts);
    InstrumentDescription description;
    description.sTypeName = sParts.left(end).toString();
    if (end < sParts.size()) {
        const QList<QStringView> numbers = sParts.sliced(end + 1).split(kPartEnd);
        QString *const targets[] = {&description.sTypeNo, &description.sSerialNo, &description.sSoftwarePackage,
                                    &description.sMcuVersion, &description.sFpgaVersion};
        // Text with fewer than five parts after the name fills only the leading number fields; the
        // rest stay empty.
        for (qsizetype i = 0; i < std::min<qsizetype>(numbers.size(), kNumberParts); ++i)
            *targets[i] = numbers.at(i).toString();
    }
    return description;
}

QString InstrumentDescription::stored() const
{
    QString text;
    for (const QString *part : {&sTypeName, &sTypeNo, &sSerialNo, &sSoftwarePackage, &sMcuVersion, &sFpgaVersion})
        text += *part + kPartEnd;
    return text;
}

bool InstrumentDescription::isUnknown() const
{
    return (sTypeName.isEmpty() || sTypeName == QLatin1String("Unknown")) && sTypeNo.isEmpty() && sSerialNo.isEmpty()
           && sSoftwarePackage.isEmpty() && sMcuVersion.isEmpty() && sFpgaVersion.isEmpty();
}

QString InstrumentDescription::withTypeName(QStringView sStored, const QString &sTypeName)
{
    // Everything from the bar that ends the old name is kept. For `Unknown|`, the name ends at 7,
    // and `New` gives `New|`.
    return sTypeName + sStored.sliced(typeNameEnd(withoutClosingBar(sStored))).toString();
}

/*
 * Turns a fixed set of English value words into Danish for display, and the cursor names back
 * again, using small English–Danish pair tables. Each lookup is an exact whole-string match,
 * except the letterhead labels, which match as a prefix. Any other language, and any text that
 * matches nothing, comes back unchanged, so stored values stay English. codeName calls itself on
 * the type part of an instrument description and rebuilds the description around the result.
 */
#include "settings/ValueWords.h"

#include "settings/InstrumentDescription.h"
#include "text/MessageCatalogue.h"

#include <iterator>

namespace ValueWords {

namespace {

struct Pair
{
    const char16_t *english;
    const char16_t *danish;
};

// clang-format off
constexpr Pair kCodeNames[] = {
    {u"Unknown",      u"Ukendt"},
    {u"Auto Start",   u"Autostart"},
    {u"Auto Resume",  u"Autogenoptag"},
    {u"Manual Start", u"Manuel start"},
    {u"Absolute",     u"Absolut"},
    {u"Floating",     u"Flydende"},
    {u"0 Seconds",    u"0 sekunder"},
    {u"3 Seconds",    u"3 sekunder"},
    {u"10 Seconds",   u"10 sekunder"},
    {u"30 Seconds",   u"30 sekunder"},
};

constexpr Pair kUserTextLabels[] = {
    {u"Phone:", u"Telefon:"},
    {u"Web:",   u"Hjemmeside:"},
};

constexpr Pair kCursorNames[] = {
    {u"Cursor 1.", u"Markør 1."},
    {u"Cursor 2.", u"Markør 2."},
};
// clang-format on

template <std::size_t N>
QString lookUp(const Pair (&pairs)[N], const QString &sEnglish, int iLNG)
{
    // Only Danish has translations; any other language index gets the English text back as it is.
    if (iLNG != Catalogue::kDanish)
        return sEnglish;
    for (const Pair &pair : pairs) {
        if (sEnglish == QStringView(pair.english))
            return QString::fromUtf16(pair.danish);
    }
    return sEnglish;
}

} // namespace

QString codeName(const QString &sValue, int iLNG)
{
    // Only an instrument description holds "|"; of it only the type can be a name.
    if (sValue.contains(InstrumentDescription::kPartEnd))
        return InstrumentDescription::withTypeName(sValue,
                                                   codeName(InstrumentDescription::read(sValue).sTypeName, iLNG));
    return lookUp(kCodeNames, sValue, iLNG);
}

QString userTextLine(const QString &sLine, int iLNG)
{
    if (iLNG != Catalogue::kDanish)
        return sLine;
    for (const Pair &pair : kUserTextLabels) {
        const QStringView label(pair.english);
        // The label is matched as a prefix, so the rest of the line is kept after the Danish
        // label, e.g. "Phone: 123" becomes "Telefon: 123".
        if (sLine.startsWith(label))
            return QString::fromUtf16(pair.danish) + sLine.mid(label.size());
    }
    return sLine;
}

QString cursorName(const QString &sName, int iLNG)
{
    return lookUp(kCursorNames, sName, iLNG);
}

QString storedCursorName(const QString &sShown)
{
    // Takes no language: a Danish default name becomes English and every other name passes
    // unchanged, so it works on a name shown in either language.
    for (const Pair &pair : kCursorNames) {
        if (sShown == QStringView(pair.danish))
            return QString::fromUtf16(pair.english);
    }
    return sShown;
}

} // namespace ValueWords

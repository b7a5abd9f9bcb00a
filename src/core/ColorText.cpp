/*
 * Converts colors to and from text. A color in the table is written by its name and any other as
 * "$" with eight upper-case hex digits; reading accepts a name in any case or a number. The QColor
 * conversions go through red, green and blue.
 */
#include "ColorText.h"

#include "core/IntegerText.h"

#include <array>

namespace ColorText {

namespace {

struct NamedColor
{
    const char *name;
    TColor color;
};

constexpr std::array<NamedColor, 20> kNamedColors{{
    {"clBlack", Colors::clBlack},
    {"clMaroon", Colors::clMaroon},
    {"clGreen", Colors::clGreen},
    {"clOlive", Colors::clOlive},
    {"clNavy", Colors::clNavy},
    {"clPurple", Colors::clPurple},
    {"clTeal", Colors::clTeal},
    {"clGray", Colors::clGray},
    {"clSilver", Colors::clSilver},
    {"clRed", Colors::clRed},
    {"clLime", Colors::clLime},
    {"clYellow", Colors::clYellow},
    {"clBlue", Colors::clBlue},
    {"clFuchsia", Colors::clFuchsia},
    {"clAqua", Colors::clAqua},
    {"clWhite", Colors::clWhite},
    {"clMoneyGreen", Colors::clMoneyGreen},
    {"clSkyBlue", Colors::clSkyBlue},
    {"clCream", Colors::clCream},
    {"clMedGray", Colors::clMedGray},
}};

} // namespace

QString toText(TColor color)
{
    for (const NamedColor &named : kNamedColors) {
        if (named.color == color)
            return QLatin1String(named.name);
    }
    // A value 0x1A2B3C not in the table gives "$001A2B3C".
    return u'$' + QStringLiteral("%1").arg(color.value, 8, 16, QChar(u'0')).toUpper();
}

std::optional<TColor> fromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const NamedColor &named : kNamedColors) {
        if (trimmed.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.color;
    }
    if (const auto number = IntegerText::parse(trimmed))
        return TColor(quint32(*number));
    return std::nullopt;
}

QColor toQColor(TColor color)
{
    // A system color gives an invalid QColor rather than its channels.
    if (color.isSystemColor())
        return QColor();
    return QColor(color.red(), color.green(), color.blue());
}

TColor fromQColor(const QColor &color)
{
    // Converting to RGB first lets HSV or CMYK colors through; alpha is dropped.
    const QColor rgb = color.toRgb();
    return TColor::fromRgb(quint8(rgb.red()), quint8(rgb.green()), quint8(rgb.blue()));
}

} // namespace ColorText

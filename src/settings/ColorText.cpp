#include "settings/ColorText.h"

#include "text/IntegerText.h"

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

constexpr TColor systemColor(quint8 index)
{
    return TColor(0xFF000000u | index);
}

// The desktop's system colour names that settings files from the earlier platform hold,
// with the colour index each stands for (the index the desktop's colour table uses).
// They are read, never written: the writer keeps the "$FF0000nn" form.
constexpr std::array<NamedColor, 32> kSystemColors{{
    {"clScrollBar", systemColor(0)},
    {"clBackground", systemColor(1)},
    {"clActiveCaption", systemColor(2)},
    {"clInactiveCaption", systemColor(3)},
    {"clMenu", systemColor(4)},
    {"clWindow", systemColor(5)},
    {"clWindowFrame", systemColor(6)},
    {"clMenuText", systemColor(7)},
    {"clWindowText", systemColor(8)},
    {"clCaptionText", systemColor(9)},
    {"clActiveBorder", systemColor(10)},
    {"clInactiveBorder", systemColor(11)},
    {"clAppWorkSpace", systemColor(12)},
    {"clHighlight", systemColor(13)},
    {"clHighlightText", systemColor(14)},
    {"clBtnFace", systemColor(15)},
    {"clBtnShadow", systemColor(16)},
    {"clGrayText", systemColor(17)},
    {"clBtnText", systemColor(18)},
    {"clInactiveCaptionText", systemColor(19)},
    {"clBtnHighlight", systemColor(20)},
    {"cl3DDkShadow", systemColor(21)},
    {"cl3DLight", systemColor(22)},
    {"clInfoText", systemColor(23)},
    {"clInfoBk", systemColor(24)},
    {"clHotLight", systemColor(26)},
    {"clGradientActiveCaption", systemColor(27)},
    {"clGradientInactiveCaption", systemColor(28)},
    {"clMenuHighlight", systemColor(29)},
    {"clMenuBar", systemColor(30)},
    {"clNone", Colors::clNone},
    {"clDefault", Colors::clDefault},
}};

template <std::size_t N>
std::optional<TColor> byName(const std::array<NamedColor, N> &table, const QString &name)
{
    for (const NamedColor &named : table) {
        if (name.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.color;
    }
    return std::nullopt;
}

} // namespace

QString toText(TColor color)
{
    for (const NamedColor &named : kNamedColors) {
        if (named.color == color)
            return QLatin1String(named.name);
    }
    return u'$' + QStringLiteral("%1").arg(color.value, 8, 16, QChar(u'0')).toUpper();
}

std::optional<TColor> fromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (const auto named = byName(kNamedColors, trimmed))
        return named;
    if (const auto system = byName(kSystemColors, trimmed))
        return system;
    if (const auto number = IntegerText::parse(trimmed))
        return TColor(quint32(*number));
    return std::nullopt;
}

QColor toQColor(TColor color)
{
    if (color.isSystemColor())
        return QColor();
    return QColor(color.red(), color.green(), color.blue());
}

} // namespace ColorText

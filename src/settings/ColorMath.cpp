#include "settings/ColorMath.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <optional>

namespace ColorMath {
namespace {

// The desktop colour indices that a settings file may carry, mapped to the palette
// role that plays the same part on this platform.
std::optional<QPalette::ColorRole> paletteRoleOf(quint8 index)
{
    switch (index) {
    case 4:
        return QPalette::Window; // menu
    case 5:
        return QPalette::Base; // window background
    case 7:
        return QPalette::WindowText; // menu text
    case 8:
        return QPalette::Text; // window text
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 15:
        return QPalette::Button; // button face
    case 16:
        return QPalette::Mid; // button shadow
    case 18:
        return QPalette::ButtonText;
    case 20:
        return QPalette::Light; // button highlight
    case 21:
        return QPalette::Shadow; // dark shadow
    case 22:
        return QPalette::Midlight; // light
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    default:
        return std::nullopt;
    }
}

TColor paletteResolver(TColor color)
{
    const auto role = paletteRoleOf(quint8(color.value & 0xFF));
    if (!role || !qGuiApp)
        return Colors::clBlack;
    const QColor qc = QGuiApplication::palette().color(QPalette::Active, *role).toRgb();
    return TColor::fromRgb(quint8(qc.red()), quint8(qc.green()), quint8(qc.blue()));
}

SystemColorResolver &currentResolver()
{
    static SystemColorResolver resolver = paletteResolver;
    return resolver;
}

quint8 blendChannel(quint8 newValue, quint8 oldValue, double fAlpha)
{
    const double mixed = fAlpha * newValue + (1.0 - fAlpha) * oldValue;
    // The default rounding mode rounds halves to even; make sure nobody changed it.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(mixed);
    std::fesetround(previous);
    return quint8(std::clamp(rounded, 0.0, 255.0));
}

} // namespace

void setSystemColorResolver(SystemColorResolver resolver)
{
    currentResolver() = resolver ? std::move(resolver) : SystemColorResolver(paletteResolver);
}

TColor resolveSystemColor(TColor color)
{
    if (!color.isSystemColor())
        return color;
    const TColor resolved = currentResolver()(color);
    // A resolver must give a plain colour; anything else would recurse in the blend.
    return resolved.isSystemColor() ? Colors::clBlack : resolved;
}

TColor CalcOpacity(TColor clNew, TColor clOld, double fAlpha)
{
    const TColor a = resolveSystemColor(clNew);
    const TColor b = resolveSystemColor(clOld);
    const double alpha = std::isnan(fAlpha) ? 0.0 : std::clamp(fAlpha, 0.0, 1.0);
    return RGBToColor(blendChannel(a.red(), b.red(), alpha), blendChannel(a.green(), b.green(), alpha),
                      blendChannel(a.blue(), b.blue(), alpha));
}

} // namespace ColorMath

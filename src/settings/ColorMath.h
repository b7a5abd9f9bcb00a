#pragma once

// Colour arithmetic of the program's flat look: blending two colours and building a
// colour from its three channels. Shared by the grid painters, the menus and the
// reports, so every tint and border is computed the same way.

#include "settings/OptionRecords.h"

#include <functional>

namespace ColorMath {

// Turns a system colour of the desktop (TColor::isSystemColor) into its red, green and
// blue. Plain colours pass through unchanged.
using SystemColorResolver = std::function<TColor(TColor)>;

// Replaces the resolver; an empty function restores the built-in one, which reads the
// application palette for the common desktop colour indices and gives black for the
// others (and for every index when no GUI application exists).
void setSystemColorResolver(SystemColorResolver resolver);

TColor resolveSystemColor(TColor color);

// fAlpha x new + (1 - fAlpha) x old per channel, rounded to the nearest integer with
// halves to even; system colours are resolved first. fAlpha outside 0 to 1 is clamped.
TColor CalcOpacity(TColor clNew, TColor clOld, double fAlpha);

// R + 256 x G + 65536 x B.
constexpr TColor RGBToColor(quint8 R, quint8 G, quint8 B)
{
    return TColor::fromRgb(R, G, B);
}

// The two blends the look is built from: a light tint of a colour for fills and a
// half-way blend for borders.
inline TColor Tint(TColor color)
{
    return CalcOpacity(Colors::clWhite, color, 0.9);
}
inline TColor Border(TColor color)
{
    return CalcOpacity(Colors::clWhite, color, 0.5);
}

} // namespace ColorMath

#pragma once

// Colours as the settings file writes them: a name for the named fixed colours,
// otherwise "$" and eight upper-case hexadecimal digits. Reading also takes any
// integer form (decimal, "$" or "0x" hexadecimal) and the desktop's system colour names
// (such as "clBtnFace") that files from the earlier platform hold.

#include "settings/OptionRecords.h"

#include <QColor>
#include <QString>
#include <optional>

namespace ColorText {

QString toText(TColor color);

// A fixed or system colour name in any letter case, or a number; anything else has no
// value.
std::optional<TColor> fromText(const QString &text);

// System colours have no red, green and blue of their own: they give an invalid
// QColor, and the caller takes the colour from the palette.
QColor toQColor(TColor color);

} // namespace ColorText

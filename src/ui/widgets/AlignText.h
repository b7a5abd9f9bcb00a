#pragma once

// Where a text goes inside a rectangle, measured with the font that will draw it.

#include <QFontMetrics>
#include <QRect>
#include <QString>

// Horizontal: 0 left (left + 5), 1 centred (the halving rounded towards zero),
// 2 right (right - text width - 3). Vertical: 0 top (top + 3), 1 centred,
// 2 bottom (bottom - text height - 3). Right and bottom are the rectangle's outer
// edges (left + width, top + height). The result's top-left is the origin of the
// text's bounding box; its size is the text's size.
QRect AlignText(const QFontMetrics &metrics, int iHAlign, int iVAlign, const QRect &RectIn, const QString &TextIn);

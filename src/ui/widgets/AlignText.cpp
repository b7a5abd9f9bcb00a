#include "ui/widgets/AlignText.h"

// Measures the text and places a box of that size in RectIn, with a fixed inset for each alignment
// code. A code other than 0, 1 or 2 keeps the rectangle's left or top edge.
QRect AlignText(const QFontMetrics &metrics, int iHAlign, int iVAlign, const QRect &RectIn, const QString &TextIn)
{
    const int textWidth = metrics.horizontalAdvance(TextIn);
    const int textHeight = metrics.height();
    const int right = RectIn.left() + RectIn.width();
    const int bottom = RectIn.top() + RectIn.height();

    int x = RectIn.left();
    switch (iHAlign) {
    case 0:
        x = RectIn.left() + 5;
        break;
    case 1:
        // Width 100 and text 41 give left + 29, since 59 / 2 rounds down. A text wider than the
        // rectangle starts left of it and sticks out on both sides.
        x = RectIn.left() + (RectIn.width() - textWidth) / 2;
        break;
    case 2:
        x = right - textWidth - 3;
        break;
    default:
        break;
    }
    int y = RectIn.top();
    switch (iVAlign) {
    case 0:
        y = RectIn.top() + 3;
        break;
    case 1:
        y = RectIn.top() + (RectIn.height() - textHeight) / 2;
        break;
    case 2:
        y = bottom - textHeight - 3;
        break;
    default:
        break;
    }
    return QRect(x, y, textWidth, textHeight);
}

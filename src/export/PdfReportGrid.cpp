/*
 * Turns the report's table measures into painting values: columnWidths splits a total width into
 * columns, gridLines makes from those widths and the row tops a line at every row top and at each
 * of the count-plus-one column edges, drawn with borderPen, and qcolor maps an option colour to a
 * QColor.
 */
#include "export/PdfReportGrid.h"

#include "settings/ColorMath.h"

#include <QtMath>

namespace PdfReportGrid {

QColor qcolor(TColor color)
{
    const TColor resolved = ColorMath::resolveSystemColor(color);
    return QColor(resolved.red(), resolved.green(), resolved.blue());
}

QList<qreal> columnWidths(int count, int first, qreal firstWidth, qreal total, int widen)
{
    QList<qreal> widths(count, firstWidth);
    const int shared = count - first;
    if (shared > 0) {
        const qreal each = qFloor((total - first * firstWidth) / shared);
        for (int i = first; i < count; ++i)
            widths[i] = each;
    }
    qreal used = 0;
    for (const qreal w : widths)
        used += w;
    // For example, 4 columns with 1 of 65 and a total of 300: the other three get floor(235 / 3) =
    // 78, so 299 is used and the widened column gets the last point; widen is clamped into the
    // column range.
    widths[qBound(0, widen, count - 1)] += total - used;
    return widths;
}

QList<QLineF> gridLines(qreal x, const QList<qreal> &widths, const QList<qreal> &rowTops)
{
    QList<QLineF> lines;
    qreal right = x;
    for (const qreal w : widths)
        right += w;
    for (const qreal y : rowTops)
        lines.append(QLineF(x, y, right, y));
    qreal column = x;
    for (int i = 0; i <= widths.size(); ++i) {
        lines.append(QLineF(column, rowTops.first(), column, rowTops.last()));
        if (i < widths.size())
            column += widths[i];
    }
    return lines;
}

QPen borderPen()
{
    return QPen(Qt::black, kBorderWidth);
}

} // namespace PdfReportGrid

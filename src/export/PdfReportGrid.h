#pragma once

// The measures the PDF report's tables share: the statistics strip and every page's
// data table line up on the same first columns, paddings and borders, so they are
// kept apart from both.

#include "settings/OptionRecords.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPen>

namespace PdfReportGrid {

// The "#" and timecode columns of the data tables, and the strip's label column.
inline constexpr qreal kFirstColumns = 65;
inline constexpr qreal kCellPadding = 3;
inline constexpr qreal kBorderWidth = 0.5;

// A colour of the options as the report paints it, a desktop's system colour resolved.
QColor qcolor(TColor color);

// The widths of a table of `count` columns, the first `first` of them `firstWidth`
// wide: the others share what is left, whole points each, and the remainder goes to
// column `widen`, so the table is exactly `total` wide.
QList<qreal> columnWidths(int count, int first, qreal firstWidth, qreal total, int widen);

// The lines of a table: every column and row boundary.
QList<QLineF> gridLines(qreal x, const QList<qreal> &widths, const QList<qreal> &rowTops);

QPen borderPen();

} // namespace PdfReportGrid

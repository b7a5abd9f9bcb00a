#pragma once

// Label and value lines of the blocks under the report's session information: each
// label right-aligned in its column, in the labels' bold, and its value beside it,
// wrapped in the room left, in the value's colour and weight.

#include <QColor>
#include <QList>
#include <QString>

class TPdfPageFrame;

struct TPdfLabelledLine
{
    QString sLabel;
    QString sValue;
    QColor colour = Qt::black;
    bool bBold = false;
};

namespace PdfLabelledLines {

// Draws the lines from (x, top), labels in a column `labelWidth` wide and values up to
// `right` (page coordinates); returns the height they take.
qreal Draw(TPdfPageFrame &frame, const QList<TPdfLabelledLine> &lines, qreal x, qreal labelWidth, qreal right,
           qreal top);

} // namespace PdfLabelledLines

/*
 * Stacks label and value rows downward from `top`. In each row the label sits right-aligned on a
 * single line in its column, and the value wraps in the room to its right. The summed row heights
 * are returned so the caller can place what follows.
 */
#include "export/PdfLabelledLines.h"

#include "export/PdfPageFrame.h"
#include "export/PdfText.h"

namespace PdfLabelledLines {

namespace {

// A gap between label and value, inside the label column.
constexpr qreal kLabelGap = 2;

} // namespace

qreal Draw(TPdfPageFrame &frame, const QList<TPdfLabelledLine> &lines, qreal x, qreal labelWidth, qreal right,
           qreal top)
{
    const TReportFonts &fonts = frame.fonts();
    QPainter &painter = frame.painter();
    const qreal valueX = x + labelWidth;
    const qreal valueWidth = right - valueX;
    qreal y = top;
    for (const TPdfLabelledLine &line : lines) {
        QFont valueFont = fonts.value;
        valueFont.setBold(line.bBold);
        // A row is as tall as the taller of the single label line and the wrapped value, so a
        // value that wraps to two lines moves the next row down by two value lines.
        const qreal height = qMax(frame.lineHeight(fonts.label),
                                  PdfText::WrappedHeight(valueFont, frame.device(), valueWidth, line.sValue));
        painter.setPen(Qt::black);
        painter.setFont(fonts.label);
        // The label cell ends `kLabelGap` short of `valueX`, which leaves that gap before the
        // value starts.
        painter.drawText(QRectF(x, y, labelWidth - kLabelGap, height),
                         Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, line.sLabel);
        painter.setPen(line.colour);
        PdfText::DrawWrapped(painter, valueFont, QRectF(valueX, y, valueWidth, height), line.sValue, Qt::AlignLeft);
        y += height;
    }
    return y - top;
}

} // namespace PdfLabelledLines

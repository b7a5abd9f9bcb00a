#pragma once

// Text pieces of the PDF documents: cell texts that wrap inside their column and the
// footer bullet.

#include <QRectF>
#include <QString>

class QFont;
class QPainter;
class QPaintDevice;

namespace PdfText {

// Longest a wrapped cell text may grow; the rest is cut with an ellipsis, so a long
// note cannot push the tables off the page.
inline constexpr int kMaxWrappedLines = 4;

// Height the text takes in a column of the given width, wrapped at word boundaries
// (or anywhere in a word longer than the column), at most kMaxWrappedLines lines.
// With a breakAfter character (the "|" between the parts of an instrument
// description), lines break only after that character, as many parts on a line as
// fit; only a part wider than the column on its own is wrapped as above.
qreal WrappedHeight(const QFont &font, QPaintDevice *device, qreal width, const QString &sText, QChar breakAfter = {});
// Draws it so, from the rectangle's top, with the horizontal alignment given.
void DrawWrapped(QPainter &painter, const QFont &font, const QRectF &rect, const QString &sText,
                 Qt::Alignment horizontal, QChar breakAfter = {});

// The footer bullet: a filled black circle centred in the rectangle.
void DrawBullet(QPainter &painter, const QRectF &rect, qreal diameter);

} // namespace PdfText

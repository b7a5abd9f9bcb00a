/*
 * Wraps cell texts to a column width in at most kMaxWrappedLines lines and draws them, and draws
 * the footer's filled circle. WrappedHeight and DrawWrapped both go through the same wrap step, so
 * the height measured for a cell matches what is drawn when the same font, device, width and text
 * are passed. wrap splits the text into paragraphs at line ends and breaks each one either at word
 * boundaries with QTextLayout or only after a given character. Overflow is folded into an ellipsis
 * on the last shown line.
 */
#include "export/PdfText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace PdfText {

namespace {

struct WrappedLines
{
    QStringList lines;
    qreal lineHeight = 0;
};

// The lines of a text without line ends, broken at word boundaries or, in a word
// longer than the column, anywhere; at most `limit` lines are made.
QStringList wrapAtWords(const QFont &font, QPaintDevice *device, qreal width, const QString &sText, int limit)
{
    QStringList lines;
    QTextLayout layout(sText, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The limit is checked before each new line, so layout stops once enough lines exist;
    // setLineWidth lays the line out and fixes the textStart and textLength read just after.
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < limit; line = layout.createLine()) {
        line.setLineWidth(width);
        lines << sText.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// The same, with lines broken after `breakAfter` only: the parts it ends are put on
// a line while they fit, and a part too wide for a line of its own is wrapped at words.
QStringList wrapAfter(const QFontMetricsF &metrics, const QFont &font, QPaintDevice *device, qreal width,
                      const QString &sText, QChar breakAfter, int limit)
{
    QStringList lines;
    QString current;
    // Each pass takes one part that ends with breakAfter, which stays with the text before it, or
    // the rest of the text when no separator follows; with '|' the text "a|b|c" gives the parts
    // "a|", "b|" and "c".
    for (qsizetype start = 0; start < sText.size() && lines.size() < limit;) {
        const qsizetype end = sText.indexOf(breakAfter, start);
        const qsizetype next = end < 0 ? sText.size() : end + 1;
        const QString part = sText.mid(start, next - start);
        start = next;
        // A part joins the open line while the whole still fits; otherwise the open line is closed
        // and the part starts a new one.
        if (metrics.horizontalAdvance(current + part) <= width) {
            current += part;
            continue;
        }
        if (!current.isEmpty())
            lines << current;
        current = part;
        // A part wider than the column is wrapped at words: all but its last piece become lines,
        // and the last piece stays open so the next part can join it if it fits.
        if (metrics.horizontalAdvance(part) > width) {
            QStringList pieces = wrapAtWords(font, device, width, part, limit);
            current = pieces.takeLast();
            lines << pieces;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

WrappedLines wrap(const QFont &font, QPaintDevice *device, qreal width, const QString &sText, QChar breakAfter)
{
    WrappedLines result;
    const QFontMetricsF metrics(font, device);
    // One line height from the font's metrics on the device serves both measuring and drawing.
    result.lineHeight = metrics.height();
    QString text = sText;
    // "\r\n" is replaced first and a lone "\r" second, so each kind of line end gives one
    // paragraph break, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    // One line more than are shown, so the last one shown can say that text is cut.
    const int limit = kMaxWrappedLines + 1;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        // Each paragraph may only add the lines the shared limit still leaves; an empty paragraph
        // still takes a blank line, so blank lines in the text are kept.
        const int left = limit - int(result.lines.size());
        if (left <= 0)
            break;
        if (paragraph.isEmpty())
            result.lines << QString();
        else if (breakAfter.isNull())
            result.lines << wrapAtWords(font, device, width, paragraph, left);
        else
            result.lines << wrapAfter(metrics, font, device, width, paragraph, breakAfter, left);
    }
    // With 4 lines shown and a fifth made, lines[3] + " " + lines[4] is elided on the right to the
    // width, so the ellipsis shows that text goes on, and every line after the fourth is dropped.
    if (result.lines.size() > kMaxWrappedLines) {
        result.lines[kMaxWrappedLines - 1] = metrics.elidedText(result.lines[kMaxWrappedLines - 1] + QStringLiteral(" ")
                                                                    + result.lines[kMaxWrappedLines],
                                                                Qt::ElideRight, width);
        result.lines.resize(kMaxWrappedLines);
    }
    // At least one line is always returned, so a cell is never less than one line high.
    if (result.lines.isEmpty())
        result.lines << QString();
    return result;
}

} // namespace

qreal WrappedHeight(const QFont &font, QPaintDevice *device, qreal width, const QString &sText, QChar breakAfter)
{
    const WrappedLines wrapped = wrap(font, device, width, sText, breakAfter);
    // Height is the line count times the line height, e.g. 3 lines at 12 pt give 36.
    return wrapped.lines.size() * wrapped.lineHeight;
}

void DrawWrapped(QPainter &painter, const QFont &font, const QRectF &rect, const QString &sText,
                 Qt::Alignment horizontal, QChar breakAfter)
{
    const WrappedLines wrapped = wrap(font, painter.device(), rect.width(), sText, breakAfter);
    painter.setFont(font);
    // Each line is drawn into a rectangle one line high, moved down by the line height, the same
    // step WrappedHeight counts; TextSingleLine keeps drawText from wrapping again.
    QRectF line(rect.x(), rect.y(), rect.width(), wrapped.lineHeight);
    for (const QString &text : wrapped.lines) {
        painter.drawText(line, int(horizontal | Qt::AlignTop | Qt::TextSingleLine), text);
        line.translate(0, wrapped.lineHeight);
    }
}

void DrawBullet(QPainter &painter, const QRectF &rect, qreal diameter)
{
    // save and restore keep the pen, brush and antialiasing set here from reaching the caller's
    // later drawing.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawEllipse(rect.center(), diameter / 2, diameter / 2);
    painter.restore();
}

} // namespace PdfText

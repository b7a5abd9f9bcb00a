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

WrappedLines wrap(const QFont &font, QPaintDevice *device, qreal width, const QString &sText)
{
    WrappedLines result;
    const QFontMetricsF metrics(font, device);
    result.lineHeight = metrics.height();
    QString text = sText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString piece = text.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        if (result.lines.size() == kMaxWrappedLines) {
            result.lines.last() = metrics.elidedText(result.lines.last() + QStringLiteral(" ") + piece, Qt::ElideRight,
                                                     width);
            break;
        }
        result.lines << piece;
    }
    layout.endLayout();
    if (result.lines.isEmpty())
        result.lines << QString();
    return result;
}

} // namespace

qreal WrappedHeight(const QFont &font, QPaintDevice *device, qreal width, const QString &sText)
{
    const WrappedLines wrapped = wrap(font, device, width, sText);
    return wrapped.lines.size() * wrapped.lineHeight;
}

void DrawWrapped(QPainter &painter, const QFont &font, const QRectF &rect, const QString &sText,
                 Qt::Alignment horizontal)
{
    const WrappedLines wrapped = wrap(font, painter.device(), rect.width(), sText);
    painter.setFont(font);
    QRectF line(rect.x(), rect.y(), rect.width(), wrapped.lineHeight);
    for (const QString &text : wrapped.lines) {
        painter.drawText(line, int(horizontal | Qt::AlignTop | Qt::TextSingleLine), text);
        line.translate(0, wrapped.lineHeight);
    }
}

void DrawBullet(QPainter &painter, const QRectF &rect, qreal diameter)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawEllipse(rect.center(), diameter / 2, diameter / 2);
    painter.restore();
}

} // namespace PdfText

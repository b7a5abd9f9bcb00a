/*
 * Lays out one line of text once, in black, with an anchor format that carries the link address.
 * It later draws that stored layout at an aligned position inside a given rectangle.
 */
#include "export/PdfLink.h"

#include <QPainter>

TPdfLink::TPdfLink(const QFont &font, QPaintDevice *device, const QString &sText, const QString &sUrl)
    : m_layout(sText, font, device)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(Qt::black);
    format.setAnchor(true);
    format.setAnchorHref(sUrl);
    m_layout.setFormats({{0, int(sText.size()), format}});
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    line.setPosition(QPointF(0, 0));
    m_layout.endLayout();
    // The stored natural width and line height are what `draw` aligns and centres by, without
    // laying out again.
    m_width = line.naturalTextWidth();
    m_height = line.height();
}

void TPdfLink::draw(QPainter &painter, const QRectF &rect, Qt::Alignment horizontal) const
{
    qreal x = rect.x();
    // Right alignment puts the text's right edge on the rectangle's right edge, and centring
    // splits the spare width. Any other flag starts the text at the left.
    if (horizontal & Qt::AlignRight)
        x = rect.right() - m_width;
    else if (horizontal & Qt::AlignHCenter)
        x = rect.x() + (rect.width() - m_width) / 2;
    painter.save();
    painter.setPen(Qt::black);
    m_layout.draw(&painter, QPointF(x, rect.y() + (rect.height() - m_height) / 2));
    painter.restore();
}

#include "export/PdfLink.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>

TPdfLink::TPdfLink(const QFont &font, QPaintDevice *device, const QString &sText, const QString &sUrl)
{
    m_document.setDocumentMargin(0);
    m_document.setDefaultFont(font);
    m_document.documentLayout()->setPaintDevice(device);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(Qt::black);
    format.setAnchor(true);
    format.setAnchorHref(sUrl);
    QTextCursor(&m_document).insertText(sText, format);
}

void TPdfLink::draw(QPainter &painter, const QRectF &rect, Qt::Alignment horizontal) const
{
    const qreal textWidth = m_document.idealWidth();
    const qreal textHeight = m_document.size().height();
    qreal x = rect.x();
    if (horizontal & Qt::AlignRight)
        x = rect.right() - textWidth;
    else if (horizontal & Qt::AlignHCenter)
        x = rect.x() + (rect.width() - textWidth) / 2;
    painter.save();
    painter.translate(x, rect.y() + (rect.height() - textHeight) / 2);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document.documentLayout()->draw(&painter, context);
    painter.restore();
}

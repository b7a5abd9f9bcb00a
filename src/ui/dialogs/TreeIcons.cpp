/*
 * Draws each tree picture on a transparent 16 × 16 pixmap with antialiasing and wraps the pixmap
 * in a QIcon. icon() picks one drawing function by Picture. Each drawing function sets its own pen
 * and brush and draws in pixel coordinates from 0 to 16.
 */
#include "ui/dialogs/TreeIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

void drawComputer(QPainter &painter)
{
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(QColor(0xd9, 0xe8, 0xf5));
    // A half-pixel coordinate centres a one-pixel line on a pixel row, so outlines stay sharp
    // under antialiasing.
    painter.drawRect(QRectF(1.5, 2.5, 13, 9));
    painter.drawLine(QPointF(8, 11.5), QPointF(8, 13.5));
    painter.drawLine(QPointF(4.5, 14), QPointF(11.5, 14));
}

void drawDatabase(QPainter &painter)
{
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 1));
    painter.setBrush(QColor(0x5b, 0x9b, 0xd5));
    painter.drawRect(QRectF(2.5, 4, 11, 8));
    // The body is drawn as a box plus a lower ellipse. The box drawn next without a pen paints
    // over the ellipse's upper arc and the box's bottom edge, leaving the sides and the lower
    // curve as one cylinder.
    painter.drawEllipse(QRectF(2.5, 9, 11, 5));
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRectF(3, 4, 10, 8));
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 1));
    painter.setBrush(QColor(0xbd, 0xd7, 0xee));
    // The lighter top ellipse is drawn last and covers the body's top edge.
    painter.drawEllipse(QRectF(2.5, 1.5, 11, 5));
}

void drawServer(QPainter &painter)
{
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(QColor(0xd9, 0xe8, 0xf5));
    painter.drawRect(QRectF(3.5, 1.5, 9, 13));
    painter.drawLine(QPointF(5, 4.5), QPointF(11, 4.5));
    painter.drawLine(QPointF(5, 7.5), QPointF(11, 7.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2e, 0xa0, 0x43));
    painter.drawEllipse(QRectF(9, 11, 2, 2));
}

void drawNetwork(QPainter &painter)
{
    // Circle, equator and one meridian.
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 1));
    painter.setBrush(QColor(0xbd, 0xd7, 0xee));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setBrush(Qt::NoBrush);
    // With no brush, the narrower ellipse and the line are drawn over the globe's fill without
    // hiding it.
    painter.drawEllipse(QRectF(5, 1.5, 6, 13));
    painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
}

void drawPort(QPainter &painter)
{
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(QColor(0xc8, 0xc8, 0xc8));
    painter.drawPolygon(QPolygonF({{1.5, 4.5}, {14.5, 4.5}, {12.5, 11.5}, {3.5, 11.5}}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x30, 0x30, 0x30));
    // The pins sit in a row of four, with a row of three below falling between them.
    for (double x : {4.0, 6.5, 9.0, 11.5})
        painter.drawEllipse(QPointF(x, 7), 0.9, 0.9);
    for (double x : {5.5, 8.0, 10.5})
        painter.drawEllipse(QPointF(x, 9.5), 0.9, 0.9);
}

} // namespace

namespace TreeIcons {

QIcon icon(Picture picture)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (picture) {
        case Picture::Computer:
            drawComputer(painter);
            break;
        case Picture::Database:
            drawDatabase(painter);
            break;
        case Picture::Server:
            drawServer(painter);
            break;
        case Picture::Network:
            drawNetwork(painter);
            break;
        case Picture::Port:
            drawPort(painter);
            break;
        }
    }
    return QIcon(pixmap);
}

} // namespace TreeIcons

#pragma once

// A one-line text that carries a link: a reader opens the address when the text is
// clicked. Laid out once, drawn on every page.

#include <QRectF>
#include <QString>
#include <QTextLayout>

class QFont;
class QPainter;
class QPaintDevice;

class TPdfLink
{
public:
    TPdfLink(const QFont &font, QPaintDevice *device, const QString &sText, const QString &sUrl);

    // Draws the text vertically centred in the rectangle, horizontally as aligned.
    void draw(QPainter &painter, const QRectF &rect, Qt::Alignment horizontal) const;

private:
    // Qt's PDF engine turns the anchor of a text fragment into a link annotation; a
    // laid-out text with an anchor format hands it one. Laid out and shaped once: a
    // long report draws it on every page.
    QTextLayout m_layout;
    qreal m_width = 0;
    qreal m_height = 0;
};

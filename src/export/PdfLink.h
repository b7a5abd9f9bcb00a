#pragma once

// A one-line text that carries a link: a reader opens the address when the text is
// clicked. Laid out once, drawn on every page.

#include <QRectF>
#include <QString>
#include <QTextDocument>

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
    // text document is the way to hand it one.
    QTextDocument m_document;
};

#pragma once

// Centred one-line cell texts gathered for a whole page and drawn as one glyph run
// per colour.
//
// A day's report holds half a million cells. Drawn one by one, every cell text is
// shaped and handed to the PDF engine on its own, which takes many seconds; the cells
// hold only digits, signs, points and colons, whose glyphs and advances are looked up
// once here, so a page costs a few draw calls. A text with a character the font does
// not map is drawn the ordinary way.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>

class QPainter;
class QPaintDevice;

class TPdfGlyphText
{
public:
    TPdfGlyphText(const QFont &font, QPaintDevice *device);

    // Queues the text, centred in the cell, in the colour.
    void add(const QRectF &cell, const QString &sText, const QColor &color);
    // Draws everything queued and forgets it.
    void flush(QPainter &painter);

private:
    struct Glyph
    {
        quint32 index = 0;
        qreal advance = 0;
    };
    struct Run
    {
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    struct Plain
    {
        QRectF cell;
        QString sText;
        QColor color;
    };

    const Glyph *glyph(QChar c);

    QFont m_font;
    QRawFont m_rawFont;
    // Baseline below the cell's vertical centre.
    qreal m_baselineOffset = 0;
    QHash<char16_t, Glyph> m_glyphs;
    QHash<QRgb, Run> m_runs;
    QList<Plain> m_plain;
};

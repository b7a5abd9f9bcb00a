/*
 * Lays out single-line cell texts as positioned glyphs, grouped into one run per colour, and draws
 * them at flush. add looks each character up in a per-character cache of glyph index and advance.
 * A text with an unmapped character is queued whole as plain text instead. flush draws the runs
 * first, then the plain texts, and empties both queues.
 */
#include "export/PdfGlyphText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>

TPdfGlyphText::TPdfGlyphText(const QFont &font, QPaintDevice *device)
    : m_font(font)
    , m_rawFont(QRawFont::fromFont(font))
{
    // The raw font comes at the screen's size; the page wants the font's own size in
    // the device's units.
    m_rawFont.setPixelSize(font.pointSizeF() * device->logicalDpiY() / 72.0);
    const QFontMetricsF metrics(font, device);
    // With the baseline (ascent - descent) / 2 below the centre, the span from ascent to descent
    // sits centred on the cell's middle.
    m_baselineOffset = (metrics.ascent() - metrics.descent()) / 2;
}

const TPdfGlyphText::Glyph *TPdfGlyphText::glyph(QChar c)
{
    auto found = m_glyphs.constFind(c.unicode());
    if (found == m_glyphs.constEnd()) {
        Glyph g;
        const QList<quint32> indexes = m_rawFont.glyphIndexesForString(QString(c));
        // A character that maps to several glyphs, or to glyph 0, is cached with index 0. Later
        // lookups then return null without asking the font again.
        if (indexes.size() == 1 && indexes.first() != 0) {
            g.index = indexes.first();
            g.advance = m_rawFont.advancesForGlyphIndexes(indexes).first().x();
        }
        found = m_glyphs.insert(c.unicode(), g);
    }
    return found->index ? &*found : nullptr;
}

void TPdfGlyphText::add(const QRectF &cell, const QString &sText, const QColor &color)
{
    if (sText.isEmpty())
        return;
    qreal width = 0;
    for (const QChar c : sText) {
        const Glyph *g = glyph(c);
        if (!g) {
            m_plain.append({cell, sText, color});
            return;
        }
        width += g->advance;
    }
    // Texts of the same RGBA value share one run, whatever cell they are in.
    Run &run = m_runs[color.rgba()];
    qreal x = cell.x() + (cell.width() - width) / 2;
    const qreal y = cell.center().y() + m_baselineOffset;
    for (const QChar c : sText) {
        const Glyph *g = glyph(c);
        run.glyphs.append(g->index);
        run.positions.append(QPointF(x, y));
        x += g->advance;
    }
}

void TPdfGlyphText::flush(QPainter &painter)
{
    for (auto it = m_runs.cbegin(); it != m_runs.cend(); ++it) {
        QGlyphRun run;
        run.setRawFont(m_rawFont);
        run.setGlyphIndexes(it->glyphs);
        run.setPositions(it->positions);
        painter.setPen(QColor::fromRgba(it.key()));
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    m_runs.clear();
    painter.setFont(m_font);
    for (const Plain &plain : std::as_const(m_plain)) {
        painter.setPen(plain.color);
        painter.drawText(plain.cell, Qt::AlignCenter | Qt::TextSingleLine, plain.sText);
    }
    m_plain.clear();
}

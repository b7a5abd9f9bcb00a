#include "ui/charts/PixelColumns.h"

#include <QImage>

#include <algorithm>

#include <climits>
#include <cmath>
#include <optional>

namespace {

// Pixel coordinates beyond this are taken for a break in the line.
constexpr double kFarOff = 1e6;

// x * a / 255 for each byte of a pixel, rounded as the painter's own blending rounds.
QRgb byteMultiplied(QRgb x, uint a)
{
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

} // namespace

TPixelColumns::TPixelColumns(int iLeft, int iCount)
    : m_iLeft(iLeft)
    , m_spans(std::size_t(qMax(0, iCount)), TSpan{INT_MAX, INT_MIN})
{
}

TPixelColumns TPixelColumns::FromPolyline(const QVector<QPointF> &points, int iPenWidth, int iLeft, int iCount)
{
    TPixelColumns columns(iLeft, iCount);
    const int width = qMax(1, iPenWidth);
    const int before = (width - 1) / 2;
    // The strokes in the pixel column at hand: its number and the rows they reach.
    struct TStrokes
    {
        int x;
        double fTop;
        double fBottom;
    };
    std::optional<TStrokes> strokes;
    const auto flush = [&] {
        if (!strokes)
            return;
        const int top = int(std::lround(strokes->fTop)) - before;
        const int bottom = int(std::lround(strokes->fBottom)) - before + width - 1;
        for (int x = strokes->x - before; x < strokes->x - before + width; ++x)
            columns.cover(x, top, bottom);
    };
    std::optional<double> previous;
    for (const QPointF &point : points) {
        // A point far off the picture (an axis range gone wild) is no stroke to fill.
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()) || qAbs(point.x()) > kFarOff
            || qAbs(point.y()) > kFarOff) {
            previous.reset();
            continue;
        }
        const int x = int(std::floor(point.x()));
        if (!strokes || strokes->x != x) {
            flush();
            strokes = TStrokes{x, point.y(), point.y()};
            if (previous) {
                strokes->fTop = qMin(strokes->fTop, *previous);
                strokes->fBottom = qMax(strokes->fBottom, *previous);
            }
        } else {
            strokes->fTop = qMin(strokes->fTop, point.y());
            strokes->fBottom = qMax(strokes->fBottom, point.y());
        }
        previous = point.y();
    }
    flush();
    return columns;
}

void TPixelColumns::cover(int x, int iTop, int iBottom)
{
    const qsizetype index = qsizetype(x) - m_iLeft;
    if (index < 0 || index >= qsizetype(m_spans.size()) || iTop > iBottom)
        return;
    TSpan &span = m_spans[std::size_t(index)];
    span.iTop = qMin(span.iTop, iTop);
    span.iBottom = qMax(span.iBottom, iBottom);
}

TPixelColumns::TSpan TPixelColumns::span(int x) const
{
    const qsizetype index = qsizetype(x) - m_iLeft;
    if (index < 0 || index >= qsizetype(m_spans.size()))
        return TSpan{INT_MAX, INT_MIN};
    return m_spans[std::size_t(index)];
}

bool TPixelColumns::sameColumn(const TPixelColumns &other, int x) const
{
    const TSpan mine = span(x);
    const TSpan theirs = other.span(x);
    return mine.empty() ? theirs.empty() : mine.iTop == theirs.iTop && mine.iBottom == theirs.iBottom;
}

void TPixelColumns::paint(QImage &image, const QRect &clip, const QColor &colour, const QColor &shadow) const
{
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32);
    const QRect area = clip.intersected(image.rect());
    if (area.isEmpty())
        return;
    const QRgb curve = qPremultiply(colour.rgba());
    const QRgb dark = qPremultiply(shadow.rgba());
    const uint curveInverse = 255 - qAlpha(curve);
    const uint darkInverse = 255 - qAlpha(dark);
    // Under an opaque curve its own shadow never shows.
    const bool bOpaque = curveInverse == 0;

    // The picture is filled row by row in strips of 64 columns, a bit per column
    // saying which columns cover the row: a column at a time would touch another
    // memory page with every pixel.
    const int height = area.height();
    // Per row of the area: the columns whose curve or shadow starts there, and those
    // whose curve or shadow ended the row before.
    std::vector<quint64> curveStarts(std::size_t(height) + 1);
    std::vector<quint64> curveEnds(std::size_t(height) + 1);
    std::vector<quint64> shadowStarts(std::size_t(height) + 1);
    std::vector<quint64> shadowEnds(std::size_t(height) + 1);
    const auto mark = [&](std::vector<quint64> &starts, std::vector<quint64> &ends, TSpan span, quint64 bit) {
        span.iTop = qMax(span.iTop, area.top());
        span.iBottom = qMin(span.iBottom, area.bottom());
        if (span.empty())
            return;
        starts[std::size_t(span.iTop - area.top())] |= bit;
        ends[std::size_t(span.iBottom + 1 - area.top())] |= bit;
    };
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int left = area.left(); left <= area.right(); left += 64) {
        const int count = qMin(64, area.right() - left + 1);
        std::fill(curveStarts.begin(), curveStarts.end(), 0);
        std::fill(curveEnds.begin(), curveEnds.end(), 0);
        std::fill(shadowStarts.begin(), shadowStarts.end(), 0);
        std::fill(shadowEnds.begin(), shadowEnds.end(), 0);
        for (int i = 0; i < count; ++i) {
            const quint64 bit = quint64(1) << i;
            mark(curveStarts, curveEnds, span(left + i), bit);
            const TSpan cast = span(left + i - 1);
            if (!cast.empty())
                mark(shadowStarts, shadowEnds, TSpan{cast.iTop + 1, cast.iBottom + 1}, bit);
        }
        quint64 curveColumns = 0;
        quint64 shadowColumns = 0;
        for (int r = 0; r < height; ++r) {
            curveColumns = (curveColumns & ~curveEnds[std::size_t(r)]) | curveStarts[std::size_t(r)];
            shadowColumns = (shadowColumns & ~shadowEnds[std::size_t(r)]) | shadowStarts[std::size_t(r)];
            QRgb *const row = reinterpret_cast<QRgb *>(bits + (area.top() + r) * stride) + left;
            for (quint64 columns = bOpaque ? shadowColumns & ~curveColumns : shadowColumns; columns;
                 columns &= columns - 1) {
                QRgb &pixel = row[qCountTrailingZeroBits(columns)];
                pixel = dark + byteMultiplied(pixel, darkInverse);
            }
            for (quint64 columns = curveColumns; columns; columns &= columns - 1) {
                QRgb &pixel = row[qCountTrailingZeroBits(columns)];
                pixel = bOpaque ? curve : curve + byteMultiplied(pixel, curveInverse);
            }
        }
    }
}

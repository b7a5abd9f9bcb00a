#include "ui/charts/PixelColumns.h"

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <array>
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

void TPixelColumns::paint(QImage &image, const QRegion &clip, const QColor &colour, const QColor &shadow) const
{
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32);
    const QRegion area = clip.intersected(image.rect());
    if (area.isEmpty())
        return;
    const QRgb curve = qPremultiply(colour.rgba());
    const QRgb dark = qPremultiply(shadow.rgba());
    const uint curveInverse = 255 - qAlpha(curve);
    const uint darkInverse = 255 - qAlpha(dark);
    // Under an opaque curve its own shadow never shows.
    const bool bOpaque = curveInverse == 0;

    // The picture is filled row by row in strips of up to 64 columns, a bit per column
    // saying which columns cover the row: a column at a time would touch another
    // memory page with every pixel. Per row of the picture: the columns whose curve or
    // shadow starts there, and those whose curve or shadow ended the row before. The
    // rows are shared by every rectangle of the clip (a frame after a sample clips to
    // dozens of narrow ones), and only the rows the strip's spans reach are visited.
    const std::size_t rows = std::size_t(image.height()) + 1;
    std::vector<quint64> curveStarts(rows);
    std::vector<quint64> curveEnds(rows);
    std::vector<quint64> shadowStarts(rows);
    std::vector<quint64> shadowEnds(rows);
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const QRect &rect : area) {
        const auto inRect = [&rect](TSpan span) {
            return TSpan{qMax(span.iTop, rect.top()), qMin(span.iBottom, rect.bottom())};
        };
        for (int left = rect.left(); left <= rect.right(); left += 64) {
            const int count = qMin(64, rect.right() - left + 1);
            // The curve's and the shadow's rows in each column of the strip, and the
            // rows they reach together.
            std::array<TSpan, 64> curves;
            std::array<TSpan, 64> shadows;
            int first = INT_MAX;
            int last = INT_MIN;
            for (int i = 0; i < count; ++i) {
                curves[std::size_t(i)] = inRect(span(left + i));
                const TSpan cast = span(left + i - 1);
                shadows[std::size_t(i)] = cast.empty() ? cast : inRect(TSpan{cast.iTop + 1, cast.iBottom + 1});
                for (const TSpan &s : {curves[std::size_t(i)], shadows[std::size_t(i)]}) {
                    if (!s.empty()) {
                        first = qMin(first, s.iTop);
                        last = qMax(last, s.iBottom);
                    }
                }
            }
            if (first > last)
                continue;
            const auto rowsFrom = [first](std::vector<quint64> &marks) { return marks.begin() + first; };
            for (std::vector<quint64> *marks : {&curveStarts, &curveEnds, &shadowStarts, &shadowEnds})
                std::fill(rowsFrom(*marks), rowsFrom(*marks) + (last - first + 2), 0);
            for (int i = 0; i < count; ++i) {
                const quint64 bit = quint64(1) << i;
                const TSpan &c = curves[std::size_t(i)];
                if (!c.empty()) {
                    curveStarts[std::size_t(c.iTop)] |= bit;
                    curveEnds[std::size_t(c.iBottom + 1)] |= bit;
                }
                const TSpan &s = shadows[std::size_t(i)];
                if (!s.empty()) {
                    shadowStarts[std::size_t(s.iTop)] |= bit;
                    shadowEnds[std::size_t(s.iBottom + 1)] |= bit;
                }
            }
            quint64 curveColumns = 0;
            quint64 shadowColumns = 0;
            for (int y = first; y <= last; ++y) {
                curveColumns = (curveColumns & ~curveEnds[std::size_t(y)]) | curveStarts[std::size_t(y)];
                shadowColumns = (shadowColumns & ~shadowEnds[std::size_t(y)]) | shadowStarts[std::size_t(y)];
                QRgb *const row = reinterpret_cast<QRgb *>(bits + y * stride) + left;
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
}

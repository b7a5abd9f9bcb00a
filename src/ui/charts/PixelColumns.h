#pragma once

// A dense curve on a picture of pixels, kept as the rows it covers in each pixel
// column, with the curve's shadow one pixel to the right and one pixel down.
//
// A day of samples seen whole puts dozens of samples into every pixel column; the
// painter's scanline rasterizer would blend such tall, thin strokes one pixel per
// call. Filling the columns straight into the picture keeps the cost of drawing a
// curve at the number of pixels it covers.

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QVector>

#include <vector>

class QImage;
class QRegion;

class TPixelColumns
{
public:
    // The pixel columns iLeft .. iLeft + iCount - 1, none covered.
    TPixelColumns(int iLeft, int iCount);

    // The columns a polyline through `points` covers with a square pen iPenWidth
    // pixels wide: in each column from the highest to the lowest point in it and the
    // stroke coming in from the column before. Points that are not finite break the
    // line.
    static TPixelColumns FromPolyline(const QVector<QPointF> &points, int iPenWidth, int iLeft, int iCount);

    // Rows iTop to iBottom (both included) of column x are covered too.
    void cover(int x, int iTop, int iBottom);

    // The columns kept: left() .. left() + count() - 1.
    int left() const { return m_iLeft; }
    int count() const { return int(m_spans.size()); }
    // Whether column x covers the same rows here and in `other`.
    bool sameColumn(const TPixelColumns &other, int x) const;

    // Draws into `image` (premultiplied 32-bit ARGB, or opaque 32-bit RGB) inside `clip`: the shadow in
    // `shadow` first, then the curve in `colour`, each blended as the painter blends a
    // solid colour. Covered rows are taken in image coordinates.
    void paint(QImage &image, const QRegion &clip, const QColor &colour, const QColor &shadow) const;

private:
    struct TSpan
    {
        int iTop;
        int iBottom;
        bool empty() const { return iTop > iBottom; }
    };

    TSpan span(int x) const;

    int m_iLeft;
    std::vector<TSpan> m_spans;
};

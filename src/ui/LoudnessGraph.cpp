/*
 * Draws one shadowed loudness line and tracks its value range as points are set or added, so axis
 * scaling can read valueExtent instead of scanning the data.
 */
#include "LoudnessGraph.h"

#include <cmath>

namespace {

// Dark and mostly transparent, so a shadow under a light curve stays a hint.
const QColor kShadowColour(0, 0, 0, 70);

} // namespace

TLoudnessGraph::TLoudnessGraph(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPGraph(keyAxis, valueAxis)
{
    setLineStyle(QCPGraph::lsLine);
    setScatterStyle(QCPScatterStyle::ssNone);
    // A day of points reaches the screen as a few per pixel column.
    setAdaptiveSampling(true);
}

void TLoudnessGraph::setPoints(const QVector<QCPGraphData> &points)
{
    m_extent.reset();
    for (const QCPGraphData &point : points)
        extend(point.value);
    // true tells the container that the points are already sorted, so the keys must ascend.
    data()->set(points, true);
}

void TLoudnessGraph::addPoint(double fKey, double fValue)
{
    extend(fValue);
    data()->add(QCPGraphData(fKey, fValue));
}

void TLoudnessGraph::clearPoints()
{
    m_extent.reset();
    data()->clear();
}

void TLoudnessGraph::extend(double fValue)
{
    // NaN and infinite values never widen the range; if every value is non-finite, the extent
    // stays empty.
    if (!std::isfinite(fValue))
        return;
    if (!m_extent) {
        m_extent = QCPRange(fValue, fValue);
        return;
    }
    m_extent->lower = qMin(m_extent->lower, fValue);
    m_extent->upper = qMax(m_extent->upper, fValue);
}

void TLoudnessGraph::drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const
{
    // The shadow is skipped for an invisible or fully transparent pen and for fewer than two line
    // points.
    if (painter->pen().style() != Qt::NoPen && painter->pen().color().alpha() != 0 && lines.size() > 1) {
        const QPen pen = painter->pen();
        QPen shadow = pen;
        shadow.setColor(kShadowColour);
        painter->save();
        // The shadow is the same pen in the shadow colour, drawn one pixel right and one pixel
        // down before the real line is drawn over it.
        painter->translate(1.0, 1.0);
        painter->setPen(shadow);
        applyDefaultAntialiasingHint(painter);
        drawPolyline(painter, lines);
        painter->restore();
        painter->setPen(pen);
    }
    QCPGraph::drawLinePlot(painter, lines);
}

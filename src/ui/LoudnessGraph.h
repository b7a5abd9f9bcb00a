#pragma once

// One curve of a loudness chart: a line without point marks that casts a shadow one
// pixel to the right and one pixel down, and that knows the extent of its values, so
// an axis scaling to its curves never has to walk a day of points again.

#include <qcustomplot.h>

#include <optional>

class TLoudnessGraph : public QCPGraph
{
    Q_OBJECT

public:
    TLoudnessGraph(QCPAxis *keyAxis, QCPAxis *valueAxis);

    // Replaces the points; keys ascending.
    void setPoints(const QVector<QCPGraphData> &points);
    // Appends one point after the last.
    void addPoint(double fKey, double fValue);
    void clearPoints();

    // The lowest and highest value, none without points.
    std::optional<QCPRange> valueExtent() const { return m_extent; }

protected:
    void drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const override;

private:
    void extend(double fValue);

    std::optional<QCPRange> m_extent;
};

#pragma once

// The left and right axes of the loudness charts, the level axes. They change only
// with the chart's look (their ranges, the layout, titles and colours); a drawing
// limited to the pixels a sample changed (the live chart) that does not reach them
// leaves them as they are, rather than laying out their labels and titles again.

#include <qcustomplot.h>

class TLevelAxis : public QCPAxis
{
    Q_OBJECT

public:
    // Puts a level axis in the place of the chart's left (atLeft) or right (atRight)
    // axis, on its layers, shown as it was and with its grid as it was, and returns it;
    // the chart's yAxis or yAxis2 then names it.
    static QCPAxis *Install(QCustomPlot &chart, AxisType type);

protected:
    void draw(QCPPainter *painter) override;

private:
    TLevelAxis(QCPAxisRect *rect, AxisType type);
    // The pixels the axis draws: its side of the chart and its ticks into the curves.
    QRect reach() const;
};

#pragma once

// The bottom axis of the loudness charts. Its turned timecode labels are drawn once
// and kept as pictures; a chart in view shows up to a label per text line of axis,
// many more than the axis keeps by default, which would draw every label again on
// every replot as the live chart grows by a sample a second. A drawing limited to the
// pixels a sample changed (the live chart) leaves the labels it does not reach as
// they are.

#include <qcustomplot.h>

class TTimecodeAxis : public QCPAxis
{
    Q_OBJECT

public:
    // Puts a timecode axis in the place of the chart's bottom axis, on its layers and
    // with its grid shown, and returns it; the chart's xAxis then names it.
    static QCPAxis *Install(QCustomPlot &chart);

protected:
    void draw(QCPPainter *painter) override;

private:
    explicit TTimecodeAxis(QCPAxisRect *rect);
};

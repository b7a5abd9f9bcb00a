#pragma once

// The painter of a loudness chart's axis, in the place of the one the axis came with:
// it takes over every setting of that one. The axes of the charts replace it to draw
// less where a drawing is limited to the pixels a sample changed.

#include <qcustomplot.h>

class TAxisPainter : public QCPAxisPainterPrivate
{
public:
    TAxisPainter(QCustomPlot *plot, const QCPAxisPainterPrivate &settings);
};

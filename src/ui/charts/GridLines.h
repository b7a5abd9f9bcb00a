#pragma once

// The grid lines of a chart's axes, drawn in their place as the axes' own grids
// would draw them, with the pens, zero lines and smoothing set on those grids.
//
// Drawn into a picture in memory at one pixel per unit, a one-pixel line that runs
// straight across or down, solid or dotted, in an opaque colour, is set pixel by pixel
// into the picture, exactly where the painter would put it: the painter's raster
// engine blends such a line one pixel per call, and the dotted grid of a wide chart
// cost more than its curves. Everything else (documents, scaled screens, smoothed or
// see-through pens) is drawn by the painter.
//
// The axes' grids stay the chart's: their settings are read at every drawing. Their
// fine grids (between the ticks) are not drawn; the charts show none.

#include <qcustomplot.h>

class TGridLines : public QCPLayerable
{
public:
    // Draws the grids of `chart`'s axes from now on, on the layer they were on.
    explicit TGridLines(QCustomPlot &chart);

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    // The axes' own grids, kept on a layer that is never drawn.
    QCPLayer *m_stockGrids;
};

#pragma once

// The background of a chart on screen, drawn below everything else and over every
// pixel of it: whatever the chart is drawn into (screen, picture or document) gets
// it, and the chart's picture of its lower layers needs no clearing or see-through
// pixels.

#include <qcustomplot.h>

class TChartBackground : public QCPLayerable
{
public:
    enum class TLook
    {
        // White, as a chart comes.
        Plain,
        // Light grey at the top to white at the bottom, framed in the desktop's colour
        // of an inactive window caption.
        Gradient,
    };

    TChartBackground(QCustomPlot &chart, TLook look);

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    TLook m_look;
};

#pragma once

// The level labels of the loudness charts' left and right axes. A chart of the logging
// page may be short; a fixed number of ticks would pile its labels on each other. The
// step is the smallest of 1, 2 and 5 times a power of ten that gives every label two
// text lines of axis (one where that would leave fewer than two labels), so the number
// of labels follows the axis length and the label size.

#include <qcustomplot.h>

class TLevelTicker : public QCPAxisTicker
{
public:
    explicit TLevelTicker(const QCPAxis &axis);

    // The step between two labelled levels for a range shown on iPixels of axis.
    double TickStep(double fRangeSize, int iPixels) const;

protected:
    double getTickStep(const QCPRange &range) override;

private:
    const QCPAxis &m_axis;
};

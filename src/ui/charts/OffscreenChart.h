#pragma once

// The picture of a loudness chart in a document: what the chart on screen shows (its
// curves, colours, widths, axes, titles and which series are switched off), at a
// fixed size, in the look of a printed page: white, framed in black, the timecodes
// turned by 90 degrees and the legend in a strip below the curves listing the series
// drawn. The chart on screen is left as it was.

#include "ui/charts/LoudnessChart.h"

class TOffscreenChart : public TLoudnessChart
{
    Q_OBJECT

public:
    // `source` must outlive the picture.
    TOffscreenChart(const TLoudnessChart &source, const QSize &size);

    int sampleCount() const override;
    QString timeCode(qint64 iSample) const override;

protected:
    void draw(QCPPainter *painter) override;

private:
    const TLoudnessChart &m_source;
};

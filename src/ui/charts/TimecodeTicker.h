#pragma once

// The bottom labels of the loudness charts. The keys of a loudness chart are sample
// numbers; each tick falls on a whole sample and is labelled with its timecode. The
// labels stand turned by 90 degrees, so each needs the height of a text line along
// the axis: the step between ticks is the smallest of 1, 2, 5, 10, 15 and 30 samples,
// 1, 2, 5, 10, 15 and 30 minutes and 1, 2, 3, 6, 12 and 24 hours of samples that
// leaves every label its room. A day-long session shows a label every few minutes;
// zoomed in far enough, every timecode has its label.

#include <qcustomplot.h>

#include <functional>

class TTimecodeTicker : public QCPAxisTicker
{
public:
    // The timecode of a sample, or an empty text for a number without one.
    using LabelSource = std::function<QString(qint64 iSample)>;

    TTimecodeTicker(const QCPAxis &axis, LabelSource labels);

    // The step between two labelled samples for a range shown on iPixels of axis.
    double TickStep(double fRangeSize, int iPixels) const;

protected:
    double getTickStep(const QCPRange &range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override;

private:
    const QCPAxis &m_axis;
    LabelSource m_labels;
};

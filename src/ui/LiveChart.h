#pragma once

// The live chart of the logging page: the peak level on the right axis, the
// integrated loudness and the short-term maximum on the left axis, one point per
// sample with its timecode as the bottom label, and the cursors of the chart options
// as level lines across the chart.

#include "core/OptionRecords.h"

#include <qcustomplot.h>

#include <QStringList>

struct TLoudnessData;

class TLiveChart : public QCustomPlot
{
    Q_OBJECT

public:
    explicit TLiveChart(TChartOptions &options, std::function<int()> language, QWidget *parent = nullptr);

    // Removes every point; the next session starts on an empty chart.
    void Clear();
    // One point per series, labelled with the sample's timecode.
    void AddSample(const TLoudnessData &data);
    // Applies the chart options: colours, widths, axes, legend titles and cursors, with
    // the session's scale mode naming the loudness unit. All three series are shown.
    void RefreshSettings(int iScaleMode, int iLNG);
    // Legend and axes stay hidden until the first session starts.
    void ShowAxesAndLegend();

    int pointCount() const;
    const QStringList &timeCodes() const { return m_timeCodes; }

private:
    void rebuildCursors();
    void stretchCursors();

    TChartOptions &m_options;
    QStringList m_timeCodes;
    QList<QCPGraph *> m_cursors;
};

#pragma once

// The live chart of the logging page: the loudness chart of the session being
// logged, one point per sample as it arrives. Appending a sample costs the same at
// the start of a session and after a day of samples: the points are appended, the
// axes follow the running extents of the curves, the labels are made only for the
// ticks in view, and a chart that is not on screen only keeps the data. Drawing a
// whole day still costs more than drawing its first minutes (a pair of extremes per
// pixel column, for every curve), but the chart keeps its picture between samples and
// draws again only the pixels a sample changed: the curves' pixel columns that moved
// and the time ticks that jumped a pixel (ChartFrame). What those pixels miss (the
// level axes, the legend, the time labels elsewhere) is not drawn again. Any other
// replot draws it whole. Zoomed in, the
// chart stays where the operator put it until the zoom is reset. The curves break
// where the timecode skips seconds (a pause, a stall), as the session chart breaks
// over the gaps of the stored session.

#include "ui/charts/ChartFrame.h"
#include "ui/charts/LoudnessChart.h"

#include <QStringList>

#include <optional>

class TImagePaintBuffer;
struct TLoudnessData;
struct TLoudnessSetup;

class TLiveChart : public TLoudnessChart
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
    // The target band and true-peak limit of the profile, in the scale of the
    // configuration the instrument reported for the session.
    void ShowProfile(const LoudnessProfile &profile, const TLoudnessSetup &setup);
    // Legend and axes stay hidden until the first session starts.
    void ShowAxesAndLegend();

    const QStringList &timeCodes() const { return m_timeCodes; }

    int sampleCount() const override;
    QString timeCode(qint64 iSample) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Whether a sample with this timecode leaves seconds out after the last one.
    bool followsGap(const QString &sTimeCode);
    // The picture after new samples, drawn where they changed it.
    void drawSampleFrame();
    void frameLaidOut();
    void frameDrawn();
    TImagePaintBuffer *keptPicture() const;

    QStringList m_timeCodes;
    // The second of the day of the last sample whose timecode is a time of day.
    std::optional<int> m_iLastSecond;

    bool m_bFramePending = false;
    bool m_bSampleFrame = false;
    // The frame on screen and the picture it is kept in; the frame being drawn and the
    // pixels it draws (none: all).
    std::optional<TChartFrame> m_drawn;
    quint64 m_iDrawnGeneration = 0;
    std::optional<TChartFrame> m_laidOut;
    std::optional<QRegion> m_damage;
};

#pragma once

// What the live chart and the session charts share: the series in their order (0 the
// peak level on the right axis, 1 the integrated loudness and 2 the short-term
// maximum on the left axis, then the cursors of the chart options as level lines),
// one point per sample with the sample number as key and its timecode as the bottom
// label turned by 90 degrees, axis titles and ranges from the chart options, the
// legend with check boxes through the one legend handler, and zoom, pan and
// read-out along the time axis.
//
// The legend sits in a strip above the curves, so it never hides data, with room at
// both ends of the strip for the chart's buttons; its entries flow in as few rows as
// the strip's width allows (FlowingLegend). Axis titles that do not fit the
// height of the chart are broken into lines, then set smaller. A chart on screen asks
// for at least the height at which the curves keep 40 % of it beside the legend and
// the turned timecodes; its owner lets it scroll where the window is smaller.
//
// A chart that is not on screen keeps no paint buffers and does not draw; it draws
// again when it is shown.
//
// A chart for a document copies what a chart on screen shows; its legend, in a strip
// below the curves, is for reading: it lists the series drawn, without check boxes.
//
// A chart may show a loudness profile's target band and true-peak limit
// (ProfileMarks), switched in the legend after the series.

#include "settings/OptionRecords.h"

#include <qcustomplot.h>

#include <functional>
#include <optional>

#include "ui/charts/ChartBackground.h"

class TChartNavigator;
class TFlowingLegend;
class TLoudnessGraph;
class TProfileMarks;
struct LoudnessProfile;
struct TReadOutLine;

class TLoudnessChart : public QCustomPlot
{
    Q_OBJECT

public:
    // The number of samples on the chart and the timecode of one of them.
    virtual int sampleCount() const = 0;
    virtual QString timeCode(qint64 iSample) const = 0;

    // Series 0 to 2 and the cursors after them.
    TLoudnessGraph *series(int index) const;
    TChartNavigator &navigator() const { return *m_navigator; }
    // The profile's marks, none before a profile was shown.
    TProfileMarks *profileMarks() const { return m_marks; }

    // The read-out of one sample: its timecode, then a line per shown series.
    QList<TReadOutLine> ReadOutLines(int iSample) const;

    // The series', axes' and cursors' titles in the language iLNG, after a change of
    // language; what is shown and how stays as it is.
    void UpdateStrings(int iLNG);

protected:
    // iStripHeight is the height of the strip above the curves; iButtonRoom the width
    // kept free at each end of it for buttons.
    TLoudnessChart(TChartOptions &options, std::function<int()> language, int iStripHeight, int iButtonRoom,
                   QWidget *parent);
    // A chart for a document, of the given size, never shown, with the settings and
    // language of `source`, which must outlive it; CopyView then gives it what
    // `source` shows.
    TLoudnessChart(const TLoudnessChart &source, const QSize &size);
    // What `source` shows now: its series with their points, colours, widths, axes and
    // shown states, its cursors, its axes with their ranges, titles and colours, and
    // its legend's look. `source` is not changed.
    void CopyView(const TLoudnessChart &source);

    // Colours, widths, axis titles and ranges, legend titles and cursors from the
    // chart options, the loudness unit named after iScaleMode. With bShowAll all three
    // series are shown, otherwise as the options' shown flags say; then the legend
    // handler lays out the axes for them.
    void ApplyOptions(int iScaleMode, int iLNG, bool bShowAll);
    // The cursor lines run from the first sample to the last.
    void StretchCursors();
    // The marks of the profile for curves in scale iScaleMode (none: not known), with
    // the reference level of the relative scale; the axes are laid out again for them.
    void showProfile(const LoudnessProfile &profile, std::optional<int> iScaleMode, double fReferenceLevel);
    // Lays a chart that is never shown out at its size, legend and axis titles fitted
    // as a replot fits them, without drawing it.
    void LayOut();

    // Draws the chart's background into its lowest layer, over every pixel.
    void SetBackground(TChartBackground::TLook look);

    TChartOptions &options() const { return m_options; }
    int language() const { return m_language(); }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class TLegendStrip { AboveWithCheckBoxes, Below };

    void setUp(TLegendStrip strip);
    void nameSeries(int iScaleMode, int iLNG);
    // Paint buffers held as images, for the curves' pixel columns; the lowest one
    // opaque once the chart has a background.
    void stockPaintBuffers();
    void rebuildCursors();
    void fitLegend();
    void fitAxisTitle(QCPAxis *axis);
    // Asks for the height at which the curves keep their share of the chart.
    void keepPlotShare();

    TChartOptions &m_options;
    std::function<int()> m_language;
    // The legend's strip: at least this high, higher when the legend needs it.
    QCPLayoutInset *m_strip;
    TFlowingLegend *m_legend = nullptr;
    int m_iStripHeight;
    int m_iButtonRoom;
    QList<TLoudnessGraph *> m_cursors;
    bool m_bOpaqueBackground = false;
    TChartNavigator *m_navigator;
    TProfileMarks *m_marks = nullptr;
};

#pragma once

// The legend of every loudness chart, the live chart and the session charts alike:
// each series has a check box in the legend; switching a series rearranges the axes
// and remembers the choice in the chart options, so the next chart and the settings
// file start with it.
//
// The charts hold their series in one order: 0 the peak level (right axis), 1 the
// integrated loudness and 2 the short-term maximum (left axis), then the cursors.

#include "settings/OptionRecords.h"

#include <QColor>

#include <functional>

class QCPAxis;
class QCPPainter;
class QCustomPlot;
class QRect;

namespace ChartLegend {

enum Series : int { Peak = 0, Integrating = 1, ShortTermMax = 2 };

// The integrated series carries the session's scale code; the left axis names it.
void SetScaleMode(QCustomPlot &chart, int iScaleMode);
int ScaleMode(const QCustomPlot &chart);

// Gives the chart's legend check boxes; a click switches its series and runs Apply.
// options and the language are read at every click, so they must outlive the chart.
void Install(QCustomPlot &chart, TChartOptions &options, std::function<int()> language);

// Lays the axes out for the series shown and stores the shown state of series 1, 0
// and 2 in bIntEnabled, bPeakEnabled and bSTMaxEnabled; the chart's profile marks
// (ProfileMarks) follow the axes and store their switches.
void Apply(QCustomPlot &chart, TChartOptions &options, int iLNG);

// Gives a value axis the range from fMin to fMax with 10 pixels of room at both ends,
// kept as the axis's height changes.
void SetAxisRange(QCPAxis *axis, double fMin, double fMax);

// Scales the value axes that scale automatically to the series and profile marks
// shown on them (the whole session, whatever part of it the time axis shows).
void RescaleAutomaticAxes(QCustomPlot &chart, const TChartOptions &options);

// A chart colour as the chart draws it.
QColor ToQColor(TColor color);

// The check box at the left of a legend entry's rectangle; returns the box.
inline constexpr int kCheckBoxSize = 11;
inline constexpr int kCheckBoxGap = 4;
QRect DrawCheckBox(QCPPainter *painter, const QRect &entry, bool bChecked);

} // namespace ChartLegend

#pragma once

// One picture of a loudness chart, summed up as far as new samples change it, so that
// the picture after a sample can draw only the pixels it changed (the live chart keeps
// its picture between samples).
//
// A sample moves the time axis by one sample: every curve's pixel columns may change,
// and the time ticks move along the axis. Everything else it can change (the level
// axes' ranges when a curve passes them, and with them the layout) is the frame's
// look: frames of different looks differ anywhere. The read-out, which stands at a
// sample, is part of the look while it is shown.
//
// What a sample does not change (colours, texts, fonts, the legend's entries) is not
// summed up: whoever changes it replots the chart, and a replot draws everything.

#include "ui/charts/LoudnessGraph.h"

#include <QRect>
#include <QRegion>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class TLoudnessChart;

struct TChartFrame
{
    struct TLook
    {
        QRect viewport;
        QRect plot;
        QRect legend;
        bool bLegend = false;
        // Bottom, left and right axis.
        std::array<bool, 3> axesShown{};
        QCPRange left;
        QCPRange right;
        // The read-out's pixel column, none while it is hidden.
        std::optional<double> fReadOut;

        bool operator==(const TLook &) const = default;
    };
    struct TTick
    {
        double fKey;
        double fPixel;
        QString sLabel;
    };

    TLook look;
    std::vector<TLoudnessGraph::TScreenTrace> curves;
    std::vector<TTick> ticks;
    // How far a time tick's line, mark and turned label reach to either side of it.
    int iTickReach = 0;

    // The chart as its layout has just been made for drawing.
    static TChartFrame Capture(const TLoudnessChart &chart);
    // The pixels in which a picture of `after` differs from one of `before`; none when
    // it may differ anywhere.
    static std::optional<QRegion> Damage(const TChartFrame &before, const TChartFrame &after);
};

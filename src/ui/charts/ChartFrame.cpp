#include "ui/charts/ChartFrame.h"

#include "ui/charts/ChartNavigator.h"
#include "ui/charts/LoudnessChart.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

// A tick's grid line and mark land on the nearest pixel, and its turned label half a
// text line beside it: each jumps where the tick passes a half or a whole pixel. The
// slack covers the painter's rounding in fixed point (1/64 pixel).
constexpr double kRoundingSlack = 1.0 / 64.0;

bool passesHalfPixel(double fFrom, double fTo)
{
    const double low = std::min(fFrom, fTo) - kRoundingSlack;
    const double high = std::max(fFrom, fTo) + kRoundingSlack;
    return std::floor(2.0 * high) >= std::ceil(2.0 * low);
}

bool samePoints(const QVector<QPointF> &a, const QVector<QPointF> &b)
{
    // Exactly: the painter's rounding sees what a fuzzy comparison would not.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QPointF &p, const QPointF &q) { return p.x() == q.x() && p.y() == q.y(); });
}

} // namespace

TChartFrame TChartFrame::Capture(const TLoudnessChart &chart)
{
    TChartFrame frame;
    frame.look.viewport = chart.viewport();
    frame.look.plot = chart.axisRect()->rect();
    frame.look.bLegend = chart.legend->realVisibility();
    frame.look.legend = chart.legend->outerRect();
    frame.look.axesShown = {chart.xAxis->visible(), chart.yAxis->visible(), chart.yAxis2->visible()};
    frame.look.left = chart.yAxis->range();
    frame.look.right = chart.yAxis2->range();
    const TChartReadOut &readOut = chart.navigator().readOut();
    if (readOut.realVisibility())
        frame.look.fReadOut = chart.xAxis->coordToPixel(readOut.key());

    for (int i = 0; i < chart.graphCount(); ++i)
        frame.curves.push_back(chart.series(i)->screenTrace());

    const QVector<double> keys = chart.xAxis->tickVector();
    const QVector<QString> labels = chart.xAxis->tickVectorLabels();
    frame.ticks.reserve(std::size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i)
        frame.ticks.push_back({keys.at(i), chart.xAxis->coordToPixel(keys.at(i)), labels.value(i)});
    // The turned label is a text line wide, centred on its tick; a pixel more for rounding.
    frame.iTickReach = QFontMetrics(chart.xAxis->tickLabelFont()).height() / 2 + 3;
    return frame;
}

std::optional<QRegion> TChartFrame::Damage(const TChartFrame &before, const TChartFrame &after)
{
    if (!(before.look == after.look) || before.curves.size() != after.curves.size()
        || before.iTickReach != after.iTickReach)
        return std::nullopt;
    QRegion damage;

    // The curves' columns that changed, and the columns their shadows fall into.
    const QRect area = after.look.plot.translated(0, -1);
    std::vector<bool> changed(std::size_t(qMax(0, area.width())) + 1, false);
    for (std::size_t i = 0; i < after.curves.size(); ++i) {
        const TLoudnessGraph::TScreenTrace &was = before.curves.at(i);
        const TLoudnessGraph::TScreenTrace &is = after.curves.at(i);
        if (was.columns.has_value() != is.columns.has_value())
            return std::nullopt;
        if (!is.columns) {
            // Strokes move as a whole.
            if (!samePoints(was.lines, is.lines))
                return std::nullopt;
            continue;
        }
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!is.columns->sameColumn(*was.columns, x)) {
                changed[std::size_t(x - area.left())] = true;
                changed[std::size_t(x - area.left()) + 1] = true;
            }
        }
    }
    for (std::size_t x = 0; x < changed.size();) {
        if (!changed[x]) {
            ++x;
            continue;
        }
        const std::size_t first = x;
        while (x < changed.size() && changed[x])
            ++x;
        damage += QRect(area.left() + int(first), area.top(), int(x - first), area.height());
    }

    // The strips of the time ticks that came, went or jumped a pixel, from the top of
    // the curves to the bottom of the chart: line, mark and label. The legend above
    // stays out of them: text drawn into a region rather than a rectangle may blend
    // its edges a shade apart. A label at the chart's edge is left out or drawn as it
    // fits, so a tick near an edge is always drawn again.
    const QRect view = after.look.viewport;
    const int reach = after.iTickReach;
    const int top = area.top();
    const auto strip = [&damage, &view, reach, top](double fPixel) {
        damage += QRect(int(std::floor(fPixel)) - reach, top, 2 * reach + 2, view.bottom() + 1 - top);
    };
    const auto nearEdge = [&view, reach](double fPixel) {
        return fPixel - 2 * reach < view.left() || fPixel + 2 * reach > view.right();
    };
    std::size_t j = 0;
    for (const TTick &tick : after.ticks) {
        for (; j < before.ticks.size() && before.ticks.at(j).fKey < tick.fKey; ++j)
            strip(before.ticks.at(j).fPixel);
        if (j < before.ticks.size() && before.ticks.at(j).fKey == tick.fKey) {
            const TTick &was = before.ticks.at(j++);
            if (was.sLabel != tick.sLabel || passesHalfPixel(was.fPixel, tick.fPixel) || nearEdge(was.fPixel)
                || nearEdge(tick.fPixel)) {
                strip(was.fPixel);
                strip(tick.fPixel);
            }
        } else {
            strip(tick.fPixel);
        }
    }
    for (; j < before.ticks.size(); ++j)
        strip(before.ticks.at(j).fPixel);
    return damage;
}

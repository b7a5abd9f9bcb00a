#include "ui/charts/LevelTicker.h"

#include <QFontMetrics>

#include <cmath>

namespace {

// A label's text line and as much room again: the levels stay easy to read.
constexpr int kLinesPerLabel = 2;
constexpr double kMantissas[] = {1.0, 2.0, 5.0, 10.0};

} // namespace

TLevelTicker::TLevelTicker(const QCPAxis &axis)
    : m_axis(axis)
{
}

double TLevelTicker::TickStep(double fRangeSize, int iPixels) const
{
    const int line = QFontMetrics(m_axis.tickLabelFont()).height();
    const double range = qMax(fRangeSize, 1e-9);
    const double pixels = qMax(1, iPixels);
    // The smallest step whose labels stand at least `pitch` pixels apart.
    const auto stepFor = [range, pixels](double pitch) {
        const double wanted = range * pitch / pixels;
        const double magnitude = std::pow(10.0, std::floor(std::log10(wanted)));
        for (const double mantissa : kMantissas) {
            if (mantissa * magnitude >= wanted)
                return mantissa * magnitude;
        }
        return 10.0 * magnitude;
    };
    const double roomy = stepFor(kLinesPerLabel * line);
    // A short axis still gets two labels where they fit at all: a range two steps long
    // holds at least two of them.
    return range >= 2.0 * roomy ? roomy : stepFor(line);
}

double TLevelTicker::getTickStep(const QCPRange &range)
{
    // The axis rect keeps its size of the last layout until this replot has laid it
    // out again; a resize replots anyway.
    const QCPAxisRect *rect = m_axis.axisRect();
    const int pixels = m_axis.orientation() == Qt::Vertical ? rect->height() : rect->width();
    return TickStep(range.size(), pixels > 0 ? pixels : 200);
}

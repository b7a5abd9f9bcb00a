#include "ui/charts/TimecodeTicker.h"

#include <QFontMetrics>

#include <cmath>

namespace {

// Steps in samples; a sample is logged once a second, so these read as time steps.
constexpr double kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
// Room between two turned labels.
constexpr int kLabelGap = 6;

} // namespace

TTimecodeTicker::TTimecodeTicker(const QCPAxis &axis, LabelSource labels)
    : m_axis(axis)
    , m_labels(std::move(labels))
{
}

double TTimecodeTicker::TickStep(double fRangeSize, int iPixels) const
{
    const int pitch = QFontMetrics(m_axis.tickLabelFont()).height() + kLabelGap;
    const double labels = qMax(1, iPixels / pitch);
    const double wanted = fRangeSize / labels;
    for (const double step : kSteps) {
        if (step >= wanted)
            return step;
    }
    // Longer than days: whole days.
    return std::ceil(wanted / kSteps[std::size(kSteps) - 1]) * kSteps[std::size(kSteps) - 1];
}

double TTimecodeTicker::getTickStep(const QCPRange &range)
{
    // The axis rect keeps its size of the last layout until this replot has laid it
    // out again; a resize replots anyway.
    const QCPAxisRect *rect = m_axis.axisRect();
    const int pixels = m_axis.orientation() == Qt::Horizontal ? rect->width() : rect->height();
    return TickStep(range.size(), pixels > 0 ? pixels : 400);
}

int TTimecodeTicker::getSubTickCount(double)
{
    return 0;
}

QString TTimecodeTicker::getTickLabel(double tick, const QLocale &, QChar, int)
{
    return m_labels(qRound64(tick));
}

#include "ui/charts/LiveChart.h"

#include "core/SharedRecords.h"
#include "ui/charts/ChartBackground.h"
#include "ui/charts/ChartLegend.h"
#include "ui/charts/ChartNavigator.h"
#include "ui/charts/LoudnessGraph.h"
#include "verdict/SessionGaps.h"

namespace {

// The strip above the curves holds the legend and the Reset button of a zoom.
constexpr int kStripHeight = 32;
constexpr int kButtonRoom = 80;

} // namespace

TLiveChart::TLiveChart(TChartOptions &options, std::function<int()> language, QWidget *parent)
    : TLoudnessChart(options, std::move(language), kStripHeight, kButtonRoom, parent)
{
    setObjectName(QStringLiteral("ChartLogging"));
    SetBackground(TChartBackground::TLook::Plain);
    // The chart is drawn whole with every sample anyway: a picture of its own for the
    // read-out would only add a clearing and a blending to each of them.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    xAxis->setVisible(false);
    yAxis->setVisible(false);
    yAxis2->setVisible(false);
    legend->setVisible(false);
}

void TLiveChart::Clear()
{
    m_timeCodes.clear();
    m_iLastSecond.reset();
    for (int i = 0; i < graphCount(); ++i)
        series(i)->clearPoints();
    StretchCursors();
    navigator().ShowReadOut(-1);
    navigator().ShowWhole();
}

void TLiveChart::AddSample(const TLoudnessData &data)
{
    const double key = double(m_timeCodes.size());
    if (followsGap(data.sTimeCode)) {
        for (const int curve : {ChartLegend::Peak, ChartLegend::Integrating, ChartLegend::ShortTermMax})
            series(curve)->breakBefore(int(m_timeCodes.size()));
    }
    m_timeCodes.append(data.sTimeCode);
    series(ChartLegend::Peak)->addPoint(key, data.nInstantaneousPeak);
    series(ChartLegend::Integrating)->addPoint(key, data.nLoudnessIntegrating);
    series(ChartLegend::ShortTermMax)->addPoint(key, data.nLoudnessHi);
    StretchCursors();
    ChartLegend::RescaleAutomaticAxes(*this, options());
    navigator().Follow();
    // Off screen the chart is drawn when it is shown again.
    if (isVisible())
        replot(QCustomPlot::rpQueuedReplot);
}

bool TLiveChart::followsGap(const QString &sTimeCode)
{
    const std::optional<int> second = SessionGaps::SecondOfDay(sTimeCode);
    if (!second)
        return false;
    const bool bGap = m_iLastSecond && SessionGaps::MissingBetween(*m_iLastSecond, *second) > 0;
    m_iLastSecond = second;
    return bGap;
}

void TLiveChart::RefreshSettings(int iScaleMode, int iLNG)
{
    // Lays the axes out for the three series just shown; all three flags become true.
    ApplyOptions(iScaleMode, iLNG, true);
    replot();
}

void TLiveChart::ShowProfile(const LoudnessProfile &profile, const TLoudnessSetup &setup)
{
    showProfile(profile, setup.iScaleMode, setup.fReferenceLevel);
}

void TLiveChart::ShowAxesAndLegend()
{
    xAxis->setVisible(true);
    legend->setVisible(true);
    replot();
}

int TLiveChart::sampleCount() const
{
    return int(m_timeCodes.size());
}

QString TLiveChart::timeCode(qint64 iSample) const
{
    return iSample >= 0 && iSample < m_timeCodes.size() ? m_timeCodes.at(iSample) : QString();
}

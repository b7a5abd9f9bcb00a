/*
 * Builds the chart of a stored session from the shared session alone. The constructor sets the
 * look and the options, then loadSamples turns every stored sample into a point on three curves
 * keyed by its row number, breaks the curves where the record has holes, rescales the axes and
 * shows the whole range. ShowProfile passes the session's loudness setup on to showProfile.
 * sampleCount and timeCode answer questions about keys from the same session, so the row numbers
 * used as keys and the timecodes in the labels always agree.
 */
#include "ui/charts/SessionChart.h"

#include "store/LoadedSession.h"
#include "ui/charts/ChartBackground.h"
#include "ui/charts/ChartLegend.h"
#include "ui/charts/ChartNavigator.h"
#include "ui/charts/LoudnessGraph.h"
#include "verdict/SessionGaps.h"

namespace {

// The strip above the curves holds the legend, the Export button (33 pixels high,
// 8 from the top) on the right and the Reset button of a zoom on the left.
constexpr int kStripHeight = 49;
constexpr int kButtonRoom = 136;

} // namespace

TSessionChart::TSessionChart(std::shared_ptr<const TLoadedSession> session, TChartOptions &options,
                             std::function<int()> language, QWidget *parent)
    : TLoudnessChart(options, std::move(language), kStripHeight, kButtonRoom, parent)
    , m_session(std::move(session))
{
    setObjectName(QStringLiteral("SessionChart"));
    SetBackground(TChartBackground::TLook::Gradient);
    // The legend and the axes lie on the gradient.
    legend->setBrush(QColor(255, 255, 255, 200));
    legend->setVisible(true);
    ApplyOptions(m_session->rSessionInfo.rLoudnessSetup.iScaleMode, TLoudnessChart::language(), false);
    loadSamples();
}

void TSessionChart::loadSamples()
{
    const TSessionSamples &samples = m_session->samples;
    const int count = samples.size();
    QVector<QCPGraphData> peak(count);
    QVector<QCPGraphData> integrating(count);
    QVector<QCPGraphData> shortTerm(count);
    for (int row = 0; row < count; ++row) {
        const TSessionSample &sample = samples.at(row);
        // The key is the row, not a time: row 0 is key 0.0 and row 59 is key 59.0, and timeCode
        // turns a row back into its timecode for the axis labels.
        const double key = double(row);
        peak[row] = QCPGraphData(key, sample.fInstantaneousPeak);
        integrating[row] = QCPGraphData(key, sample.fLoudnessInt);
        shortTerm[row] = QCPGraphData(key, sample.fLoudnessHi);
    }
    series(ChartLegend::Peak)->setPoints(peak);
    series(ChartLegend::Integrating)->setPoints(integrating);
    series(ChartLegend::ShortTermMax)->setPoints(shortTerm);
    // The curves do not bridge the holes in the record.
    std::vector<int> breaks;
    // Each gap contributes the row at which it lies, and all three curves get the same list; a
    // record without holes gives an empty list and unbroken curves.
    for (const SessionGap &gap : SessionGaps::Find(samples).gaps)
        breaks.push_back(gap.iRow);
    for (const int curve : {ChartLegend::Peak, ChartLegend::Integrating, ChartLegend::ShortTermMax})
        series(curve)->setBreaks(breaks);
    // These steps come after every point and break is set, so the rescaled axes and the whole
    // range cover the loaded data.
    StretchCursors();
    ChartLegend::RescaleAutomaticAxes(*this, options());
    navigator().ShowWhole();
}

void TSessionChart::ShowProfile(const LoudnessProfile &profile)
{
    const TLoudnessSetup &setup = m_session->rSessionInfo.rLoudnessSetup;
    // Only a valid stored setup gives a scale mode; otherwise nullopt is passed and no band is
    // drawn. The reference level is passed either way, because only the LU scale uses it.
    showProfile(profile, setup.bValid ? std::optional<int>(setup.iScaleMode) : std::nullopt, setup.fReferenceLevel);
}

int TSessionChart::sampleCount() const
{
    return m_session->samples.size();
}

QString TSessionChart::timeCode(qint64 iSample) const
{
    // The bounds are checked before the cast to int. Any key outside the record gets an empty
    // text: with 100 samples, both -1 and 100 are unlabelled.
    return iSample >= 0 && iSample < sampleCount() ? m_session->samples.timeCode(int(iSample)).toString() : QString();
}

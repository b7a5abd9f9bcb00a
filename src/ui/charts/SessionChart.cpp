#include "ui/charts/SessionChart.h"

#include "database/LoadedSession.h"
#include "ui/charts/ChartLegend.h"
#include "ui/charts/ChartNavigator.h"
#include "ui/charts/LoudnessGraph.h"

namespace {

// The strip above the curves holds the legend, the Export button (33 pixels high,
// 8 from the top) on the right and the Reset button of a zoom on the left.
constexpr int kStripHeight = 49;
constexpr int kButtonRoom = 136;

const QColor kGradientTop(0xDA, 0xDA, 0xDA);
// The desktop's colour of an inactive window caption.
const QColor kInactiveCaption(0xBF, 0xCD, 0xDB);

// The background of a session chart, drawn below everything else: whatever the chart
// is drawn into (screen, picture or document) gets it.
class TChartBackground : public QCPLayerable
{
public:
    explicit TChartBackground(QCustomPlot &chart)
        : QCPLayerable(&chart, QStringLiteral("background"))
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override { painter->setAntialiasing(false); }

    void draw(QCPPainter *painter) override
    {
        const QRect area = parentPlot()->viewport();
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0.0, kGradientTop);
        gradient.setColorAt(1.0, Qt::white);
        painter->fillRect(area, gradient);
        painter->setPen(QPen(kInactiveCaption));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(area.adjusted(0, 0, -1, -1));
    }
};

} // namespace

TSessionChart::TSessionChart(std::shared_ptr<const TLoadedSession> session, TChartOptions &options,
                             std::function<int()> language, QWidget *parent)
    : TLoudnessChart(options, std::move(language), kStripHeight, kButtonRoom, parent)
    , m_session(std::move(session))
{
    setObjectName(QStringLiteral("SessionChart"));
    new TChartBackground(*this);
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
        const double key = double(row);
        peak[row] = QCPGraphData(key, sample.fInstantaneousPeak);
        integrating[row] = QCPGraphData(key, sample.fLoudnessInt);
        shortTerm[row] = QCPGraphData(key, sample.fLoudnessHi);
    }
    series(ChartLegend::Peak)->setPoints(peak);
    series(ChartLegend::Integrating)->setPoints(integrating);
    series(ChartLegend::ShortTermMax)->setPoints(shortTerm);
    StretchCursors();
    ChartLegend::RescaleAutomaticAxes(*this, options());
    navigator().ShowWhole();
}

int TSessionChart::sampleCount() const
{
    return m_session->samples.size();
}

QString TSessionChart::timeCode(qint64 iSample) const
{
    return iSample >= 0 && iSample < sampleCount() ? m_session->samples.timeCode(int(iSample)).toString() : QString();
}

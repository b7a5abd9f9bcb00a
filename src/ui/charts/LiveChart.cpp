#include "ui/charts/LiveChart.h"

#include "settings/SharedRecords.h"
#include "ui/charts/ChartBackground.h"
#include "ui/charts/ChartLegend.h"
#include "ui/charts/ChartNavigator.h"
#include "ui/charts/ImagePaintBuffer.h"
#include "ui/charts/LoudnessGraph.h"
#include "verdict/SessionGaps.h"

#include <QPaintEvent>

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
    // One opaque picture is what the chart keeps between samples: a picture of its own
    // for the read-out would add a clearing and a blending to every frame.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    xAxis->setVisible(false);
    yAxis->setVisible(false);
    yAxis2->setVisible(false);
    legend->setVisible(false);
    connect(this, &QCustomPlot::afterLayout, this, &TLiveChart::frameLaidOut);
    connect(this, &QCustomPlot::afterReplot, this, &TLiveChart::frameDrawn);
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
    // Off screen the chart is drawn when it is shown again. Samples that arrive
    // together are drawn in one frame.
    if (isVisible() && !m_bFramePending) {
        m_bFramePending = true;
        QMetaObject::invokeMethod(this, &TLiveChart::drawSampleFrame, Qt::QueuedConnection);
    }
}

void TLiveChart::drawSampleFrame()
{
    m_bFramePending = false;
    // A replot on its way draws everything anyway.
    if (!isVisible() || mReplotQueued)
        return;
    // A replot asks for the whole chart to be painted again; this one asks for the
    // pixels it drew.
    const bool bUpdates = updatesEnabled();
    setAttribute(Qt::WA_UpdatesDisabled, true);
    m_bSampleFrame = true;
    replot();
    m_bSampleFrame = false;
    setAttribute(Qt::WA_UpdatesDisabled, !bUpdates);
    if (!bUpdates)
        return;
    if (m_damage)
        update(*m_damage);
    else
        update();
}

void TLiveChart::paintEvent(QPaintEvent *event)
{
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    // Rectangle by rectangle: the painter copies a picture into one rectangle at once,
    // but into a region of many span by span, handing them out to threads.
    for (const QRect &rect : event->region()) {
        painter.setClipRect(rect);
        if (mBackgroundBrush.style() != Qt::NoBrush)
            painter.fillRect(mViewport, mBackgroundBrush);
        drawBackground(&painter);
        for (const QSharedPointer<QCPAbstractPaintBuffer> &buffer : std::as_const(mPaintBuffers))
            buffer->draw(&painter);
    }
}

TImagePaintBuffer *TLiveChart::keptPicture() const
{
    // Only a single opaque picture keeps every pixel from one frame to the next.
    if (mPaintBuffers.size() != 1 || mBufferDevicePixelRatio != 1.0)
        return nullptr;
    auto *buffer = dynamic_cast<TImagePaintBuffer *>(mPaintBuffers.constFirst().data());
    return buffer && buffer->opaque() ? buffer : nullptr;
}

void TLiveChart::frameLaidOut()
{
    // Laid out for a picture or a document rather than the screen.
    if (!mReplotting)
        return;
    m_laidOut = TChartFrame::Capture(*this);
    for (int i = 0; i < graphCount(); ++i)
        series(i)->setLaidOutTrace(&m_laidOut->curves.at(std::size_t(i)));
    m_damage.reset();
    TImagePaintBuffer *picture = keptPicture();
    if (m_bSampleFrame && m_drawn && picture && picture->generation() == m_iDrawnGeneration)
        m_damage = TChartFrame::Damage(*m_drawn, *m_laidOut);
    if (picture)
        picture->setDamage(m_damage);
}

void TLiveChart::frameDrawn()
{
    for (int i = 0; i < graphCount(); ++i)
        series(i)->setLaidOutTrace(nullptr);
    TImagePaintBuffer *picture = keptPicture();
    // A picture made anew while drawing holds only this frame, drawn whole.
    if (!picture || picture->generation() != m_iDrawnGeneration)
        m_damage.reset();
    m_drawn = std::move(m_laidOut);
    m_laidOut.reset();
    m_iDrawnGeneration = picture ? picture->generation() : 0;
    if (picture)
        picture->setDamage(std::nullopt);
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

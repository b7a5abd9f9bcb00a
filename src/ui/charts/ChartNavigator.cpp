#include "ui/charts/ChartNavigator.h"

#include "text/MessageCatalogue.h"
#include "ui/platform/Mnemonics.h"
#include "ui/widgets/FocusMark.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace {

constexpr int kButtonMargin = 8;
// One key press zooms by this factor, or pans by this part of the view.
constexpr double kKeyZoomFactor = 1.5;
constexpr double kKeyPanPart = 0.1;

} // namespace

TChartNavigator::TChartNavigator(QCustomPlot &chart, CountSource sampleCount, ReadOutSource readOut,
                                 std::function<int()> language)
    : QObject(&chart)
    , m_chart(chart)
    , m_sampleCount(std::move(sampleCount))
    , m_readOutLines(std::move(readOut))
    , m_language(std::move(language))
    , m_readOut(new TChartReadOut(chart))
    , m_btnResetZoom(new QToolButton(&chart))
{
    chart.setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    QCPAxisRect *rect = chart.axisRect();
    rect->setRangeDrag(Qt::Horizontal);
    rect->setRangeZoom(Qt::Horizontal);
    rect->setRangeDragAxes(chart.xAxis, nullptr);
    rect->setRangeZoomAxes(chart.xAxis, nullptr);
    chart.setMouseTracking(true);
    // The keys zoom and pan as the wheel and the mouse do.
    chart.setFocusPolicy(Qt::StrongFocus);
    FocusMark::add(chart);
    chart.installEventFilter(this);

    m_btnResetZoom->setObjectName(QStringLiteral("btnResetZoom"));
    m_btnResetZoom->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_btnResetZoom->move(kButtonMargin, kButtonMargin);
    m_btnResetZoom->hide();
    connect(m_btnResetZoom, &QToolButton::clicked, this, &TChartNavigator::ShowWhole);

    connect(chart.xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this, &TChartNavigator::keyRangeChanged);
    connect(chart.xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &TChartNavigator::followMouseAfterRangeChange);
    connect(&chart, &QCustomPlot::mouseMove, this, &TChartNavigator::mouseMoved);
    connect(&chart, &QCustomPlot::mouseDoubleClick, this, &TChartNavigator::mouseDoubleClicked);
}

QCPRange TChartNavigator::wholeRange() const
{
    const int count = m_sampleCount();
    if (count <= 0)
        return QCPRange(0.0, 1.0);
    if (count == 1)
        return QCPRange(-0.5, 0.5);
    return QCPRange(0.0, double(count - 1));
}

void TChartNavigator::ShowWhole()
{
    setKeyRange(wholeRange());
    setZoomed(false);
    m_chart.replot(QCustomPlot::rpQueuedReplot);
}

void TChartNavigator::Follow()
{
    if (!m_bZoomed)
        setKeyRange(wholeRange());
}

void TChartNavigator::setKeyRange(const QCPRange &range)
{
    m_bSettingRange = true;
    m_chart.xAxis->setRange(range);
    m_bSettingRange = false;
}

void TChartNavigator::keyRangeChanged(const QCPRange &range)
{
    if (m_bSettingRange)
        return;
    // The operator zoomed or panned: keep the view inside the session.
    const QCPRange whole = wholeRange();
    const double minimum = qMin(kMinimumSamplesShown, whole.size());
    const double size = qBound(minimum, range.size(), whole.size());
    const double lower = qBound(whole.lower, range.center() - size / 2.0, whole.upper - size);
    const QCPRange kept(lower, lower + size);
    if (kept.lower != range.lower || kept.upper != range.upper)
        setKeyRange(kept);
    setZoomed(size < whole.size());
}

void TChartNavigator::setZoomed(bool bZoomed)
{
    if (bZoomed == m_bZoomed)
        return;
    m_bZoomed = bZoomed;
    if (bZoomed) {
        m_btnResetZoom->setText(Catalogue::DialogWord(Catalogue::DialogWordId::Reset, m_language()));
        Mnemonics::assign(*m_btnResetZoom->window());
        m_btnResetZoom->adjustSize();
        m_btnResetZoom->raise();
    }
    m_btnResetZoom->setVisible(bZoomed);
    emit zoomChanged(bZoomed);
}

void TChartNavigator::ShowReadOut(int iSample)
{
    if (iSample < 0 || iSample >= m_sampleCount()) {
        if (m_iReadOutSample < 0)
            return;
        m_iReadOutSample = -1;
        m_readOut->Hide();
    } else {
        m_iReadOutSample = iSample;
        m_readOut->Show(double(iSample), m_readOutLines(iSample));
    }
    redrawReadOut();
}

int TChartNavigator::readOutSample() const
{
    return m_iReadOutSample;
}

void TChartNavigator::redrawReadOut()
{
    // An overlay with a buffer of its own is drawn again alone, unless the chart waits
    // for a whole replot anyway; one without is drawn with the whole chart. A chart
    // off screen draws everything when it is shown.
    if (m_chart.isVisible())
        m_readOut->layer()->replot();
}

void TChartNavigator::mouseMoved(QMouseEvent *event)
{
    const QPointF at = event->position();
    // While a button is held the operator pans; the box would only be in the way.
    if (event->buttons() != Qt::NoButton || !m_chart.axisRect()->rect().contains(at.toPoint())) {
        ShowReadOut(-1);
        return;
    }
    m_fMouseX = at.x();
    const int sample = int(std::lround(m_chart.xAxis->pixelToCoord(at.x())));
    if (sample != m_iReadOutSample)
        ShowReadOut(sample);
}

void TChartNavigator::followMouseAfterRangeChange()
{
    // A zoom or pan moves the samples under a mouse that stands still: the read-out
    // shows the sample now under it, not the one that was.
    if (m_iReadOutSample < 0)
        return;
    const int sample = int(std::lround(m_chart.xAxis->pixelToCoord(m_fMouseX)));
    if (sample != m_iReadOutSample)
        ShowReadOut(sample);
}

void TChartNavigator::mouseDoubleClicked(QMouseEvent *event)
{
    if (m_chart.axisRect()->rect().contains(event->position().toPoint()))
        ShowWhole();
}

bool TChartNavigator::keyPressed(const QKeyEvent &event)
{
    QCPAxis *keys = m_chart.xAxis;
    const QCPRange view = keys->range();
    switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        keys->scaleRange(1.0 / kKeyZoomFactor, view.center());
        break;
    case Qt::Key_Minus:
        keys->scaleRange(kKeyZoomFactor, view.center());
        break;
    case Qt::Key_Left:
        keys->moveRange(-kKeyPanPart * view.size());
        break;
    case Qt::Key_Right:
        keys->moveRange(kKeyPanPart * view.size());
        break;
    case Qt::Key_Home:
        ShowWhole();
        return true;
    default:
        return false;
    }
    m_chart.replot(QCustomPlot::rpQueuedReplot);
    return true;
}

bool TChartNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_chart)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Leave)
        ShowReadOut(-1);
    else if (event->type() == QEvent::KeyPress && keyPressed(*static_cast<QKeyEvent *>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

#include "ui/charts/LevelAxis.h"

#include "ui/charts/ImagePaintBuffer.h"

namespace {

// Pen widths and the painter's rounding beyond the tick marks' length.
constexpr int kTickSlack = 3;

} // namespace

TLevelAxis::TLevelAxis(QCPAxisRect *rect, AxisType type)
    : QCPAxis(rect, type)
{
}

QCPAxis *TLevelAxis::Install(QCustomPlot &chart, AxisType type)
{
    Q_ASSERT(type == atLeft || type == atRight);
    QCPAxisRect *rect = chart.axisRect();
    QCPAxis *&named = type == atLeft ? chart.yAxis : chart.yAxis2;
    const QCPAxis *stock = named;
    const QString layer = stock->layer()->name();
    const QString gridLayer = stock->grid()->layer()->name();
    const bool bVisible = stock->visible();
    const bool bGrid = stock->grid()->visible();
    const QPen zeroLine = stock->grid()->zeroLinePen();
    rect->removeAxis(named);
    named = rect->addAxis(type, new TLevelAxis(rect, type));
    named->setLayer(layer);
    named->grid()->setLayer(gridLayer);
    named->setVisible(bVisible);
    named->grid()->setVisible(bGrid);
    named->grid()->setZeroLinePen(zeroLine);
    return named;
}

QRect TLevelAxis::reach() const
{
    const QRect plot = axisRect()->rect();
    const QRect view = parentPlot()->viewport();
    const int inward = qMax(tickLengthIn(), subTickLengthIn()) + kTickSlack;
    if (axisType() == atLeft)
        return QRect(QPoint(view.left(), view.top()), QPoint(plot.left() + inward, view.bottom()));
    return QRect(QPoint(plot.right() - inward, view.top()), QPoint(view.right(), view.bottom()));
}

void TLevelAxis::draw(QCPPainter *painter)
{
    if (TImagePaintBuffer::Reaches(*painter, reach()))
        QCPAxis::draw(painter);
}

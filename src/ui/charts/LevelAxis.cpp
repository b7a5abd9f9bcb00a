#include "ui/charts/LevelAxis.h"

#include "ui/charts/AxisPainter.h"
#include "ui/charts/ImagePaintBuffer.h"

namespace {

// Pen widths and the painter's rounding beyond the tick marks' length.
constexpr int kTickSlack = 3;

// Most drawings limited to the pixels a sample changed reach only the ends of the
// ticks at the curves' edge: the axis line and the ticks are drawn, the labels and
// the title beyond them are left as they are.
class TTickOnlyPainter : public TAxisPainter
{
public:
    using TAxisPainter::TAxisPainter;

    void draw(QCPPainter *painter) override
    {
        const int outward = offset + qMax(tickLengthOut, subTickLengthOut) + kTickSlack;
        const QRect beyond = type == QCPAxis::atLeft ? QRect(QPoint(viewportRect.left(), viewportRect.top()),
                                                             QPoint(axisRect.left() - outward, viewportRect.bottom()))
                                                     : QRect(QPoint(axisRect.right() + outward, viewportRect.top()),
                                                             QPoint(viewportRect.right(), viewportRect.bottom()));
        if (tickLabelSide != QCPAxis::lsOutside || TImagePaintBuffer::Reaches(*painter, beyond)) {
            QCPAxisPainterPrivate::draw(painter);
            return;
        }
        // What the whole axis made of them stays, for the chart's mouse.
        const QString title = label;
        const QVector<QString> labels = tickLabels;
        const QRect boxes[] = {mAxisSelectionBox, mTickLabelsSelectionBox, mLabelSelectionBox};
        label.clear();
        tickLabels.clear();
        QCPAxisPainterPrivate::draw(painter);
        label = title;
        tickLabels = labels;
        mAxisSelectionBox = boxes[0];
        mTickLabelsSelectionBox = boxes[1];
        mLabelSelectionBox = boxes[2];
    }
};

} // namespace

TLevelAxis::TLevelAxis(QCPAxisRect *rect, AxisType type)
    : QCPAxis(rect, type)
{
    // The painter comes with the axis; its replacement takes over every setting.
    QCPAxisPainterPrivate *painter = new TTickOnlyPainter(rect->parentPlot(), *mAxisPainter);
    delete mAxisPainter;
    mAxisPainter = painter;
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
    const QRect area = reach();
    if (!TImagePaintBuffer::Reaches(*painter, area))
        return;
    // Clipped to its side too: within a drawing limited to dozens of narrow
    // rectangles, the painter clips each tick to every one of them.
    painter->save();
    painter->setClipRect(area, Qt::IntersectClip);
    QCPAxis::draw(painter);
    painter->restore();
}

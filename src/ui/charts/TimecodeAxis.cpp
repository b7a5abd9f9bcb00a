#include "ui/charts/TimecodeAxis.h"

#include "ui/charts/AxisPainter.h"
#include "ui/charts/ImagePaintBuffer.h"

#include <QFontMetrics>

#include <cmath>

namespace {

// Pictures kept: more labels than the widest chart shows at once.
constexpr int kKeptLabels = 512;
// The painter's rounding beside a label's text line.
constexpr int kLabelSlack = 3;
// Pen widths and the painter's rounding beyond the tick marks' length.
constexpr int kTickSlack = 3;

class TLabelKeepingPainter : public TAxisPainter
{
public:
    TLabelKeepingPainter(QCustomPlot *plot, const QCPAxisPainterPrivate &settings)
        : TAxisPainter(plot, settings)
    {
        mLabelCache.setMaxCost(kKeptLabels);
    }

protected:
    void placeTickLabel(QCPPainter *painter, double position, int distanceToAxis, const QString &text,
                        QSize *tickLabelsSize) override
    {
        // A drawing limited to the pixels a sample changed leaves the labels it does
        // not reach as they are; their size still counts for the axis's extent. A
        // turned label is a text line wide, centred on its tick, below the curves.
        const int reach = QFontMetrics(painter->font()).height() / 2 + kLabelSlack;
        const QRect strip(QPoint(int(std::floor(position)) - reach, axisRect.bottom()),
                          QPoint(int(std::floor(position)) + reach + 1, viewportRect.bottom()));
        if (type == QCPAxis::atBottom && !TImagePaintBuffer::Reaches(*painter, strip)) {
            getMaxTickLabelSize(painter->font(), text, tickLabelsSize);
            return;
        }
        QCPAxisPainterPrivate::placeTickLabel(painter, position, distanceToAxis, text, tickLabelsSize);
    }
};

} // namespace

TTimecodeAxis::TTimecodeAxis(QCPAxisRect *rect)
    : QCPAxis(rect, QCPAxis::atBottom)
{
    // The painter comes with the axis; its replacement takes over every setting.
    QCPAxisPainterPrivate *painter = new TLabelKeepingPainter(rect->parentPlot(), *mAxisPainter);
    delete mAxisPainter;
    mAxisPainter = painter;
}

QCPAxis *TTimecodeAxis::Install(QCustomPlot &chart)
{
    QCPAxisRect *rect = chart.axisRect();
    rect->removeAxis(chart.xAxis);
    chart.xAxis = rect->addAxis(QCPAxis::atBottom, new TTimecodeAxis(rect));
    chart.xAxis->setLayer(chart.yAxis->layer());
    chart.xAxis->grid()->setLayer(chart.yAxis->grid()->layer());
    chart.xAxis->grid()->setVisible(true);
    return chart.xAxis;
}

void TTimecodeAxis::draw(QCPPainter *painter)
{
    // Clipped to the strip below the curves that it draws in: within a drawing limited
    // to dozens of narrow rectangles, the painter clips each tick to every one of them.
    const QRect plot = axisRect()->rect();
    const QRect view = parentPlot()->viewport();
    const int inward = qMax(tickLengthIn(), subTickLengthIn()) + kTickSlack;
    painter->save();
    painter->setClipRect(QRect(QPoint(view.left(), plot.bottom() - inward), view.bottomRight()), Qt::IntersectClip);
    QCPAxis::draw(painter);
    painter->restore();
}

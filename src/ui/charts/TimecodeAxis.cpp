#include "ui/charts/TimecodeAxis.h"

#include "ui/charts/ImagePaintBuffer.h"

#include <QFontMetrics>

#include <cmath>

namespace {

// Pictures kept: more labels than the widest chart shows at once.
constexpr int kKeptLabels = 512;
// The painter's rounding beside a label's text line.
constexpr int kLabelSlack = 3;

class TLabelKeepingPainter : public QCPAxisPainterPrivate
{
public:
    TLabelKeepingPainter(QCustomPlot *plot, const QCPAxisPainterPrivate &settings)
        : QCPAxisPainterPrivate(plot)
    {
        type = settings.type;
        basePen = settings.basePen;
        lowerEnding = settings.lowerEnding;
        upperEnding = settings.upperEnding;
        labelPadding = settings.labelPadding;
        labelFont = settings.labelFont;
        labelColor = settings.labelColor;
        label = settings.label;
        tickLabelPadding = settings.tickLabelPadding;
        tickLabelRotation = settings.tickLabelRotation;
        tickLabelSide = settings.tickLabelSide;
        substituteExponent = settings.substituteExponent;
        numberMultiplyCross = settings.numberMultiplyCross;
        tickLengthIn = settings.tickLengthIn;
        tickLengthOut = settings.tickLengthOut;
        subTickLengthIn = settings.subTickLengthIn;
        subTickLengthOut = settings.subTickLengthOut;
        tickPen = settings.tickPen;
        subTickPen = settings.subTickPen;
        tickLabelFont = settings.tickLabelFont;
        tickLabelColor = settings.tickLabelColor;
        axisRect = settings.axisRect;
        viewportRect = settings.viewportRect;
        offset = settings.offset;
        abbreviateDecimalPowers = settings.abbreviateDecimalPowers;
        reversedEndings = settings.reversedEndings;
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

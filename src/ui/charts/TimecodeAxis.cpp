#include "ui/charts/TimecodeAxis.h"

namespace {

// Pictures kept: more labels than the widest chart shows at once.
constexpr int kKeptLabels = 512;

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

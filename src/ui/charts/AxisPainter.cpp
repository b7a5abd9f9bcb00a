/*
 * Makes an axis painter that starts as a copy of another painter's settings. The constructor
 * builds the base with only the plot, then copies the given painter's drawing settings and
 * geometry into it one field at a time, so the new painter draws as the given one did.
 */
#include "ui/charts/AxisPainter.h"

TAxisPainter::TAxisPainter(QCustomPlot *plot, const QCPAxisPainterPrivate &settings)
    : QCPAxisPainterPrivate(plot)
{
    // The copy is made field by field after the base constructor has set its defaults. Any setting
    // missing from this list keeps the base's default, not the given painter's value.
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
}

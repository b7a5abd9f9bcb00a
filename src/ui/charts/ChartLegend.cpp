/*
 * Gives loudness charts a legend with a check box on each series entry and lays out the value axes
 * for the series shown. Install replaces the legend items and connects a click to toggling a
 * series or profile mark, followed by Apply, RescaleAutomaticAxes and a replot. Before each replot
 * it pads both value axes again and replaces entries that lack a check box. Each value axis keeps
 * its unpadded range in a dynamic property, and padAxis derives the shown range from it for the
 * axis's current length. The left axis also records which auto-scale setting governs it.
 */
#include "ui/charts/ChartLegend.h"

#include "settings/SharedRecords.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

#include "ui/charts/ImagePaintBuffer.h"
#include "ui/charts/LoudnessGraph.h"
#include "ui/charts/ProfileMarks.h"

#include <qcustomplot.h>

#include <optional>

namespace ChartLegend {

namespace {

// This is a dynamic property on the chart, so any QCustomPlot can carry the scale code. An unset
// property reads as 0 through toInt.
const char *const kScaleModeProperty = "vexoScaleMode";
// Whether the left axis scales itself: its own setting, or the right axis's while it
// stands in for it.
const char *const kAutoScaleLeftProperty = "vexoLeftAutoScale";

// A legend entry with a check box in front that shows whether its series is shown.
class CheckableLegendItem : public QCPPlottableLegendItem
{
public:
    using QCPPlottableLegendItem::QCPPlottableLegendItem;

protected:
    // The entry is drawn left to right: the check box, the series' line icon after the gap, then
    // the name, running from the icon's right edge plus the legend's padding to the entry's right
    // edge.
    void draw(QCPPainter *painter) override
    {
        // The item draws inside its own rectangle, which a drawing limited to the
        // pixels a sample changed does not reach.
        if (!mPlottable || !TImagePaintBuffer::Reaches(*painter, mOuterRect))
            return;
        const QRect box = DrawCheckBox(painter, mRect, mPlottable->visible());
        const QSize iconSize = mParentLegend->iconSize();
        const int iconLeft = box.right() + kCheckBoxGap;
        // The icon is centred vertically in the entry. For example, an entry 20 high with an icon
        // 8 high puts the icon's top 6 pixels below the entry's top.
        const QRect iconRect(QPoint(iconLeft, mRect.top() + (mRect.height() - iconSize.height()) / 2), iconSize);
        // The series' line, as the chart draws it.
        painter->setPen(mPlottable->pen());
        painter->drawLine(QPointF(iconRect.left(), iconRect.center().y()),
                          QPointF(iconRect.right(), iconRect.center().y()));
        painter->setFont(getFont());
        painter->setPen(QPen(getTextColor()));
        const QRect textRect(iconRect.right() + mParentLegend->iconTextPadding(), mRect.top(),
                             mRect.right() - iconRect.right(), mRect.height());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, mPlottable->name());
    }

    // The base hint is measured once per source and then widened by the check box and its gap.
    // With a size of 11 and a gap of 4, a measured width of 80 becomes 95.
    QSize minimumOuterSizeHint() const override
    {
        // Asked for by the legend's fit and by the layout at every replot, while the text
        // is measured anew each time; it changes only with what it is measured from.
        const TSource source{mPlottable ? mPlottable->name() : QString(), getFont(), mParentLegend->iconSize(),
                             mParentLegend->iconTextPadding(), mMargins};
        // The first call always measures, because m_measuredFrom starts empty. After that, any
        // change to the name, font, icon size, padding or margins triggers a new measurement.
        if (m_measuredFrom != source) {
            m_size = QCPPlottableLegendItem::minimumOuterSizeHint();
            m_size.rwidth() += kCheckBoxSize + kCheckBoxGap;
            m_measuredFrom = source;
        }
        return m_size;
    }

private:
    struct TSource
    {
        QString sName;
        QFont font;
        QSize iconSize;
        int iIconTextPadding;
        QMargins margins;

        bool operator==(const TSource &) const = default;
    };
    // These are mutable because the cache is filled from a const override.
    mutable std::optional<TSource> m_measuredFrom;
    mutable QSize m_size;
};

QCPGraph *graphAt(const QCustomPlot &chart, int index)
{
    // An index past the last graph gives null, so series missing from a chart read as not shown.
    return index < chart.graphCount() ? chart.graph(index) : nullptr;
}

bool shown(const QCustomPlot &chart, int index)
{
    const QCPGraph *graph = graphAt(chart, index);
    return graph && graph->visible();
}

void colourAxis(QCPAxis *axis, const QColor &colour)
{
    axis->setTickLabelColor(colour);
    axis->setLabelColor(colour);
}

// The range an axis shows between its 10-pixel margins.
const char *const kInnerRangeProperty = "vexoInnerRange";
constexpr double kAxisEndRoom = 10.0;

// Adds room to the stored range so that the range fills the axis minus 10 pixels at each end. For
// example, a stored range of -60..0 on a 220-pixel axis gives room = 60·10/200 = 3, so the axis
// shows -63..3, and 3 units take 10 pixels. An axis never given SetAxisRange has no stored range
// and is left alone.
void padAxis(QCPAxis *axis)
{
    const QVariant inner = axis->property(kInnerRangeProperty);
    if (!inner.isValid())
        return;
    const QPointF ends = inner.toPointF();
    const double pixels = axis->orientation() == Qt::Vertical ? axis->axisRect()->height() : axis->axisRect()->width();
    const double span = ends.y() - ends.x();
    // Before the first layout the axis has no length; a tenth of the span will do.
    const double room = pixels > 4 * kAxisEndRoom ? span * kAxisEndRoom / (pixels - 2 * kAxisEndRoom) : span / 10.0;
    const QCPRange padded(ends.x() - room, ends.y() + room);
    // The range is set only when it differs, because this runs before every replot.
    if (padded != axis->range())
        axis->setRange(padded);
}

// The extent of the shown series drawn against an axis, if any has points.
std::optional<QCPRange> shownExtent(const QCustomPlot &chart, const QCPAxis *axis)
{
    std::optional<QCPRange> extent;
    for (int i = 0; i < chart.graphCount(); ++i) {
        const QCPGraph *graph = chart.graph(i);
        if (!graph->visible() || graph->valueAxis() != axis)
            continue;
        std::optional<QCPRange> range;
        // Loudness graphs report their own value extent. Other graphs use the library's value
        // range and are skipped when it finds no points.
        if (const auto *loudness = dynamic_cast<const TLoudnessGraph *>(graph)) {
            range = loudness->valueExtent();
        } else {
            bool bFound = false;
            const QCPRange found = graph->getValueRange(bFound);
            if (bFound)
                range = found;
        }
        if (!range)
            continue;
        // Extents are merged by taking the outer ends: for example, -30..-10 and -25..-5 give
        // -30..-5.
        extent = extent ? QCPRange(qMin(extent->lower, range->lower), qMax(extent->upper, range->upper)) : *range;
    }
    return extent;
}

void rescaleToShown(const QCustomPlot &chart, QCPAxis *axis)
{
    std::optional<QCPRange> extent = shownExtent(chart, axis);
    const TProfileMarks *marks = TProfileMarks::Of(chart);
    // Profile marks drawn against this axis widen the extent too, so they stay in view.
    if (const std::optional<QCPRange> levels = marks ? marks->ExtentOn(axis) : std::nullopt)
        extent = extent ? QCPRange(qMin(extent->lower, levels->lower), qMax(extent->upper, levels->upper)) : *levels;
    if (!extent)
        return;
    // A flat curve gets a little room above and below.
    if (extent->size() <= 0.0)
        extent = QCPRange(extent->lower - 1.0, extent->upper + 1.0);
    // The range goes through SetAxisRange, so the 10-pixel room is added on top of the extent.
    SetAxisRange(axis, extent->lower, extent->upper);
}

void replaceLegendItems(QCustomPlot &chart)
{
    QCPLegend *legend = chart.legend;
    for (int i = 0; i < chart.graphCount(); ++i) {
        QCPGraph *graph = chart.graph(i);
        if (QCPAbstractLegendItem *old = legend->itemWithPlottable(graph))
            legend->removeItem(old);
        // Each graph's entry is removed and replaced by a checkable one, which takes the place at
        // the end of the legend.
        legend->addItem(new CheckableLegendItem(legend, graph));
    }
    // The entries of other things (the profile marks) stay after the series'.
    QList<QCPAbstractLegendItem *> others;
    for (int i = 0; i < legend->itemCount(); ++i) {
        QCPAbstractLegendItem *entry = legend->item(i);
        if (entry && !qobject_cast<QCPPlottableLegendItem *>(entry))
            others.append(entry);
    }
    // take removes the entries without deleting them, so the same items can be added back after
    // the series' entries.
    for (QCPAbstractLegendItem *other : std::as_const(others))
        legend->take(other);
    // Closes the holes they leave, so they are added at the end.
    legend->setFillOrder(legend->fillOrder(), true);
    for (QCPAbstractLegendItem *other : std::as_const(others))
        legend->addItem(other);
}

} // namespace

QRect DrawCheckBox(QCPPainter *painter, const QRect &entry, bool bChecked)
{
    // The box sits at the entry's left edge and is centred vertically within it.
    const QRect box(entry.left(), entry.top() + (entry.height() - kCheckBoxSize) / 2, kCheckBoxSize, kCheckBoxSize);
    painter->setPen(QPen(Qt::black));
    painter->setBrush(Qt::white);
    painter->drawRect(box);
    if (bChecked) {
        QPen tick(Qt::black);
        tick.setWidthF(1.6);
        painter->setPen(tick);
        // The tick mark is two strokes: down to a point near the bottom-left, then up to the
        // top-right.
        painter->drawLine(QPointF(box.left() + 2, box.center().y()), QPointF(box.left() + 4.5, box.bottom() - 2.5));
        painter->drawLine(QPointF(box.left() + 4.5, box.bottom() - 2.5), QPointF(box.right() - 1.5, box.top() + 2));
    }
    return box;
}

QColor ToQColor(TColor color)
{
    // Only red, green and blue are taken, so the resulting colour is opaque.
    return QColor(color.red(), color.green(), color.blue());
}

void SetScaleMode(QCustomPlot &chart, int iScaleMode)
{
    chart.setProperty(kScaleModeProperty, iScaleMode);
}

int ScaleMode(const QCustomPlot &chart)
{
    return chart.property(kScaleModeProperty).toInt();
}

void Install(QCustomPlot &chart, TChartOptions &options, std::function<int()> language)
{
    replaceLegendItems(chart);
    // A click on a series entry flips that series' visibility. Any other item goes to the profile
    // marks, and the click does nothing if there are none or if they do not take it. Apply runs
    // before the rescale because it sets the auto-scale property that RescaleAutomaticAxes reads.
    QObject::connect(&chart, &QCustomPlot::legendClick, &chart,
                     [&chart, &options, language](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) {
                         if (auto *entry = qobject_cast<QCPPlottableLegendItem *>(item)) {
                             entry->plottable()->setVisible(!entry->plottable()->visible());
                         } else {
                             TProfileMarks *marks = TProfileMarks::Of(chart);
                             if (!marks || !marks->Toggle(item))
                                 return;
                         }
                         Apply(chart, options, language());
                         RescaleAutomaticAxes(chart, options);
                         chart.replot();
                     });
    // Legend entries come and go with the series; new ones get their check box too.
    // The 10-pixel room at the ends of the value axes follows the axes' height.
    QObject::connect(&chart, &QCustomPlot::beforeReplot, &chart, [&chart] {
        padAxis(chart.yAxis);
        padAxis(chart.yAxis2);
        for (int i = 0; i < chart.graphCount(); ++i) {
            QCPAbstractLegendItem *item = chart.legend->itemWithPlottable(chart.graph(i));
            if (item && !dynamic_cast<CheckableLegendItem *>(item)) {
                replaceLegendItems(chart);
                return;
            }
        }
    });
}

// Apply has three cases. If the integrated or short-term series is shown, the left axis takes the
// left options and the colour of the integrated series if shown, otherwise of the short-term
// series, and peak moves to the right axis. If only peak is shown, the left axis stands in for the
// right: it takes the right axis's range options, auto-scale setting, label and colour, and peak
// moves onto it. If neither is shown, both axes are hidden.
void Apply(QCustomPlot &chart, TChartOptions &options, int iLNG)
{
    QCPAxis *left = chart.yAxis;
    QCPAxis *right = chart.yAxis2;
    const bool bPeak = shown(chart, Peak);
    const bool bInt = shown(chart, Integrating);
    const bool bSTMax = shown(chart, ShortTermMax);

    if (bInt || bSTMax) {
        SetAxisRange(left, options.fLeftAxisMin, options.fLeftAxisMax);
        left->setProperty(kAutoScaleLeftProperty, options.bLeftAxisAutoScale);
        colourAxis(left, ToQColor(bInt ? options.clIntColor : options.clSTMaxColor));
        QString title;
        if (bInt) {
            title = Catalogue::Text(Catalogue::Integrating, iLNG);
            if (bSTMax)
                title += QStringLiteral(" / ") + Catalogue::Text(Catalogue::ShorttermMax, iLNG);
        } else {
            title = Catalogue::Text(Catalogue::ShorttermMax, iLNG);
        }
        // The label's second line is the name of the chart's stored scale mode.
        title += QLatin1Char('\n') + GetStrArray(ScaleMode(chart), Catalogue::ScaleModeNames());
        left->setLabel(title);
        left->setVisible(true);
        right->setVisible(bPeak || bInt);
        if (QCPGraph *peak = graphAt(chart, Peak))
            peak->setValueAxis(right);
    } else if (bPeak) {
        SetAxisRange(left, options.fRightAxisMin, options.fRightAxisMax);
        left->setProperty(kAutoScaleLeftProperty, options.bRightAxisAutoScale);
        left->setLabel(right->label());
        colourAxis(left, right->labelColor());
        left->setVisible(true);
        right->setVisible(false);
        if (QCPGraph *peak = graphAt(chart, Peak))
            peak->setValueAxis(left);
    } else {
        left->setVisible(false);
        right->setVisible(false);
    }

    options.bIntEnabled = bInt;
    options.bPeakEnabled = bPeak;
    options.bSTMaxEnabled = bSTMax;
    // The profile marks follow only after the axes are set, so they read the final layout.
    if (TProfileMarks *marks = TProfileMarks::Of(chart))
        marks->Follow(options);
}

void SetAxisRange(QCPAxis *axis, double fMin, double fMax)
{
    // The unpadded range is stored, and the padding is applied now. Every later replot applies it
    // again for the axis's current height.
    axis->setProperty(kInnerRangeProperty, QPointF(fMin, fMax));
    padAxis(axis);
}

void RescaleAutomaticAxes(QCustomPlot &chart, const TChartOptions &options)
{
    const QVariant leftAuto = chart.yAxis->property(kAutoScaleLeftProperty);
    // The left axis uses its stored property once Apply has set it, and falls back to the left
    // option before that. The right axis always follows bRightAxisAutoScale.
    if (leftAuto.isValid() ? leftAuto.toBool() : options.bLeftAxisAutoScale)
        rescaleToShown(chart, chart.yAxis);
    if (options.bRightAxisAutoScale)
        rescaleToShown(chart, chart.yAxis2);
}

} // namespace ChartLegend

/*
 * Draws a loudness profile's target band and true peak limit line across a chart's plot area, each
 * with a legend entry after the curves. Show sets the levels and look from a profile and the
 * options. Toggle flips a mark's on flag from a click on its entry, and Follow applies the flags,
 * picks each mark's axis and stores the flags back into the options. CopyDrawn gives another chart
 * the marks a source chart draws at that moment. The object keeps itself in a chart property, so
 * Of finds it from the chart alone, and ExtentOn reports the levels the visible marks need on an
 * axis.
 */
#include "ui/charts/ProfileMarks.h"

#include "settings/OptionRecords.h"
#include "settings/SharedRecords.h"
#include "text/MessageCatalogue.h"
#include "text/NumberText.h"
#include "ui/charts/ChartLegend.h"

#include <functional>

namespace {

// Compared with Show's scale mode and also used as the index into the scale mode names.
enum ScaleMode { kScaleLU = 0, kScaleLUFS = 1, kScaleLKFS = 2 };

// The property of the chart that holds this object, read back by Of.
const char *const kMarksProperty = "vexoProfileMarks";

// Light enough that the curves and the grid stay plain through it.
constexpr int kBandAlpha = 45;

// A mark's legend entry: its check box on a chart on screen, a picture of the mark
// as the chart draws it, and its name.
class MarkLegendItem : public QCPAbstractLegendItem
{
public:
    // An empty `checked` means no check box: none is drawn and no room is kept for it.
    MarkLegendItem(QCPLegend *legend, const QCPAbstractItem *mark, std::function<bool()> checked)
        : QCPAbstractLegendItem(legend)
        , m_mark(mark)
        , m_checked(std::move(checked))
    {
    }

    const QString &name() const { return m_sName; }
    void setName(const QString &sName) { m_sName = sName; }

protected:
    // Check box first if there is one, then the icon centred in the height that remains, then the
    // name after the legend's icon padding.
    void draw(QCPPainter *painter) override
    {
        QRect rest = mRect;
        if (m_checked)
            rest.setLeft(ChartLegend::DrawCheckBox(painter, mRect, m_checked()).right() + ChartLegend::kCheckBoxGap);
        const QSize iconSize = mParentLegend->iconSize();
        const QRect icon(QPoint(rest.left(), rest.top() + (rest.height() - iconSize.height()) / 2), iconSize);
        // The band's icon is its fill, two rows in from the top and three from the bottom,
        // outlined in the fill colour darkened by 130 percent.
        if (const auto *band = dynamic_cast<const QCPItemRect *>(m_mark)) {
            painter->setPen(QPen(band->brush().color().darker(130)));
            painter->setBrush(band->brush());
            painter->drawRect(icon.adjusted(0, 2, -1, -3));
        } else if (const auto *line = dynamic_cast<const QCPItemStraightLine *>(m_mark)) {
            painter->setPen(line->pen());
            painter->drawLine(QPointF(icon.left(), icon.center().y()), QPointF(icon.right(), icon.center().y()));
        }
        painter->setFont(mFont);
        painter->setPen(QPen(mTextColor));
        const QRect text(icon.right() + mParentLegend->iconTextPadding(), rest.top(), rest.right() - icon.right(),
                         rest.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_sName);
    }

    // Icon width, padding and text width side by side, at the taller of text and icon; e.g. icon
    // 32x18, padding 7 and text 100x15 give 139x18, before the check box and margins.
    QSize minimumOuterSizeHint() const override
    {
        const QSize iconSize = mParentLegend->iconSize();
        const QRect text = QFontMetrics(mFont).boundingRect(0, 0, 0, iconSize.height(), Qt::TextDontClip, m_sName);
        QSize size(iconSize.width() + mParentLegend->iconTextPadding() + text.width(),
                   qMax(text.height(), iconSize.height()));
        if (m_checked)
            size.rwidth() += ChartLegend::kCheckBoxSize + ChartLegend::kCheckBoxGap;
        return size + QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
    }

private:
    const QCPAbstractItem *m_mark;
    std::function<bool()> m_checked;
    QString m_sName;
};

// As a ratio of the axis rect, x = 0 and x = 1 are its left and right edges whatever the key
// range, so the mark spans the plot; y is a level on `valueAxis`.
void placeAcross(QCPItemPosition *position, QCustomPlot &chart, QCPAxis *valueAxis)
{
    position->setAxes(chart.xAxis, valueAxis);
    position->setAxisRect(chart.axisRect());
    position->setTypeX(QCPItemPosition::ptAxisRectRatio);
    position->setTypeY(QCPItemPosition::ptPlotCoords);
}

// False for an index past the last graph.
bool shown(const QCustomPlot &chart, int index)
{
    return index < chart.graphCount() && chart.graph(index)->visible();
}

} // namespace

TProfileMarks::TProfileMarks(QCustomPlot &chart, bool bCheckBoxes)
    : QObject(&chart)
    , m_chart(chart)
    , m_bCheckBoxes(bCheckBoxes)
    , m_band(new QCPItemRect(&chart))
    , m_line(new QCPItemStraightLine(&chart))
{
    // Behind the curves, over the grid.
    m_band->setLayer(QStringLiteral("grid"));
    m_band->setPen(Qt::NoPen);
    // Drawn without smoothing, the dashes stay one pixel wide and crisp.
    m_line->setAntialiased(false);
    placeAcross(m_band->topLeft, chart, chart.yAxis);
    placeAcross(m_band->bottomRight, chart, chart.yAxis);
    placeAcross(m_line->point1, chart, chart.yAxis2);
    placeAcross(m_line->point2, chart, chart.yAxis2);
    // Both start hidden; Follow or CopyDrawn decides whether they show.
    for (QCPAbstractItem *mark : {static_cast<QCPAbstractItem *>(m_band), static_cast<QCPAbstractItem *>(m_line)}) {
        mark->setSelectable(false);
        mark->setVisible(false);
    }
    chart.setProperty(kMarksProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

// Null for a chart that never got marks, since the property then holds no object.
TProfileMarks *TProfileMarks::Of(const QCustomPlot &chart)
{
    return qobject_cast<TProfileMarks *>(chart.property(kMarksProperty).value<QObject *>());
}

// Example: LU scale, target -23, reference -23, deviations 1 below and 2 above give a band from -1
// to 2; without a scale mode there is no band.
void TProfileMarks::Show(const LoudnessProfile &profile, std::optional<int> iScaleMode, double fReferenceLevel,
                         int iLNG, const TChartOptions &options)
{
    m_bBandOn = options.bTargetBandEnabled;
    m_bLineOn = options.bTruePeakLimitEnabled;

    // The band in the chart's own scale: relative levels count from the reference level.
    std::optional<double> target;
    if (iScaleMode == kScaleLUFS || iScaleMode == kScaleLKFS)
        target = profile.fTargetLoudness;
    else if (iScaleMode == kScaleLU)
        target = profile.fTargetLoudness - fReferenceLevel;
    m_bandLevels.reset();
    if (target)
        setBandLevels(*target - profile.fDeviationBelow, *target + profile.fDeviationAbove);
    m_lineLevel.reset();
    // The line marks a limit the session must keep; a recommended figure is none.
    if (profile.fMaxTruePeak && !profile.bTruePeakAdvisory)
        setLineLevel(*profile.fMaxTruePeak);

    QColor fill = ChartLegend::ToQColor(options.clIntColor);
    fill.setAlpha(kBandAlpha);
    m_band->setBrush(fill);
    m_line->setPen(QPen(ChartLegend::ToQColor(options.clPeakColor), qMax(1, options.iPeakLineWidth), Qt::DashLine));

    // Entries are rebuilt before the profile and target are stored, and UpdateStrings then names
    // them from those.
    setEntries(m_bandLevels.has_value(), m_lineLevel.has_value());
    m_profile = profile;
    m_target = target;
    m_sScale = iScaleMode ? GetStrArray(*iScaleMode, Catalogue::ScaleModeNames()) : QString();
    UpdateStrings(iLNG);
}

// Names the entries in language iLNG; the band's only where a target exists, the line's only where
// a level exists.
void TProfileMarks::UpdateStrings(int iLNG)
{
    if (auto *entry = static_cast<MarkLegendItem *>(m_bandEntry); entry && m_target)
        entry->setName(tr("%1 target ( %2 %3 ).")
                           .arg(LoudnessProfiles::ShownName(m_profile, iLNG),
                                LoudnessProfiles::ToleranceText(*m_target, m_profile), m_sScale));
    if (auto *entry = static_cast<MarkLegendItem *>(m_lineEntry); entry && m_lineLevel)
        entry->setName(tr("True peak limit ( %1 dBTP ).").arg(NumberText::fixedOne(*m_lineLevel)));
}

// The names of the entries that exist, band before line.
QStringList TProfileMarks::entryNames() const
{
    QStringList names;
    for (const QCPAbstractLegendItem *entry : {m_bandEntry, m_lineEntry}) {
        if (entry)
            names << static_cast<const MarkLegendItem *>(entry)->name();
    }
    return names;
}

// Copies what `source` draws now rather than what its profile holds: a mark hidden there is left
// out here and has no entry; the names are taken from the source's entries.
void TProfileMarks::CopyDrawn(const TProfileMarks &source)
{
    m_bBandOn = source.m_band->visible();
    m_bLineOn = source.m_line->visible();
    m_bandLevels.reset();
    if (source.m_bandLevels && m_bBandOn)
        setBandLevels(source.m_bandLevels->lower, source.m_bandLevels->upper);
    m_lineLevel.reset();
    if (source.m_lineLevel && m_bLineOn)
        setLineLevel(*source.m_lineLevel);
    m_band->setBrush(source.m_band->brush());
    m_line->setPen(source.m_line->pen());
    // The line stays on the same side: the left axis where the source's line is on its left axis,
    // otherwise the right.
    QCPAxis *lineAxis = source.m_line->point1->valueAxis() == source.m_chart.yAxis ? m_chart.yAxis : m_chart.yAxis2;
    for (QCPItemPosition *point : {m_line->point1, m_line->point2})
        point->setAxes(m_chart.xAxis, lineAxis);
    m_band->setVisible(m_bandLevels.has_value());
    m_line->setVisible(m_lineLevel.has_value());
    setEntries(m_bandLevels.has_value(), m_lineLevel.has_value());
    if (m_bandEntry)
        static_cast<MarkLegendItem *>(m_bandEntry)->setName(static_cast<MarkLegendItem *>(source.m_bandEntry)->name());
    if (m_lineEntry)
        static_cast<MarkLegendItem *>(m_lineEntry)->setName(static_cast<MarkLegendItem *>(source.m_lineEntry)->name());
}

// The band shows only while the left axis holds a loudness curve and is visible; the line follows
// the axis of the peak curve, or the right axis where there is none.
void TProfileMarks::Follow(TChartOptions &options)
{
    // The left axis measures loudness only while a loudness curve holds it.
    const bool bLoudnessAxis = shown(m_chart, ChartLegend::Integrating) || shown(m_chart, ChartLegend::ShortTermMax);
    m_band->setVisible(m_bandLevels && m_bBandOn && bLoudnessAxis && m_chart.yAxis->visible());

    QCPAxis *peakAxis = m_chart.graphCount() > ChartLegend::Peak ? m_chart.graph(ChartLegend::Peak)->valueAxis()
                                                                 : m_chart.yAxis2;
    for (QCPItemPosition *point : {m_line->point1, m_line->point2})
        point->setAxes(m_chart.xAxis, peakAxis);
    m_line->setVisible(m_lineLevel && m_bLineOn && peakAxis->visible());

    // The stored options change only for marks this profile has, so a profile without a limit
    // leaves the line's option as it was.
    if (m_bandLevels)
        options.bTargetBandEnabled = m_bBandOn;
    if (m_lineLevel)
        options.bTruePeakLimitEnabled = m_bLineOn;
}

// Returns true when `item` is one of the entries; only the flag changes here, and the marks show
// or hide at the next Follow.
bool TProfileMarks::Toggle(const QCPAbstractLegendItem *item)
{
    if (!item)
        return false;
    if (item == m_bandEntry)
        m_bBandOn = !m_bBandOn;
    else if (item == m_lineEntry)
        m_bLineOn = !m_bLineOn;
    else
        return false;
    return true;
}

// The span covering the visible marks on `axis`; e.g. a band from -24 to -22 and a line at -1 on
// one axis give -24 to -1.
std::optional<QCPRange> TProfileMarks::ExtentOn(const QCPAxis *axis) const
{
    std::optional<QCPRange> extent;
    if (m_band->visible() && m_band->topLeft->valueAxis() == axis)
        extent = *m_bandLevels;
    if (m_line->visible() && m_line->point1->valueAxis() == axis) {
        const double level = *m_lineLevel;
        extent = extent ? QCPRange(qMin(extent->lower, level), qMax(extent->upper, level)) : QCPRange(level, level);
    }
    return extent;
}

void TProfileMarks::setBandLevels(double fLower, double fUpper)
{
    m_bandLevels = QCPRange(fLower, fUpper);
    // Upper level at the left edge, lower at the right, so the band fills the plot's width between
    // the two levels.
    m_band->topLeft->setCoords(0.0, fUpper);
    m_band->bottomRight->setCoords(1.0, fLower);
}

void TProfileMarks::setLineLevel(double fLevel)
{
    m_lineLevel = fLevel;
    m_line->point1->setCoords(0.0, fLevel);
    m_line->point2->setCoords(1.0, fLevel);
}

// Old entries are removed from the legend first, so a repeated call never adds a second pair, and
// new ones go at the end, after the curves' entries.
void TProfileMarks::setEntries(bool bBand, bool bLine)
{
    // In the legend after the curves, the band first.
    QCPLegend *legend = m_chart.legend;
    for (QCPAbstractLegendItem **entry : {&m_bandEntry, &m_lineEntry}) {
        if (*entry)
            legend->removeItem(*entry);
        *entry = nullptr;
    }
    const auto make = [this, legend](const QCPAbstractItem *mark, const bool &bOn) {
        std::function<bool()> checked;
        if (m_bCheckBoxes)
            checked = [&bOn] { return bOn; };
        auto *entry = new MarkLegendItem(legend, mark, std::move(checked));
        legend->addItem(entry);
        return entry;
    };
    if (bBand)
        m_bandEntry = make(m_band, m_bBandOn);
    if (bLine)
        m_lineEntry = make(m_line, m_bLineOn);
}

/*
 * Builds the loudness charts, both on screen and as copies at a fixed size for documents. setUp
 * puts in the chart's own level and timecode axes, grid lines and flowing legend before it makes
 * the three series, which add themselves to that legend. Before each replot the chart stocks image
 * paint buffers, sizes the legend's strip and fits the level axes' titles to the curves' height;
 * after each layout it raises its minimum height so that the curves keep their share. ApplyOptions
 * turns the chart options into pens, visibility, axis ranges and cursor lines. The cursor lines
 * are rebuilt each time and stretched over the samples.
 */
#include "ui/charts/LoudnessChart.h"

#include "settings/SharedRecords.h"
#include "settings/ValueWords.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "text/NumberText.h"
#include "ui/charts/ChartLegend.h"
#include "ui/charts/ChartNavigator.h"
#include "ui/charts/FlowingLegend.h"
#include "ui/charts/GridLines.h"
#include "ui/charts/ImagePaintBuffer.h"
#include "ui/charts/LevelAxis.h"
#include "ui/charts/LevelTicker.h"
#include "ui/charts/LoudnessGraph.h"
#include "ui/charts/ProfileMarks.h"
#include "ui/charts/TimecodeAxis.h"
#include "ui/charts/TimecodeTicker.h"

namespace {

// Set on each cursor series: the level of its flat line, read back by StretchCursors, ReadOutLines
// and CopyView.
const char *const kCursorLevelProperty = "vexoLevel";
// The title an axis was given, and the form it is shown in after fitting.
const char *const kFullTitleProperty = "vexoFullTitle";
const char *const kShownTitleProperty = "vexoShownTitle";

// fitAxisTitle starts at this size and shrinks the title one point at a time, but not below the
// smallest size, even if the title is still too wide.
constexpr int kTitlePointSize = 10;
constexpr int kSmallestTitlePointSize = 7;
// Room above and below the legend in its strip.
constexpr int kStripPadding = 8;
// Room the axis title leaves at its ends.
constexpr int kTitleSlack = 8;
// The share of an on-screen chart's height the curves keep, whatever the legend and
// the turned timecodes take.
constexpr int kPlotSharePercent = 40;

QPen seriesPen(TColor colour, int width)
{
    // A width of 0 or less from the options becomes 1.
    return QPen(ChartLegend::ToQColor(colour), qMax(1, width));
}

QString unitTitle(const QString &word, const QString &unit)
{
    // A word "W" and a unit "U" give "W ( U ).".
    return word + QStringLiteral(" ( ") + unit + QStringLiteral(" ).");
}

QFont titleFont(const QFont &base, int iPointSize)
{
    QFont font = base;
    font.setPointSize(iPointSize);
    font.setBold(true);
    return font;
}

// The title an axis was given, before fitting shortened it.
QString fullTitle(const QCPAxis *axis)
{
    // A title set since the last fit is the one to fit.
    return axis->label() == axis->property(kShownTitleProperty).toString()
               ? axis->property(kFullTitleProperty).toString()
               : axis->label();
}

// As many paint buffers as the chart draws its layers into: one for the layers up to
// the first buffered layer, one for each buffered layer and one for the layers after
// it.
int paintBuffersNeeded(const QCustomPlot &chart)
{
    int needed = 1;
    for (int i = 0; i < chart.layerCount(); ++i) {
        if (chart.layer(i)->mode() != QCPLayer::lmBuffered)
            continue;
        ++needed;
        // Only a logical layer right after a buffered one starts another buffer. Layers that are
        // logical, buffered, logical, logical need 3 buffers; a buffered last layer adds just 1.
        if (i + 1 < chart.layerCount() && chart.layer(i + 1)->mode() == QCPLayer::lmLogical)
            ++needed;
    }
    return needed;
}

int widestLine(const QFont &font, const QStringList &lines)
{
    const QFontMetrics metrics(font);
    // No lines, or only empty ones, give 0.
    int widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace

TLoudnessChart::TLoudnessChart(TChartOptions &options, std::function<int()> language, int iStripHeight, int iButtonRoom,
                               QWidget *parent)
    : QCustomPlot(parent)
    , m_options(options)
    , m_language(std::move(language))
    , m_strip(new QCPLayoutInset)
    , m_iStripHeight(iStripHeight)
    , m_iButtonRoom(iButtonRoom)
{
    // An on-screen chart: the legend strip sits above the curves, and its height and the room for
    // the buttons come from the caller.
    setUp(TLegendStrip::AboveWithCheckBoxes);
}

TLoudnessChart::TLoudnessChart(const TLoudnessChart &source, const QSize &size)
    : QCustomPlot(nullptr)
    , m_options(source.m_options)
    , m_language(source.m_language)
    , m_strip(new QCPLayoutInset)
    , m_iStripHeight(0)
    , m_iButtonRoom(0)
{
    // A document chart has no strip height and no button room, and it only takes the source's
    // options and language; the series, ranges and legend look come from CopyView.
    setUp(TLegendStrip::Below);
    resize(size);
}

void TLoudnessChart::setUp(TLegendStrip strip)
{
    // The level axes go in first: TGridLines moves whatever grids are on the grid layer at that
    // moment. A grid made after it would stay there and would also draw itself.
    TLevelAxis::Install(*this, QCPAxis::atLeft);
    TLevelAxis::Install(*this, QCPAxis::atRight);
    TTimecodeAxis::Install(*this);
    new TGridLines(*this);

    // The legend leaves the curves for a strip of its own above or below them. It is in
    // the strip before the series are made, which add themselves to it.
    m_legend = TFlowingLegend::Replace(*this);
    const int row = strip == TLegendStrip::AboveWithCheckBoxes ? 0 : 1;
    plotLayout()->insertRow(row);
    plotLayout()->addElement(row, 0, m_strip);
    // The tiny stretch makes the strip keep its minimum height, and the axis rect takes all the
    // rest.
    plotLayout()->setRowStretchFactor(row, 0.001);
    m_strip->setMinimumSize(0, m_iStripHeight);
    m_strip->addElement(legend, Qt::AlignHCenter | Qt::AlignVCenter);
    legend->setLayer(QStringLiteral("legend"));
    legend->setBorderPen(QPen(QColor(160, 160, 160)));

    // The first series goes on the right axis and the other two on the left. ApplyOptions puts the
    // series at the Peak index on the right axis again each time.
    new TLoudnessGraph(xAxis, yAxis2);
    new TLoudnessGraph(xAxis, yAxis);
    new TLoudnessGraph(xAxis, yAxis);

    xAxis->setTicker(QSharedPointer<QCPAxisTicker>(
        new TTimecodeTicker(*xAxis, [this](qint64 iSample) { return timeCode(iSample); })));
    xAxis->setTickLabelRotation(90);
    for (QCPAxis *axis : {yAxis, yAxis2}) {
        axis->setLabelFont(titleFont(font(), kTitlePointSize));
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new TLevelTicker(*axis)));
    }

    if (strip == TLegendStrip::AboveWithCheckBoxes)
        ChartLegend::Install(*this, m_options, m_language);
    m_navigator = new TChartNavigator(
        *this, [this] { return sampleCount(); }, [this](int iSample) { return ReadOutLines(iSample); }, m_language);

    // Runs before the chart lays out and makes its buffers. The buffers put in place here are the
    // ones the chart uses, and the strip height found here counts in this layout. The titles are
    // fitted to the axis rect's height from the last layout.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        stockPaintBuffers();
        fitLegend();
        fitAxisTitle(yAxis);
        fitAxisTitle(yAxis2);
    });
    connect(this, &QCustomPlot::afterLayout, this, &TLoudnessChart::keepPlotShare);
}

void TLoudnessChart::keepPlotShare()
{
    // A chart for a document has the size it was made with.
    if (!isVisible())
        return;
    const int around = height() - axisRect()->rect().height();
    // Rounds up: 120 pixels around the curves and a 40 % share give (12000 + 59) / 60 = 200, so
    // the curves keep 80 of 200 pixels.
    const int least = (around * 100 + (100 - kPlotSharePercent) - 1) / (100 - kPlotSharePercent);
    // Before the first layout, "around" may be 0 or less, and then the minimum height is left
    // alone.
    if (around > 0 && minimumHeight() != least)
        setMinimumHeight(least);
}

void TLoudnessChart::CopyView(const TLoudnessChart &source)
{
    const auto axisFor = [&](const QCPAxis *theirs) {
        // Any other axis, a cursor's for one, maps to the left axis.
        return theirs == source.xAxis ? xAxis : theirs == source.yAxis2 ? yAxis2 : yAxis;
    };
    for (int i = 0; i < source.graphCount(); ++i) {
        const TLoudnessGraph *theirs = source.series(i);
        TLoudnessGraph *mine = series(i);
        // The source's graphs past ours are its cursors; each gets a new series here that carries
        // its level and is listed among our cursors.
        if (!mine) {
            mine = new TLoudnessGraph(xAxis, yAxis);
            mine->setProperty(kCursorLevelProperty, theirs->property(kCursorLevelProperty));
            m_cursors.append(mine);
        }
        mine->setPen(theirs->pen());
        mine->setName(theirs->name());
        mine->setValueAxis(axisFor(theirs->valueAxis()));
        mine->setPoints(QVector<QCPGraphData>(theirs->data()->constBegin(), theirs->data()->constEnd()));
        mine->setBreaks(theirs->breaks());
        // Visibility is copied after the points, breaks and axis, so a hidden series still holds
        // the source's data.
        mine->setVisible(theirs->visible());
        // A document's legend describes what is drawn.
        if (!mine->visible())
            mine->removeFromLegend();
    }

    for (const QCPAxis *theirs : {source.xAxis, source.yAxis, source.yAxis2}) {
        QCPAxis *mine = axisFor(theirs);
        mine->setVisible(theirs->visible());
        mine->setRange(theirs->range());
        mine->setTickLabelColor(theirs->tickLabelColor());
        mine->setLabelColor(theirs->labelColor());
        mine->setLabel(fullTitle(theirs));
    }

    if (source.m_marks) {
        // Marks made with false, unlike the true that showProfile uses; they then take what the
        // source's marks drew.
        m_marks = new TProfileMarks(*this, false);
        m_marks->CopyDrawn(*source.m_marks);
    }

    // With every series switched off there is nothing to list.
    legend->setVisible(source.legend->visible() && legend->itemCount() > 0);
    legend->setFont(source.legend->font());
    legend->setBrush(source.legend->brush());
}

TLoudnessGraph *TLoudnessChart::series(int index) const
{
    // Gives null for an index out of range; the cast takes the graph at that index to be a
    // TLoudnessGraph.
    return index >= 0 && index < graphCount() ? static_cast<TLoudnessGraph *>(graph(index)) : nullptr;
}

void TLoudnessChart::nameSeries(int iScaleMode, int iLNG)
{
    const QString scaleName = GetStrArray(iScaleMode, Catalogue::ScaleModeNames());
    const QString peakWord = Catalogue::Text(Catalogue::PeakLevel, iLNG);
    const QString dbfs = Catalogue::Text(Catalogue::Dbfs, iLNG);
    const QString intWord = Catalogue::Text(Catalogue::Integrating, iLNG);
    series(ChartLegend::Peak)->setName(unitTitle(peakWord, dbfs));
    series(ChartLegend::Integrating)->setName(unitTitle(intWord, scaleName));
    series(ChartLegend::ShortTermMax)->setName(unitTitle(Catalogue::Text(Catalogue::ShorttermMax, iLNG), scaleName));
    // The level axes' titles are two lines, the word and then the unit, while the series names fit
    // both on one line.
    yAxis->setLabel(intWord + QLatin1Char('\n') + scaleName);
    yAxis2->setLabel(peakWord + QLatin1Char('\n') + dbfs);
}

void TLoudnessChart::UpdateStrings(int iLNG)
{
    nameSeries(ChartLegend::ScaleMode(*this), iLNG);
    for (TLoudnessGraph *cursor : std::as_const(m_cursors))
        cursor->setName(ValueWords::cursorName(ValueWords::storedCursorName(cursor->name()), iLNG));
    if (m_marks)
        m_marks->UpdateStrings(iLNG);
    replot();
}

void TLoudnessChart::ApplyOptions(int iScaleMode, int iLNG, bool bShowAll)
{
    ChartLegend::SetScaleMode(*this, iScaleMode);

    TLoudnessGraph *peak = series(ChartLegend::Peak);
    peak->setPen(seriesPen(m_options.clPeakColor, m_options.iPeakLineWidth));
    // With bShowAll each series is shown whatever its flag, but the level axes still follow the
    // flags.
    peak->setVisible(bShowAll || m_options.bPeakEnabled);
    peak->setValueAxis(yAxis2);

    TLoudnessGraph *integrating = series(ChartLegend::Integrating);
    integrating->setPen(seriesPen(m_options.clIntColor, m_options.iIntLineWidth));
    integrating->setVisible(bShowAll || m_options.bIntEnabled);

    TLoudnessGraph *shortTerm = series(ChartLegend::ShortTermMax);
    shortTerm->setPen(seriesPen(m_options.clSTMaxColor, m_options.iSTMaxLineWidth));
    shortTerm->setVisible(bShowAll || m_options.bSTMaxEnabled);
    nameSeries(iScaleMode, iLNG);

    ChartLegend::SetAxisRange(yAxis, m_options.fLeftAxisMin, m_options.fLeftAxisMax);
    const QColor intColour = ChartLegend::ToQColor(m_options.clIntColor);
    yAxis->setTickLabelColor(intColour);
    yAxis->setLabelColor(intColour);
    yAxis->setVisible(m_options.bIntEnabled);

    ChartLegend::SetAxisRange(yAxis2, m_options.fRightAxisMin, m_options.fRightAxisMax);
    const QColor peakColour = ChartLegend::ToQColor(m_options.clPeakColor);
    yAxis2->setTickLabelColor(peakColour);
    yAxis2->setLabelColor(peakColour);
    yAxis2->setVisible(m_options.bPeakEnabled);

    // The cursor series are rebuilt before the legend is applied and the axes are rescaled, so
    // that both find the current cursors.
    rebuildCursors();
    ChartLegend::Apply(*this, m_options, iLNG);
    ChartLegend::RescaleAutomaticAxes(*this, m_options);
}

void TLoudnessChart::showProfile(const LoudnessProfile &profile, std::optional<int> iScaleMode, double fReferenceLevel)
{
    if (!m_marks)
        m_marks = new TProfileMarks(*this, true);
    m_marks->Show(profile, iScaleMode, fReferenceLevel, language(), m_options);
    ChartLegend::Apply(*this, m_options, language());
    ChartLegend::RescaleAutomaticAxes(*this, m_options);
    // A hidden chart is drawn by showEvent's replot.
    if (isVisible())
        replot();
}

void TLoudnessChart::rebuildCursors()
{
    for (TLoudnessGraph *cursor : std::as_const(m_cursors))
        removeGraph(cursor);
    m_cursors.clear();
    struct Cursor
    {
        bool bEnable;
        bool bVisible;
        double fLevel;
        TColor color;
        int width;
        QString name;
    };
    const Cursor cursors[] = {
        {m_options.bCursor1Enable, m_options.bCursor1Visible, m_options.fCursor1, m_options.clCursor1Color,
         m_options.iCursor1LineWidth, m_options.sCursor1Name},
        {m_options.bCursor2Enable, m_options.bCursor2Visible, m_options.fCursor2, m_options.clCursor2Color,
         m_options.iCursor2LineWidth, m_options.sCursor2Name},
    };
    for (const Cursor &c : cursors) {
        // A disabled cursor gets no series, but an enabled one that is not visible still does, and
        // it keeps its level and its name.
        if (!c.bEnable)
            continue;
        auto *line = new TLoudnessGraph(xAxis, yAxis);
        line->setPen(seriesPen(c.color, c.width));
        line->setName(ValueWords::cursorName(c.name, language()));
        line->setVisible(c.bVisible);
        line->setProperty(kCursorLevelProperty, c.fLevel);
        m_cursors.append(line);
    }
    StretchCursors();
}

void TLoudnessChart::StretchCursors()
{
    // A level line needs only its two ends; it looks the same as a point per sample.
    const int count = sampleCount();
    for (TLoudnessGraph *cursor : std::as_const(m_cursors)) {
        const double level = cursor->property(kCursorLevelProperty).toDouble();
        // With no samples a cursor has no points. With 500 samples it runs from 0 to 499, and with
        // one sample from 0 to 1, so that it still has some length.
        if (count == 0)
            cursor->clearPoints();
        else
            cursor->setPoints({QCPGraphData(0.0, level), QCPGraphData(double(qMax(1, count - 1)), level)});
    }
}

QList<TReadOutLine> TLoudnessChart::ReadOutLines(int iSample) const
{
    if (iSample < 0 || iSample >= sampleCount())
        return {};
    const int iLNG = m_language();
    const QString scaleName = GetStrArray(ChartLegend::ScaleMode(*this), Catalogue::ScaleModeNames());
    // The first line, in black, is the sample's timecode; then one line follows for each visible
    // series and cursor, each in its pen's colour.
    QList<TReadOutLine> lines{{QColor(Qt::black), timeCode(iSample)}};
    const auto add = [&lines](const QCPGraph *graph, const QString &word, double value, const QString &unit) {
        if (!graph->visible())
            return;
        QString text = word + QStringLiteral(": ") + NumberText::fixedOne(value);
        if (!unit.isEmpty())
            text += QLatin1Char(' ') + unit;
        lines.append({graph->pen().color(), text});
    };
    const auto valueAt = [iSample](const TLoudnessGraph *graph) {
        // A series shorter than the sample index gives NaN.
        return iSample < graph->data()->size() ? graph->data()->at(iSample)->value : qQNaN();
    };
    add(series(ChartLegend::Peak), Catalogue::Text(Catalogue::PeakLevel, iLNG), valueAt(series(ChartLegend::Peak)),
        Catalogue::Text(Catalogue::Dbfs, iLNG));
    add(series(ChartLegend::Integrating), Catalogue::Text(Catalogue::Integrating, iLNG),
        valueAt(series(ChartLegend::Integrating)), scaleName);
    add(series(ChartLegend::ShortTermMax), Catalogue::Text(Catalogue::ShorttermMax, iLNG),
        valueAt(series(ChartLegend::ShortTermMax)), scaleName);
    for (const TLoudnessGraph *cursor : m_cursors)
        add(cursor, cursor->name(), cursor->property(kCursorLevelProperty).toDouble(), QString());
    return lines;
}

void TLoudnessChart::LayOut()
{
    setViewport(rect());
    // The legend is sized first. The titles need the axis rect laid out with that strip, and the
    // second layout takes in the width of the fitted titles.
    fitLegend();
    updateLayout();
    fitAxisTitle(yAxis);
    fitAxisTitle(yAxis2);
    updateLayout();
}

void TLoudnessChart::fitLegend()
{
    // The entries flow in the strip between the buttons.
    const QMargins margins = legend->margins();
    // A chart 800 wide with 80 of button room and margins of 7 each leaves 800 - 160 - 14 = 626.
    m_legend->setRoom(width() - 2 * m_iButtonRoom - margins.left() - margins.right());
    // Entries in more than one row make the strip higher; the curves move down.
    const int needed = legend->visible() ? legend->minimumOuterSizeHint().height() + kStripPadding : 0;
    const int height = qMax(m_iStripHeight, needed);
    // The minimum size is set only when it changes.
    if (m_strip->minimumSize().height() != height)
        m_strip->setMinimumSize(0, height);
}

void TLoudnessChart::fitAxisTitle(QCPAxis *axis)
{
    if (!axis->visible())
        return;
    const QString full = fullTitle(axis);
    axis->setProperty(kFullTitleProperty, full);
    // The title runs along the vertical axis, so it is the axis rect's height that limits it. When
    // that room is 0 or less the title is left at full size.
    const int room = axisRect()->height() - kTitleSlack;

    QStringList lines = full.split(QLatin1Char('\n'));
    QFont face = titleFont(font(), kTitlePointSize);
    if (room > 0 && widestLine(face, lines) > room) {
        // "Integrating / Shortterm Max." becomes two lines before anything gets smaller.
        QStringList broken;
        for (const QString &line : std::as_const(lines)) {
            const qsizetype slash = line.indexOf(QStringLiteral(" / "));
            if (slash < 0) {
                broken << line;
                continue;
            }
            // Only the first " / " in a line breaks it: "A / B / C" becomes "A /" and "B / C".
            broken << line.left(slash + 2) << line.mid(slash + 3);
        }
        lines = broken;
        for (int size = kTitlePointSize - 1; size >= kSmallestTitlePointSize && widestLine(face, lines) > room; --size)
            face = titleFont(face, size);
    }
    const QString shown = lines.join(QLatin1Char('\n'));
    // The font and label are set only when they change. The shown title is stored, so that a title
    // set later can be told apart from it by fullTitle.
    if (axis->labelFont() != face)
        axis->setLabelFont(face);
    if (axis->label() != shown)
        axis->setLabel(shown);
    axis->setProperty(kShownTitleProperty, shown);
}

void TLoudnessChart::SetBackground(TChartBackground::TLook look)
{
    new TChartBackground(*this, look);
    // The background covers whatever the chart would paint below its layers.
    setBackground(Qt::NoBrush);
    // With this set, stockPaintBuffers makes the lowest buffer opaque, so it is neither cleared
    // nor blended.
    m_bOpaqueBackground = true;
}

void TLoudnessChart::stockPaintBuffers()
{
    // The chart takes the buffers it finds before it makes its own.
    const int needed = qMax(paintBuffersNeeded(*this), int(mPaintBuffers.size()));
    for (int i = 0; i < needed; ++i) {
        const bool bOpaque = i == 0 && m_bOpaqueBackground;
        const auto *image = i < mPaintBuffers.size() ? dynamic_cast<TImagePaintBuffer *>(mPaintBuffers.at(i).data())
                                                     : nullptr;
        // A buffer of another kind, or with the wrong opacity, is replaced by a new one the
        // viewport's size. With no buffers, 3 needed and an opaque background, three are made and
        // only the first is opaque.
        if (image && image->opaque() == bOpaque)
            continue;
        QSharedPointer<QCPAbstractPaintBuffer> made(
            new TImagePaintBuffer(viewport().size(), mBufferDevicePixelRatio, bOpaque));
        if (i < mPaintBuffers.size())
            mPaintBuffers[i] = made;
        else
            mPaintBuffers.append(made);
    }
}

void TLoudnessChart::showEvent(QShowEvent *event)
{
    QCustomPlot::showEvent(event);
    // While hidden, resizeEvent only moved the viewport, and hideEvent dropped the buffers, so the
    // chart is drawn again in full here.
    setViewport(rect());
    replot();
}

void TLoudnessChart::hideEvent(QHideEvent *event)
{
    QCustomPlot::hideEvent(event);
    // A chart tab in the background would keep a picture of the chart per layer
    // buffer; it is drawn again when shown.
    mPaintBuffers.clear();
}

void TLoudnessChart::resizeEvent(QResizeEvent *event)
{
    // The chart is laid out and drawn only when it is on screen; a hidden chart just keeps its
    // viewport matched to the widget's rect.
    if (isVisible()) {
        QCustomPlot::resizeEvent(event);
        return;
    }
    setViewport(rect());
}

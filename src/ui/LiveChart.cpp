/*
 * Plots the live logging chart. Each AddSample gives all three series a point at the next whole
 * key, and the ticker shows that key's timecode as its label. RefreshSettings restyles the series
 * from the shared chart options and rebuilds the cursor lines, which stretchCursors keeps spanning
 * from key 0 to the last point. Clear empties the timecodes and every graph, cursors included,
 * until the next sample stretches the cursors again.
 */
#include "LiveChart.h"

#include "core/CatalogueRows.h"
#include "core/MessageCatalogue.h"
#include "core/SharedRecords.h"
#include "ui/ChartLegend.h"

namespace {

// Bottom labels: the timecode of the point under each tick. Ticks fall on whole
// points only.
class TimecodeTicker : public QCPAxisTicker
{
public:
    // Keeps a reference to the chart's own timecode list, so the labels follow new samples without
    // the ticker ever being updated.
    explicit TimecodeTicker(const QStringList &timeCodes) : m_timeCodes(timeCodes) {}

protected:
    double getTickStep(const QCPRange &range) override
    {
        // The step is rounded to a whole number of at least 1, so ticks land on sample keys; a
        // step of 2.6 becomes 3.
        return qMax(1.0, std::round(QCPAxisTicker::getTickStep(range)));
    }
    int getSubTickCount(double) override { return 0; }
    QString getTickLabel(double tick, const QLocale &, QChar, int) override
    {
        // Key n labels the n-th sample; a tick before the first point or after the last one gets
        // no label.
        const qsizetype index = qRound64(tick);
        return index >= 0 && index < m_timeCodes.size() ? m_timeCodes.at(index) : QString();
    }

private:
    const QStringList &m_timeCodes;
};

QPen seriesPen(TColor colour, int width)
{
    // A width below 1 is drawn as 1.
    return QPen(ChartLegend::ToQColor(colour), qMax(1, width));
}

QString unitTitle(const QString &word, const QString &unit)
{
    // unitTitle("A", "B") gives "A ( B ).".
    return word + QStringLiteral(" ( ") + unit + QStringLiteral(" ).");
}

} // namespace

TLiveChart::TLiveChart(TChartOptions &options, std::function<int()> language, QWidget *parent)
    : QCustomPlot(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("ChartLogging"));
    // The first graph sits on the right axis and the other two on the left; RefreshSettings puts
    // the peak series on the right axis again.
    addGraph(xAxis, yAxis2);
    addGraph(xAxis, yAxis);
    addGraph(xAxis, yAxis);
    xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new TimecodeTicker(m_timeCodes)));
    xAxis->setTickLabelRotation(90);
    xAxis->setVisible(false);
    yAxis->setVisible(false);
    yAxis2->setVisible(false);
    legend->setVisible(false);
    ChartLegend::Install(*this, m_options, std::move(language));
}

void TLiveChart::Clear()
{
    m_timeCodes.clear();
    for (int i = 0; i < graphCount(); ++i)
        graph(i)->data()->clear();
    replot();
}

void TLiveChart::AddSample(const TLoudnessData &data)
{
    // The key is the point count before appending, so keys 0, 1, 2… match the timecode indices
    // that the ticker reads.
    const double key = double(m_timeCodes.size());
    m_timeCodes.append(data.sTimeCode);
    graph(ChartLegend::Peak)->addData(key, data.nInstantaneousPeak);
    graph(ChartLegend::Integrating)->addData(key, data.nLoudnessIntegrating);
    graph(ChartLegend::ShortTermMax)->addData(key, data.nLoudnessHi);
    // The cursor lines grow with the chart to reach the new last key.
    stretchCursors();
    ChartLegend::RescaleAutomaticAxes(*this, m_options);
    // A queued replot lets a burst of samples draw only once.
    replot(QCustomPlot::rpQueuedReplot);
}

void TLiveChart::RefreshSettings(int iScaleMode, int iLNG)
{
    ChartLegend::SetScaleMode(*this, iScaleMode);
    const QString scaleName = GetStrArray(iScaleMode, Catalogue::ScaleModeNames());

    QCPGraph *peak = graph(ChartLegend::Peak);
    peak->setPen(seriesPen(m_options.clPeakColor, m_options.iPeakLineWidth));
    peak->setVisible(true);
    peak->setValueAxis(yAxis2);
    peak->setName(unitTitle(Catalogue::Text(Catalogue::PeakLevel, iLNG), Catalogue::Text(Catalogue::Dbfs, iLNG)));

    QCPGraph *integrating = graph(ChartLegend::Integrating);
    integrating->setPen(seriesPen(m_options.clIntColor, m_options.iIntLineWidth));
    integrating->setVisible(true);
    integrating->setName(unitTitle(Catalogue::Text(Catalogue::Integrating, iLNG), scaleName));

    QCPGraph *shortTerm = graph(ChartLegend::ShortTermMax);
    shortTerm->setPen(seriesPen(m_options.clSTMaxColor, m_options.iSTMaxLineWidth));
    shortTerm->setVisible(true);
    shortTerm->setName(unitTitle(Catalogue::Text(Catalogue::ShorttermMax, iLNG), scaleName));

    yAxis2->setRange(m_options.fRightAxisMin, m_options.fRightAxisMax);
    const QColor peakColour = ChartLegend::ToQColor(m_options.clPeakColor);
    yAxis2->setTickLabelColor(peakColour);
    yAxis2->setLabelColor(peakColour);
    yAxis2->setLabel(Catalogue::Text(Catalogue::PeakLevel, iLNG) + QLatin1Char('\n')
                     + Catalogue::Text(Catalogue::Dbfs, iLNG));
    yAxis2->setVisible(m_options.bPeakEnabled);

    rebuildCursors();
    // Lays the axes out for the three series just shown; all three flags become true.
    ChartLegend::Apply(*this, m_options, iLNG);
    ChartLegend::RescaleAutomaticAxes(*this, m_options);
    replot();
}

void TLiveChart::ShowAxesAndLegend()
{
    xAxis->setVisible(true);
    legend->setVisible(true);
    replot();
}

int TLiveChart::pointCount() const
{
    return int(m_timeCodes.size());
}

void TLiveChart::rebuildCursors()
{
    // Old cursor graphs are removed first, so repeated refreshes never pile up lines.
    for (QCPGraph *cursor : std::as_const(m_cursors))
        removeGraph(cursor);
    m_cursors.clear();
    struct Cursor { bool bEnable; bool bVisible; double fLevel; TColor color; int width; QString name; };
    const Cursor cursors[] = {
        {m_options.bCursor1Enable, m_options.bCursor1Visible, m_options.fCursor1, m_options.clCursor1Color,
         m_options.iCursor1LineWidth, m_options.sCursor1Name},
        {m_options.bCursor2Enable, m_options.bCursor2Visible, m_options.fCursor2, m_options.clCursor2Color,
         m_options.iCursor2LineWidth, m_options.sCursor2Name},
    };
    for (const Cursor &c : cursors) {
        // A disabled cursor gets no graph at all; an enabled but hidden one gets a graph that is
        // not drawn.
        if (!c.bEnable)
            continue;
        QCPGraph *line = addGraph(xAxis, yAxis);
        line->setPen(seriesPen(c.color, c.width));
        line->setName(c.name);
        line->setVisible(c.bVisible);
        // The level is stored on the graph as a property, so stretchCursors can redraw the line
        // without reading the options.
        line->setProperty("vexoLevel", c.fLevel);
        m_cursors.append(line);
    }
    stretchCursors();
}

void TLiveChart::stretchCursors()
{
    // Two points span the chart: with 10 samples the line runs from key 0 to key 9; with none or
    // one it still runs to 1, so it keeps a width.
    const double last = qMax(1.0, double(m_timeCodes.size() - 1));
    for (QCPGraph *cursor : std::as_const(m_cursors)) {
        const double level = cursor->property("vexoLevel").toDouble();
        cursor->setData(QVector<double>{0.0, last}, QVector<double>{level, level});
    }
}

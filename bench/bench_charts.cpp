// The charts in numbers, off screen:
// - a chart tab of a 24-hour session (3 x 86,400 points and their timecodes) built
//   and first painted; the budget is 100 ms;
// - a repaint after one zoom step and after one pan step; the budget is 30 ms;
// - ten chart tabs of 24-hour sessions open at once, resident memory above the idle
//   window; the budget is 150 MB;
// - what one sample costs the live chart (appended, drawn, painted) after 1,000 and
//   after 86,400 points: it must not grow with the session (the ratio to the 1,000-point
//   figure) and stay within 1 ms;
// - the chart PDF of a 24-hour chart tab in both layouts, the chart's document
//   picture made and drawn as vectors, the file written; the budget is 1 second.
//
// Run it as build/bench/bench_charts (QT_QPA_PLATFORM=offscreen when there is no
// screen); it prints its figures. Names on the command line (build, zoom, live, pdf,
// tabs) run only those parts.

#include "browse/SessionTexts.h"
#include "export/ChartPdf.h"
#include "settings/OptionRecords.h"
#include "settings/SharedRecords.h"
#include "store/LoadedSession.h"
#include "ui/charts/ChartNavigator.h"
#include "ui/charts/ChartTab.h"
#include "ui/charts/LiveChart.h"
#include "ui/charts/OffscreenChart.h"
#include "ui/charts/SessionChart.h"
#include "ui/commands/ExportCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kDay = 86400;
const QSize kChartSize(1400, 800);

QString timeCodeOf(int second)
{
    return QStringLiteral("%1:%2:%3:00")
        .arg(second / 3600, 2, 10, QLatin1Char('0'))
        .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(second % 60, 2, 10, QLatin1Char('0'));
}

TLoadedSession daySession()
{
    TLoadedSession session;
    session.rSessionInfo.sShowTitle = QStringLiteral("A day");
    session.samples.reserve(kDay);
    for (int i = 0; i < kDay; ++i) {
        const double wave = (i % 600) / 60.0;
        session.samples.append(timeCodeOf(i), -12.0 - wave, -18.0 - wave, -35.0, -23.0 - (i % 97) / 50.0, i % 3);
    }
    session.statistics = TSessionStatistics::Compute(session.samples);
    return session;
}

double processMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall and processor time of one step: on a machine shared with other work the wall
// time says more about the neighbours than about the chart.
struct TStep
{
    QElapsedTimer wall;
    double fCpuStart = processMs();
    TStep() { wall.start(); }
    std::pair<double, double> elapsed() const { return {wall.nsecsElapsed() / 1e6, processMs() - fCpuStart}; }
};

struct TFigures
{
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const TStep &step)
    {
        const auto [w, c] = step.elapsed();
        wall.push_back(w);
        cpu.push_back(c);
    }
};

double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096.0 / (1024.0 * 1024.0) : 0.0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void paint(QCustomPlot &chart, QImage &image)
{
    chart.replot();
    chart.render(&image);
}

void buildAndFirstPaint(const TLoadedSession &session, TChartOptions &options)
{
    TFigures figures;
    for (int run = 0; run < 7; ++run) {
        const TStep step;
        TChartTab tab(run + 1, session, SessionTexts::Build(session.rSessionInfo, &session.statistics, {}, 0), options,
                      [] { return 0; });
        tab.resize(kChartSize);
        tab.chart()->resize(kChartSize);
        QImage image(kChartSize, QImage::Format_ARGB32_Premultiplied);
        paint(*tab.chart(), image);
        figures.add(step);
    }
    std::printf(
        "24-hour chart tab built and first painted: median %.1f ms wall (best %.1f), %.1f ms processor "
        "(budget 100 ms)\n",
        median(figures.wall), *std::min_element(figures.wall.begin(), figures.wall.end()), median(figures.cpu));
}

void zoomAndPan(const TLoadedSession &session, TChartOptions &options)
{
    TSessionChart chart(std::make_shared<const TLoadedSession>(session), options, [] { return 0; });
    chart.resize(kChartSize);
    QImage image(kChartSize, QImage::Format_ARGB32_Premultiplied);
    paint(chart, image);
    TFigures zoom;
    TFigures pan;
    TFigures whole;
    for (int step = 0; step < 30; ++step) {
        const TStep timing;
        // One wheel step around a point left of the middle, as the mouse would.
        chart.xAxis->scaleRange(0.85, chart.xAxis->range().lower + chart.xAxis->range().size() * 0.4);
        paint(chart, image);
        zoom.add(timing);
    }
    for (int step = 0; step < 30; ++step) {
        const TStep timing;
        chart.xAxis->moveRange((step % 2 ? 1 : -1) * chart.xAxis->range().size() / 20.0);
        paint(chart, image);
        pan.add(timing);
    }
    chart.navigator().ShowWhole();
    for (int step = 0; step < 10; ++step) {
        const TStep timing;
        paint(chart, image);
        whole.add(timing);
    }
    const auto print = [](const char *what, const TFigures &figures) {
        std::printf("%s: median %.1f ms wall (worst %.1f), %.1f ms processor (budget 30 ms)\n", what,
                    median(figures.wall), *std::max_element(figures.wall.begin(), figures.wall.end()),
                    median(figures.cpu));
    };
    print("repaint after a zoom step", zoom);
    print("repaint after a pan step", pan);
    print("repaint of the whole day", whole);
}

void tenTabs(const TLoadedSession &session, TChartOptions &options)
{
    QTabWidget pages;
    pages.resize(1600, 1000);
    pages.show();
    QCoreApplication::processEvents();
    const double idle = residentMB();
    for (int i = 0; i < 10; ++i) {
        auto *tab = new TChartTab(i + 1, session, SessionTexts::Build(session.rSessionInfo, &session.statistics, {}, 0),
                                  options, [] { return 0; });
        pages.addTab(tab, session.rSessionInfo.sShowTitle);
        pages.setCurrentWidget(tab);
        QCoreApplication::processEvents();
    }
    // Every tab shown once more, as an operator leafing through them.
    for (int i = 0; i < pages.count(); ++i) {
        pages.setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    std::printf("ten 24-hour chart tabs: %.1f MB resident above idle (budget 150 MB)\n", residentMB() - idle);
}

void liveSampleCost(TChartOptions &options)
{
    TLiveChart chart(options, [] { return 0; });
    chart.resize(1400, 450);
    chart.show();
    QCoreApplication::processEvents();
    chart.RefreshSettings(0, 0);
    chart.ShowAxesAndLegend();
    int added = 0;
    const auto add = [&chart, &added] {
        TLoudnessData data;
        data.sTimeCode = timeCodeOf(added);
        data.nInstantaneousPeak = -12.0 - (added % 600) / 60.0;
        data.nLoudnessIntegrating = -23.0 - (added % 97) / 50.0;
        data.nLoudnessHi = -18.0 - (added % 600) / 60.0;
        chart.AddSample(data);
        ++added;
    };
    // The first figure is the baseline the later ones are set against.
    double baselineWall = 0.0;
    double baselineCpu = 0.0;
    for (const int points : {1000, kDay, 2 * kDay}) {
        while (added < points)
            add();
        QCoreApplication::processEvents();
        // Each sample as it arrives once a second: appended, then drawn and painted by
        // the event loop.
        constexpr int kSamples = 100;
        const double cpuStart = processMs();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kSamples; ++i) {
            add();
            QCoreApplication::processEvents();
        }
        const double wall = timer.nsecsElapsed() / 1e6 / kSamples;
        const double cpu = (processMs() - cpuStart) / kSamples;
        if (baselineWall == 0.0) {
            baselineWall = wall;
            baselineCpu = cpu;
        }
        std::printf(
            "live chart, one sample after %d points: %.2f ms wall, %.2f ms processor (ratio to 1,000 points "
            "%.2f / %.2f; budget 1 ms)\n",
            points, wall, cpu, wall / baselineWall, cpu / baselineCpu);
    }
}

void chartPdf(const TLoadedSession &session, TChartOptions &options)
{
    const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, {}, 0);
    TChartTab tab(1, session, texts, options, [] { return 0; });
    tab.resize(kChartSize);
    tab.show();
    QCoreApplication::processEvents();
    const TPDFOptions pdfOptions;
    QTemporaryDir dir;
    for (const ChartPdf::TLayout layout : {ChartPdf::TLayout::SidePanel, ChartPdf::TLayout::FullPage}) {
        TFigures figures;
        for (int run = 0; run < 5; ++run) {
            const TStep step;
            // As the export command does it, without the file chooser and the viewer.
            TOffscreenChart picture(*tab.chart(), ChartPdf::kChartSize.toSize());
            const auto draw = [&picture](QPainter &painter, const QRectF &target) {
                TExportCommands::DrawChart(picture, painter, target);
            };
            if (!ChartPdf::ExportChartPDF(dir.filePath(QStringLiteral("chart.pdf")), layout, texts, pdfOptions, {}, 0,
                                          draw))
                qFatal("chart export failed");
            figures.add(step);
        }
        std::printf(
            "chart PDF of a 24-hour chart tab (%s): median %.1f ms wall (best %.1f), %.1f ms processor "
            "(budget 1000 ms)\n",
            layout == ChartPdf::TLayout::SidePanel ? "side panel" : "full page", median(figures.wall),
            *std::min_element(figures.wall.begin(), figures.wall.end()), median(figures.cpu));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList parts = app.arguments().mid(1);
    const auto wanted = [&parts](const char *name) { return parts.isEmpty() || parts.contains(QLatin1String(name)); };
    TChartOptions options;
    const TLoadedSession session = daySession();

    if (wanted("build"))
        buildAndFirstPaint(session, options);
    if (wanted("zoom"))
        zoomAndPan(session, options);
    if (wanted("live"))
        liveSampleCost(options);
    if (wanted("pdf"))
        chartPdf(session, options);
    if (wanted("tabs"))
        tenTabs(session, options);
    return 0;
}

// The verdict on the charts, drawn for real: the curves break where the record has a
// hole (a gap in the timecodes, across midnight too) in the session chart, the live
// chart and the chart document, and nowhere else.

#include "ExportFixture.h"
#include "PdfReadBack.h"

#include "core/SharedRecords.h"
#include "database/LoadedSession.h"
#include "database/SessionTexts.h"
#include "export/ChartPdf.h"
#include "ui/charts/ChartLegend.h"
#include "ui/charts/LiveChart.h"
#include "ui/charts/OffscreenChart.h"
#include "ui/charts/SessionChart.h"
#include "ui/commands/ExportCommands.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr int kSecondsPerDay = 24 * 3600;
constexpr int kSamples = 12;
constexpr double kCurveLevel = -30.0;

QString timeCodeAt(int second)
{
    second %= kSecondsPerDay;
    return QStringLiteral("%1:%2:%3:00")
        .arg(second / 3600, 2, 10, QLatin1Char('0'))
        .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(second % 60, 2, 10, QLatin1Char('0'));
}

// kSamples timecodes a second apart from `start`, `skip` seconds left out before
// sample `at`.
QStringList timeCodes(int start, int at, int skip)
{
    QStringList codes;
    for (int i = 0; i < kSamples; ++i)
        codes << timeCodeAt(start + i + (at >= 0 && i >= at ? skip : 0));
    return codes;
}

// A session in LUFS whose integrated loudness lies flat at kCurveLevel.
TLoadedSession sessionAt(const QStringList &codes, int iScaleMode = 1, double fReference = 0.0, bool bValid = true)
{
    TLoadedSession session;
    session.rSessionInfo = ExportFixture::sessionInfo();
    TLoudnessSetup &setup = session.rSessionInfo.rLoudnessSetup;
    setup.iScaleMode = iScaleMode;
    setup.fReferenceLevel = fReference;
    setup.iPeakMode = 1;
    setup.bValid = bValid;
    for (const QString &code : codes)
        session.samples.append(code, -10.0, -20.0, -40.0, kCurveLevel, 0);
    session.statistics = TSessionStatistics::Compute(session.samples);
    return session;
}

bool isHue(const QColor &c, int hue)
{
    const int values[] = {c.red(), c.green(), c.blue()};
    return values[hue] > 180 && values[(hue + 1) % 3] < 80 && values[(hue + 2) % 3] < 80;
}
constexpr int kBlue = 2;

// Chart options that draw only the integrated loudness, in pure blue, on fixed axes;
// the peak level would be pure red.
TChartOptions integratedOnly()
{
    TChartOptions options;
    options.clPeakColor = TColor::fromRgb(255, 0, 0);
    options.clIntColor = TColor::fromRgb(0, 0, 255);
    options.clSTMaxColor = TColor::fromRgb(0, 255, 0);
    options.iIntLineWidth = 3;
    options.bPeakEnabled = false;
    options.bSTMaxEnabled = false;
    options.bLeftAxisAutoScale = false;
    options.bRightAxisAutoScale = false;
    options.fLeftAxisMin = options.fRightAxisMin = -40.0;
    options.fLeftAxisMax = options.fRightAxisMax = 0.0;
    return options;
}

void showOnScreen(QCustomPlot &chart)
{
    chart.resize(900, 500);
    chart.show();
    if (!QTest::qWaitForWindowExposed(&chart))
        qWarning("chart not exposed");
    chart.replot();
}

void click(QCustomPlot &chart, const QCPAbstractLegendItem *entry)
{
    chart.replot();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, entry->rect().center());
}

// Rows of the picture: for each pair of neighbouring samples, whether the curve joins
// them at kCurveLevel.
QList<int> breaksIn(const QCustomPlot &chart, const QImage &picture)
{
    const int y = qRound(chart.yAxis->coordToPixel(kCurveLevel));
    QList<int> breaks;
    for (int i = 1; i < kSamples; ++i) {
        const int x = qRound((chart.xAxis->coordToPixel(i - 1) + chart.xAxis->coordToPixel(i)) / 2);
        if (!isHue(picture.pixelColor(x, y), kBlue))
            breaks << i;
    }
    return breaks;
}

} // namespace

class TestVerdictCharts : public QObject
{
    Q_OBJECT

private slots:
    void curvesBreakOverGaps_data();
    void curvesBreakOverGaps();
    void documentBreaksToo_data();
    void documentBreaksToo();
};

void TestVerdictCharts::curvesBreakOverGaps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QList<int>>("breaks");

    const int ten = 10 * 3600;
    const int beforeMidnight = kSecondsPerDay - 6;
    // clang-format off
    QTest::newRow("every second") << ten << -1 << 0 << QList<int>{};
    QTest::newRow("20 seconds missing") << ten << 6 << 20 << QList<int>{6};
    QTest::newRow("one second missing") << ten << 3 << 1 << QList<int>{3};
    QTest::newRow("through midnight") << beforeMidnight << -1 << 0 << QList<int>{};
    QTest::newRow("midnight inside a gap") << beforeMidnight << 5 << 3 << QList<int>{5};
    // clang-format on
}

void TestVerdictCharts::curvesBreakOverGaps()
{
    QFETCH(int, start);
    QFETCH(int, at);
    QFETCH(int, skip);
    QFETCH(QList<int>, breaks);
    const QStringList codes = timeCodes(start, at, skip);

    TChartOptions sessionOptions = integratedOnly();
    TSessionChart session(std::make_shared<const TLoadedSession>(sessionAt(codes)), sessionOptions, [] { return 0; });
    showOnScreen(session);
    QCOMPARE(breaksIn(session, session.grab().toImage()), breaks);

    // The live chart, fed the same samples one by one.
    TChartOptions liveOptions = integratedOnly();
    TLiveChart live(liveOptions, [] { return 0; });
    showOnScreen(live);
    live.RefreshSettings(1, 0);
    live.ShowAxesAndLegend();
    for (const int hidden : {ChartLegend::Peak, ChartLegend::ShortTermMax})
        click(live, live.legend->itemWithPlottable(live.graph(hidden)));
    for (const QString &code : codes) {
        TLoudnessData data;
        data.sTimeCode = code;
        data.nInstantaneousPeak = -10.0;
        data.nLoudnessIntegrating = kCurveLevel;
        data.nLoudnessHi = -20.0;
        live.AddSample(data);
    }
    live.replot();
    QCOMPARE(breaksIn(live, live.grab().toImage()), breaks);
}

void TestVerdictCharts::documentBreaksToo_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("skip");
    QTest::addColumn<bool>("joined");
    QTest::newRow("every second") << kSamples << 0 << true;
    QTest::newRow("a gap") << kSamples << 20 << false;
    // Seen whole, a long session's curve is drawn from its pixel columns.
    QTest::newRow("a long session") << 20000 << 0 << true;
    QTest::newRow("a long session with a gap") << 20000 << 10 << false;
}

void TestVerdictCharts::documentBreaksToo()
{
    // The curve steps from -33 to -7 LUFS where the gap may be; drawn as vectors on the
    // page, the step is a stroke unless the curve breaks there.
    QFETCH(int, count);
    QFETCH(int, skip);
    QFETCH(bool, joined);
    const auto stepped = [count](int at, int seconds) {
        TLoadedSession session = sessionAt({});
        for (int i = 0; i < count; ++i)
            session.samples.append(timeCodeAt(10 * 3600 + i + (i >= at ? seconds : 0)), -10.0, -20.0, -40.0,
                                   i < at ? -33.0 : -7.0, 0);
        session.statistics = TSessionStatistics::Compute(session.samples);
        return session;
    };
    const auto draw = [](TOffscreenChart &picture, QPainter &painter, const QRectF &target) {
        TExportCommands::DrawChart(picture, painter, target);
    };
    TChartOptions options = integratedOnly();
    int at = count / 2;
    if (count > kSamples) {
        // Where two samples meet at a boundary of the picture's pixel columns: inside
        // one column, the column's span stands for both.
        TSessionChart probe(std::make_shared<const TLoadedSession>(stepped(count, 0)), options, [] { return 0; });
        TOffscreenChart picture(probe, ChartPdf::kChartSize.toSize());
        QImage scratch(ChartPdf::kChartSize.toSize(), QImage::Format_RGB32);
        QPainter painter(&scratch);
        draw(picture, painter, QRectF(QPointF(0, 0), ChartPdf::kChartSize));
        const auto column = [&picture](int sample) { return std::floor(picture.xAxis->coordToPixel(sample)); };
        while (at < count && column(at - 1) == column(at))
            at += 4;
    }

    const TLoadedSession loaded = stepped(at, skip);
    TSessionChart chart(std::make_shared<const TLoadedSession>(loaded), options, [] { return 0; });
    TOffscreenChart picture(chart, ChartPdf::kChartSize.toSize());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chart.PDF"));
    TPDFOptions pdfOptions;
    pdfOptions.bChartSessionInfo = false;
    QVERIFY(ChartPdf::ExportChartPDF(file, ChartPdf::TLayout::FullPage,
                                     SessionTexts::Build(loaded.rSessionInfo, &loaded.statistics, {}, 0), pdfOptions,
                                     0, [&](QPainter &painter, const QRectF &target) { draw(picture, painter, target); }));

    // The rows of the two levels: the rows with the most blue in each half of the page.
    const QImage page = PdfReadBack::render(file, 1, 150);
    const auto busiestRow = [&page](int from, int to) {
        int best = 0;
        int bestCount = -1;
        for (int y = 0; y < page.height(); ++y) {
            int blue = 0;
            for (int x = from; x < to; ++x)
                blue += isHue(page.pixelColor(x, y), kBlue) ? 1 : 0;
            if (blue > bestCount) {
                bestCount = blue;
                best = y;
            }
        }
        return best;
    };
    const int low = busiestRow(0, page.width() / 2);
    const int high = busiestRow(page.width() / 2, page.width());
    QVERIFY(high < low);
    // Between the curve's ends, clear of the axis labels.
    int left = 0;
    while (left < page.width() && !isHue(page.pixelColor(left, low), kBlue))
        ++left;
    int right = page.width() - 1;
    while (right > 0 && !isHue(page.pixelColor(right, high), kBlue))
        --right;
    bool bJoined = false;
    for (int x = left; x <= right; ++x)
        bJoined = bJoined || isHue(page.pixelColor(x, (low + high) / 2), kBlue);
    QCOMPARE(bJoined, joined);
}

QTEST_MAIN(TestVerdictCharts)
#include "tst_verdictcharts.moc"

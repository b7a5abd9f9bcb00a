// The verdict on the charts, drawn for real: the curves break where the record has a
// hole (a gap in the timecodes, across midnight too) in the session chart, the live
// chart and the chart document, and nowhere else; the profile's target band and dashed
// true-peak limit, in the scale the chart shows, each switched from the legend and
// remembered, and copied into the document as drawn.

#include "ExportFixture.h"
#include "PdfReadBack.h"

#include "browse/SessionTexts.h"
#include "export/ChartPdf.h"
#include "settings/SharedRecords.h"
#include "store/LoadedSession.h"
#include "ui/charts/ChartLegend.h"
#include "ui/charts/LiveChart.h"
#include "ui/charts/OffscreenChart.h"
#include "ui/charts/ProfileMarks.h"
#include "ui/charts/SessionChart.h"
#include "ui/commands/ExportCommands.h"
#include "verdict/LoudnessProfiles.h"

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
constexpr int kRed = 0;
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

LoudnessProfile profile(const char *id)
{
    return *LoudnessProfiles::find(QLatin1String(id));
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
    void bandAndLimitInTheChartsScale_data();
    void bandAndLimitInTheChartsScale();
    void switchedFromTheLegend();
    void marksFollowTheAxes();
    void documentCopiesWhatIsDrawn();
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
    QVERIFY(ChartPdf::ExportChartPDF(
        file, ChartPdf::TLayout::FullPage, SessionTexts::Build(loaded.rSessionInfo, &loaded.statistics, {}, 0),
        pdfOptions, {}, 0, [&](QPainter &painter, const QRectF &target) { draw(picture, painter, target); }));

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

void TestVerdictCharts::bandAndLimitInTheChartsScale_data()
{
    QTest::addColumn<QString>("profileId");
    QTest::addColumn<int>("scaleMode");
    QTest::addColumn<double>("reference");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<double>("bandLower"); // NaN: no band
    QTest::addColumn<double>("bandUpper");
    QTest::addColumn<bool>("line");

    const double none = qQNaN();
    // clang-format off
    QTest::newRow("LUFS") << "ebu-r128" << 1 << 0.0 << true << -24.0 << -22.0 << true;
    QTest::newRow("LU against -23 LUFS") << "ebu-r128" << 0 << -23.0 << true << -1.0 << 1.0 << true;
    QTest::newRow("LU against -18 LUFS") << "ebu-r128-s1" << 0 << -18.0 << true << -5.5 << -4.5 << true;
    QTest::newRow("LKFS, no true-peak figure") << "atsc-a85" << 2 << 0.0 << true << -26.0 << -22.0 << false;
    QTest::newRow("no configuration stored") << "ebu-r128" << 1 << 0.0 << false << none << none << true;
    // clang-format on
}

void TestVerdictCharts::bandAndLimitInTheChartsScale()
{
    QFETCH(QString, profileId);
    QFETCH(int, scaleMode);
    QFETCH(double, reference);
    QFETCH(bool, configured);
    QFETCH(double, bandLower);
    QFETCH(double, bandUpper);
    QFETCH(bool, line);

    TChartOptions options = integratedOnly();
    TSessionChart chart(
        std::make_shared<const TLoadedSession>(sessionAt(timeCodes(0, -1, 0), scaleMode, reference, configured)),
        options, [] { return 0; });
    chart.ShowProfile(*LoudnessProfiles::find(profileId));
    showOnScreen(chart);
    const TProfileMarks *marks = chart.profileMarks();
    QVERIFY(marks);

    const bool bBand = !std::isnan(bandLower);
    QCOMPARE(marks->band()->visible(), bBand);
    QCOMPARE(marks->bandEntry() != nullptr, bBand);
    if (bBand) {
        QCOMPARE(marks->band()->bottomRight->coords().y(), bandLower);
        QCOMPARE(marks->band()->topLeft->coords().y(), bandUpper);
        QCOMPARE(marks->band()->topLeft->valueAxis(), chart.yAxis);
    }
    QCOMPARE(marks->truePeakLine()->visible(), line);
    QCOMPARE(marks->truePeakEntry() != nullptr, line);
    if (line) {
        QCOMPARE(marks->truePeakLine()->point1->coords().y(), -1.0);
        QCOMPARE(marks->truePeakLine()->point1->valueAxis(), chart.yAxis2);
        QCOMPARE(marks->truePeakLine()->pen().style(), Qt::DashLine);
    }
}

void TestVerdictCharts::switchedFromTheLegend()
{
    TChartOptions options = integratedOnly();
    const auto loaded = std::make_shared<const TLoadedSession>(sessionAt(timeCodes(0, -1, 0)));
    TSessionChart chart(loaded, options, [] { return 0; });
    chart.ShowProfile(profile("ebu-r128"));
    showOnScreen(chart);
    const TProfileMarks &marks = *chart.profileMarks();

    // In the band, clear of the curve: tinted while the band is on.
    const QPoint inBand(chart.axisRect()->center().x(), qRound(chart.yAxis->coordToPixel(-23.0)));
    const auto tint = [&] {
        const QColor c = chart.grab().toImage().pixelColor(inBand);
        return c.blue() - c.red();
    };
    // Along the limit, on the peak level's axis: dashes of the peak colour.
    const auto limitPixels = [&] {
        const QImage picture = chart.grab().toImage();
        const int y = qRound(chart.yAxis2->coordToPixel(-1.0));
        int red = 0;
        for (int x = chart.axisRect()->left(); x <= chart.axisRect()->right(); ++x) {
            bool bRed = false;
            for (int row = y - 1; row <= y + 1; ++row)
                bRed = bRed || isHue(picture.pixelColor(x, row), kRed);
            red += bRed ? 1 : 0;
        }
        return red;
    };
    QVERIFY2(tint() > 20, qPrintable(QString::number(tint())));
    const int dashes = limitPixels();
    QVERIFY2(dashes > chart.axisRect()->width() / 4 && dashes < chart.axisRect()->width() * 9 / 10,
             qPrintable(QString::number(dashes)));

    click(chart, marks.bandEntry());
    QVERIFY(!marks.band()->visible());
    QVERIFY(!options.bTargetBandEnabled);
    QVERIFY2(qAbs(tint()) < 8, qPrintable(QString::number(tint())));
    click(chart, marks.truePeakEntry());
    QVERIFY(!marks.truePeakLine()->visible());
    QVERIFY(!options.bTruePeakLimitEnabled);
    QCOMPARE(limitPixels(), 0);

    // The next chart starts as the legend was left, and is switched back on there.
    TSessionChart next(loaded, options, [] { return 0; });
    next.ShowProfile(profile("ebu-r128"));
    showOnScreen(next);
    QVERIFY(!next.profileMarks()->band()->visible());
    QVERIFY(!next.profileMarks()->truePeakLine()->visible());
    click(next, next.profileMarks()->bandEntry());
    QVERIFY(next.profileMarks()->band()->visible());
    QVERIFY(options.bTargetBandEnabled);
    QVERIFY(!options.bTruePeakLimitEnabled);
}

void TestVerdictCharts::marksFollowTheAxes()
{
    // With the loudness curves switched off the left axis measures the peak level: no
    // band there, and the limit moves with the peak curve.
    TChartOptions options = integratedOnly();
    options.bPeakEnabled = true;
    options.bLeftAxisAutoScale = true;
    TSessionChart chart(std::make_shared<const TLoadedSession>(sessionAt(timeCodes(0, -1, 0))), options,
                        [] { return 0; });
    chart.ShowProfile(profile("ebu-r128"));
    showOnScreen(chart);
    const TProfileMarks &marks = *chart.profileMarks();
    // Scaled automatically, the left axis takes the band in with the curve.
    QVERIFY(chart.yAxis->range().contains(-22.0) && chart.yAxis->range().contains(kCurveLevel));

    click(chart, chart.legend->itemWithPlottable(chart.graph(ChartLegend::Integrating)));
    QVERIFY(!marks.band()->visible());
    QVERIFY(options.bTargetBandEnabled);
    QCOMPARE(marks.truePeakLine()->point1->valueAxis(), chart.yAxis);
    QVERIFY(marks.truePeakLine()->visible());

    // The legend lists the marks after the series.
    QList<QCPAbstractLegendItem *> entries;
    for (int i = 0; i < chart.legend->itemCount(); ++i) {
        if (QCPAbstractLegendItem *entry = chart.legend->item(i))
            entries << entry;
    }
    QCOMPARE(entries.size(), 5);
    QCOMPARE(entries.at(3), marks.bandEntry());
    QCOMPARE(entries.at(4), marks.truePeakEntry());

    // The live chart shows them in the scale of the session's configuration.
    TChartOptions liveOptions;
    TLiveChart live(liveOptions, [] { return 0; });
    live.RefreshSettings(0, 0);
    TLoudnessSetup relative;
    relative.iScaleMode = 0;
    relative.fReferenceLevel = -23.0;
    live.ShowProfile(profile("ebu-r128"), relative);
    QVERIFY(live.profileMarks()->band()->visible());
    QCOMPARE(live.profileMarks()->band()->topLeft->coords().y(), 1.0);
    QVERIFY(live.profileMarks()->truePeakLine()->visible());
}

void TestVerdictCharts::documentCopiesWhatIsDrawn()
{
    TChartOptions options = integratedOnly();
    options.bTruePeakLimitEnabled = false;
    TSessionChart chart(std::make_shared<const TLoadedSession>(sessionAt(timeCodes(0, -1, 0))), options,
                        [] { return 0; });
    chart.ShowProfile(profile("ebu-r128"));
    showOnScreen(chart);

    TOffscreenChart picture(chart, ChartPdf::kChartSize.toSize());
    const TProfileMarks *marks = picture.profileMarks();
    QVERIFY(marks);
    QVERIFY(marks->band()->visible());
    QCOMPARE(marks->band()->topLeft->coords().y(), -22.0);
    QVERIFY(marks->bandEntry());
    // Switched off on screen, the limit is neither drawn nor listed.
    QVERIFY(!marks->truePeakLine()->visible());
    QVERIFY(!marks->truePeakEntry());

    QImage image(ChartPdf::kChartSize.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TExportCommands::DrawChart(picture, painter, QRectF(QPointF(0, 0), ChartPdf::kChartSize));
    }
    const QPoint inBand(picture.axisRect()->center().x(), qRound(picture.yAxis->coordToPixel(-23.0)));
    const QColor tinted = image.pixelColor(inBand);
    QVERIFY2(tinted.blue() - tinted.red() > 20, qPrintable(tinted.name()));
}

QTEST_MAIN(TestVerdictCharts)
#include "tst_verdictcharts.moc"

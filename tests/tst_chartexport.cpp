// The chart documents read back: both layouts describe the chart's own session (not
// the one loaded on the database page), the full page shows its table only when
// asked, a series switched off is absent from the page, the chart is drawn in the
// document's look (framed in black, the legend below the curves), the chart on
// screen is the same afterwards, a file that cannot be written says so (and a disk
// that fills up leaves the file there before as it was, with the reason in the
// window's log), and the clipboard gets the chart as shown.

#include "ChartTabsRig.h"
#include "ExportCommandRun.h"
#include "ExportFixture.h"
#include "FileSizeLimit.h"
#include "PdfReadBack.h"

#include "core/ApplicationLog.h"
#include "settings/SettingsFile.h"
#include "ui/charts/ChartLegend.h"
#include "ui/charts/ChartTab.h"
#include "ui/charts/ChartTabs.h"
#include "ui/charts/OffscreenChart.h"
#include "ui/charts/SessionChart.h"
#include "ui/commands/ExportCommands.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/platform/DesktopSeam.h"
#include "ui/platform/DialogSeam.h"
#include "ui/widgets/FocusMark.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

enum Hue { Red, Green, Blue };

bool isHue(const QColor &c, Hue hue)
{
    const int values[] = {c.red(), c.green(), c.blue()};
    return values[hue] > 180 && values[(hue + 1) % 3] < 80 && values[(hue + 2) % 3] < 80;
}

// How far right a pixel of the pure hue lies on the page, as a part of its width; 0
// when there is none.
qreal hueReach(const QImage &page, Hue hue)
{
    int rightmost = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = rightmost + 1; x < page.width(); ++x) {
            if (isHue(page.pixelColor(x, y), hue))
                rightmost = x;
        }
    }
    return rightmost < 0 ? 0 : qreal(rightmost) / page.width();
}

bool hasHue(const QImage &image, const QRect &area, Hue hue)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isHue(image.pixelColor(x, y), hue))
                return true;
        }
    }
    return false;
}

// A session chart on screen, its peak level in pure red, its integrated loudness in
// pure blue and its short-term maximum in pure green, lines wide enough to find on a
// page.
struct ChartRig
{
    explicit ChartRig(const TLoadedSession &session)
        : chart(std::make_shared<const TLoadedSession>(session), coloured(options), [] { return 0; })
    {
        chart.resize(900, 500);
        chart.show();
        if (!QTest::qWaitForWindowExposed(&chart))
            qWarning("chart not exposed");
        chart.replot();
    }

    static TChartOptions &coloured(TChartOptions &options)
    {
        options.clPeakColor = TColor::fromRgb(255, 0, 0);
        options.clIntColor = TColor::fromRgb(0, 0, 255);
        options.clSTMaxColor = TColor::fromRgb(0, 255, 0);
        options.iPeakLineWidth = options.iIntLineWidth = options.iSTMaxLineWidth = 3;
        return options;
    }

    // The operator switches a series off in the legend.
    void switchOff(int series)
    {
        QCPAbstractLegendItem *item = chart.legend->itemWithPlottable(chart.graph(series));
        QTest::mouseClick(&chart, Qt::LeftButton, {}, item->rect().center());
    }

    TChartOptions options;
    TSessionChart chart;
};

} // namespace

class TestChartExport : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void layouts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("sessionInfo");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");

        QTest::newRow("side panel") << int(ChartPdf::TLayout::SidePanel) << true
                                    << QStringList{"Session Information", "Loudness Configuration",
                                                   "Session Statistics", "Show Title.:", "Chart Session",
                                                   "LM6|18|12345|3|1.20|45", "Station text", "Integrating.:"}
                                    << QStringList{"Filter.:", "Loaded Session"};
        QTest::newRow("full page with table")
            << int(ChartPdf::TLayout::FullPage) << true
            << QStringList{"Show Title.:", "Chart Session", "Instrument Type.:", "Peak Level.:", "Integrating.:"}
            << QStringList{"Notes.:", "Filter.:", "Station text", "Loaded Session"};
        QTest::newRow("full page without table") << int(ChartPdf::TLayout::FullPage) << false
                                                 << QStringList{"Chart Session - 7"}
                                                 << QStringList{"Show Title.:", "Station text"};
    }
    // clang-format on

    void layouts()
    {
        QFETCH(int, layout);
        QFETCH(bool, sessionInfo);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);

        // The database page holds another session than the chart.
        TLoadedSession loaded = ExportFixture::inMemory(5);
        loaded.rSessionInfo.sShowTitle = QStringLiteral("Loaded Session");
        TSessionInfo chartSession = ExportFixture::sessionInfo();
        chartSession.sShowTitle = QStringLiteral("Chart Session");
        chartSession.sShowNumber = QStringLiteral("7");
        const TLoadedSession charted = ExportFixture::inMemory(60);
        const TSessionTexts texts = SessionTexts::Build(chartSession, &charted.statistics, {}, 0);

        TSettings settings;
        settings.rPDFOptions.bChartSessionInfo = sessionInfo;
        settings.rPDFOptions.slUserText = {QStringLiteral("Station text")};
        settings.rPDFOptions.sHeadline = QStringLiteral("%TITLE% - %NUMBER%");
        QWidget window;
        TfrmWaitIndicator wait(&window);
        TExportCommands commands(window, wait, loaded, settings);

        ChartRig rig(charted);
        rig.switchOff(ChartLegend::ShortTermMax);
        // The frame of the keyboard focus, which the export moves, aside.
        const QImage before = FocusMark::grabUnmarked(rig.chart).toImage();

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("chart.PDF"));
        QString proposed;
        QStringList opened;
        DialogSeam::ScopedAnswerers answers([](const DialogSeam::TMessageRequest &) { return int(DialogSeam::mbOK); },
                                            {},
                                            [&](const DialogSeam::TFileRequest &request) {
                                                proposed = request.sFileName;
                                                return file;
                                            });
        DesktopSeam::ScopedOpener opener([&](const QString &sFile) {
            opened << sFile;
            return true;
        });
        QSignalSpy said(&commands, &TExportCommands::statusMessage);
        QVERIFY(ExportCommandRun::toEnd(commands,
                                        [&] { commands.ChartExportPDF(ChartPdf::TLayout(layout), texts, rig.chart); }));
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("Chart written: %1").arg(QDir::toNativeSeparators(file)));

        // Not the report's name, so the one does not take the other's place.
        QCOMPARE(proposed, QStringLiteral("Chart Session - 7 - Chart"));
        QCOMPARE(opened, QStringList{file});
        QCOMPARE(PdfReadBack::structureProblems(file), QString());
        const QMap<QString, QString> info = PdfReadBack::info(file);
        QCOMPARE(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
        QVERIFY(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")));
        QCOMPARE(info.value(QStringLiteral("Subject")), QStringLiteral("Chart Session - 7"));
        const QString text = PdfReadBack::text(file);
        QVERIFY(text.contains(QStringLiteral("Level Report created with Vexo Logging v.1.0.0.1.")));
        for (const QString &piece : shown)
            QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" missing in:\n") + text));
        for (const QString &piece : absent)
            QVERIFY2(!text.contains(piece), qPrintable(piece));
        // The statistics are named once, above or beside them.
        QCOMPARE(text.count(QStringLiteral("Session Statistics")), sessionInfo ? 1 : 0);

        const QImage page = PdfReadBack::render(file, 1, 60);
        // The curves shown reach across the chart's width; the one switched off is absent.
        const qreal chartRight = layout == int(ChartPdf::TLayout::SidePanel) ? 0.7 : 0.9;
        QVERIFY(hueReach(page, Red) > chartRight);
        QVERIFY(hueReach(page, Blue) > chartRight);
        QCOMPARE(hueReach(page, Green), 0.0);

        // The tab's chart is as it was.
        QCOMPARE(rig.chart.graphCount(), 3);
        QVERIFY(!rig.chart.graph(ChartLegend::ShortTermMax)->visible());
        QCOMPARE(FocusMark::grabUnmarked(rig.chart).toImage(), before);
    }

    // The picture the documents get: framed in black, the legend in a strip below the
    // curves and their timecodes, never over them, listing the series drawn.
    void documentLook()
    {
        ChartRig rig(ExportFixture::inMemory(600));
        rig.switchOff(ChartLegend::ShortTermMax);
        TOffscreenChart picture(rig.chart, ChartPdf::kChartSize.toSize());
        QImage image(ChartPdf::kChartSize.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            TExportCommands::DrawChart(picture, painter, QRectF(QPointF(0, 0), ChartPdf::kChartSize));
        }

        const QRect frame = image.rect();
        const QPoint edges[] = {{frame.center().x(), frame.top()},
                                {frame.center().x(), frame.bottom()},
                                {frame.left(), frame.center().y()},
                                {frame.right(), frame.center().y()}};
        for (const QPoint &edge : edges)
            QCOMPARE(image.pixelColor(edge), QColor(Qt::black));

        const QRect curves = picture.axisRect()->outerRect();
        QVERIFY(!picture.legend->outerRect().intersects(curves));
        const QRect strip(frame.left() + 2, curves.bottom() + 1, frame.width() - 4,
                          frame.bottom() - 2 - curves.bottom());
        QVERIFY(hasHue(image, strip, Red));
        QVERIFY(hasHue(image, strip, Blue));
        QVERIFY(!hasHue(image, frame, Green));
    }

    void unwritableFile()
    {
        const TLoadedSession loaded = ExportFixture::inMemory(5);
        const TSessionTexts texts = SessionTexts::Build(loaded.rSessionInfo, &loaded.statistics, {}, 0);
        TSettings settings;
        QWidget window;
        TfrmWaitIndicator wait(&window);
        TExportCommands commands(window, wait, loaded, settings);
        ChartRig rig(loaded);
        QTemporaryDir dir;
        QStringList messages;
        DialogSeam::ScopedAnswerers answers(
            [&](const DialogSeam::TMessageRequest &request) {
                messages << request.sText;
                return int(DialogSeam::mbOK);
            },
            {}, [&](const DialogSeam::TFileRequest &) { return dir.filePath(QStringLiteral("no/chart.PDF")); });
        bool bOpened = false;
        DesktopSeam::ScopedOpener opener([&](const QString &) { return bOpened = true; });
        QVERIFY(ExportCommandRun::toEnd(
            commands, [&] { commands.ChartExportPDF(ChartPdf::TLayout::FullPage, texts, rig.chart); }));
        QCOMPARE(messages, QStringList{QStringLiteral("File Access Denied, please select another filename.")});
        QVERIFY(!bOpened);
        QVERIFY(window.isEnabled());
    }

    // The chart tab's export menu reaches the writer as the window wires them, and the
    // document describes the tab's session.
    void fromTheChartTab()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("tab.PDF"));
        DialogSeam::ScopedAnswerers answers([](const DialogSeam::TMessageRequest &) { return int(DialogSeam::mbOK); },
                                            [](QDialog &dialog) {
                                                dialog.reject();
                                                return int(QDialog::Rejected);
                                            },
                                            [&](const DialogSeam::TFileRequest &) { return file; });
        QStringList opened;
        DesktopSeam::ScopedOpener opener([&](const QString &sFile) {
            opened << sFile;
            return true;
        });
        ChartTabsRig window;
        TLoadedSession session = ExportFixture::inMemory(30);
        session.rSessionInfo.sShowTitle = QStringLiteral("Tab Session");
        TChartTab *tab = window.tabs->AddChart(session);
        QVERIFY(tab);
        window.pages->setCurrentWidget(tab);
        QVERIFY(ExportCommandRun::toEnd(*window.exports, [&] { window.menus.popExportToPDF->trigger(); }));
        QCOMPARE(opened, QStringList{file});
        QVERIFY(PdfReadBack::text(file).contains(QStringLiteral("Tab Session")));
    }

    void diskFullKeepsThePreviousFile()
    {
        QTemporaryDir exports;
        const QString file = exports.filePath(QStringLiteral("tab.PDF"));
        const QByteArray previous = "the document written before";
        {
            QFile earlier(file);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            QCOMPARE(earlier.write(previous), previous.size());
        }
        QStringList messages;
        DialogSeam::ScopedAnswerers answers(
            [&](const DialogSeam::TMessageRequest &request) {
                messages << request.sText;
                return int(DialogSeam::mbOK);
            },
            [](QDialog &dialog) {
                dialog.reject();
                return int(QDialog::Rejected);
            },
            [&](const DialogSeam::TFileRequest &) { return file; });
        bool bOpened = false;
        DesktopSeam::ScopedOpener opener([&](const QString &) { return bOpened = true; });
        ChartTabsRig window;
        TChartTab *tab = window.tabs->AddChart(ExportFixture::inMemory(30));
        QVERIFY(tab);
        window.pages->setCurrentWidget(tab);
        {
            // Far smaller than the document, whose fonts alone take more.
            ScopedFileSizeLimit full(16 * 1024);
            QVERIFY(full.isSet());
            QVERIFY(ExportCommandRun::toEnd(*window.exports, [&] { window.menus.popExportToPDF->trigger(); }));
        }

        QCOMPARE(messages, QStringList{QStringLiteral("File Access Denied, please select another filename.")});
        QVERIFY(!bOpened);
        QCOMPARE(PdfReadBack::bytes(file), previous);
        QCOMPARE(QDir(exports.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tab.PDF")});
        QCOMPARE(window.log.lines().last().section(u'|', 2),
                 QStringLiteral("Could not write the file %1: File too large|4").arg(file));
    }

    void clipboard()
    {
        ChartRig rig(ExportFixture::inMemory(60));
        rig.chart.clearFocus();
        QTRY_VERIFY(!rig.chart.hasFocus());
        TExportCommands::CopyChartToClipboard(rig.chart);
        const QImage copied = QApplication::clipboard()->image();
        QCOMPARE(copied.size(), rig.chart.size());
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
                 rig.chart.grab().toImage().convertToFormat(QImage::Format_RGB32));

        // The frame that shows the chart has the keyboard focus is not copied.
        const QImage unfocused = copied.convertToFormat(QImage::Format_RGB32);
        rig.chart.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(rig.chart.hasFocus());
        QVERIFY(rig.chart.grab().toImage().convertToFormat(QImage::Format_RGB32) != unfocused);
        TExportCommands::CopyChartToClipboard(rig.chart);
        QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), unfocused);
    }
};

QTEST_MAIN(TestChartExport)
#include "tst_chartexport.moc"

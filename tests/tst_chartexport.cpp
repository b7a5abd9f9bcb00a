// The chart documents read back: both layouts describe the chart's own session (not
// the one loaded on the database page), the full page shows its table only when
// asked, a series switched off is absent from the page, the chart on screen is the
// same afterwards, a file that cannot be written says so, and the clipboard gets the
// chart as shown.

#include "ExportFixture.h"
#include "PdfReadBack.h"

#include "core/SettingsFile.h"
#include "ui/ChartTab.h"
#include "ui/ChartTabs.h"
#include "ui/DesktopSeam.h"
#include "ui/DialogSeam.h"
#include "ui/ExportCommands.h"
#include "ui/FormMain.h"
#include "ui/FormWaitIndicator.h"
#include "ui/MainMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <qcustomplot.h>

namespace {

// A chart like a session chart: peak level in pure red, integrated loudness in pure
// blue, short-term maximum in pure green, each over the same sixty seconds.
void fillChart(QCustomPlot &chart)
{
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0)};
    for (int series = 0; series < 3; ++series) {
        QCPGraph *graph = chart.addGraph();
        graph->setPen(QPen(colours[series], 3));
        for (int s = 0; s < 60; ++s)
            graph->addData(s, -40.0 + series * 10 + (s % 7));
    }
    chart.xAxis->setRange(0, 59);
    chart.yAxis->setRange(-50, 0);
    chart.resize(900, 500);
    chart.replot();
}

// How far right a pixel of the pure hue (0 red, 1 green, 2 blue) lies on the page, as
// a part of its width; 0 when there is none.
qreal hueReach(const QImage &page, int channel)
{
    int rightmost = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = rightmost + 1; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            const int values[] = {c.red(), c.green(), c.blue()};
            if (values[channel] > 180 && values[(channel + 1) % 3] < 80 && values[(channel + 2) % 3] < 80)
                rightmost = x;
        }
    }
    return rightmost < 0 ? 0 : qreal(rightmost) / page.width();
}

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

        QCustomPlot chart;
        fillChart(chart);
        // The short-term maximum switched off in the legend.
        chart.graph(2)->setVisible(false);
        const QImage before = chart.grab().toImage();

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
        commands.ChartExportPDF(ChartPdf::TLayout(layout), texts, chart);

        QCOMPARE(proposed, QStringLiteral("Chart Session - 7"));
        QCOMPARE(opened, QStringList{file});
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

        const QImage page = PdfReadBack::render(file, 1, 60);
        // The curves shown reach across the chart's width; the one switched off is absent.
        const qreal chartRight = layout == int(ChartPdf::TLayout::SidePanel) ? 0.7 : 0.9;
        QVERIFY(hueReach(page, 0) > chartRight);
        QVERIFY(hueReach(page, 2) > chartRight);
        QCOMPARE(hueReach(page, 1), 0.0);

        // The tab's chart is as it was.
        QCOMPARE(chart.graphCount(), 3);
        QVERIFY(!chart.graph(2)->visible());
        QCOMPARE(chart.grab().toImage(), before);
    }

    void unwritableFile()
    {
        const TLoadedSession loaded = ExportFixture::inMemory(5);
        const TSessionTexts texts = SessionTexts::Build(loaded.rSessionInfo, &loaded.statistics, {}, 0);
        TSettings settings;
        QWidget window;
        TfrmWaitIndicator wait(&window);
        TExportCommands commands(window, wait, loaded, settings);
        QCustomPlot chart;
        fillChart(chart);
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
        commands.ChartExportPDF(ChartPdf::TLayout::FullPage, texts, chart);
        QCOMPARE(messages, QStringList{QStringLiteral("File Access Denied, please select another filename.")});
        QVERIFY(!bOpened);
        QVERIFY(window.isEnabled());
    }

    // The chart tab's export menu reaches the writer in the running window, and the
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
        TfrmMain window(folder.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TLoadedSession session = ExportFixture::inMemory(30);
        session.rSessionInfo.sShowTitle = QStringLiteral("Tab Session");
        TChartTab *tab = window.chartTabs().AddChart(session);
        QVERIFY(tab);
        window.PageCtrl().setCurrentWidget(tab);
        window.menu().popExportToPDF->trigger();
        QCOMPARE(opened, QStringList{file});
        QVERIFY(PdfReadBack::text(file).contains(QStringLiteral("Tab Session")));
    }

    void clipboard()
    {
        QCustomPlot chart;
        fillChart(chart);
        TExportCommands::CopyChartToClipboard(chart);
        const QImage copied = QApplication::clipboard()->image();
        QCOMPARE(copied.size(), chart.size());
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
                 chart.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_MAIN(TestChartExport)
#include "tst_chartexport.moc"

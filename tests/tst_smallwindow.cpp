// The main window in the sizes of small and wide screens, with a session being logged
// and one loaded: every value stays readable, whole or cut with its whole text at hand.

#include "SessionFileFixture.h"

#include "browse/SessionDataModel.h"
#include "browse/SessionListModel.h"
#include "capture/Datagram.h"
#include "capture/LoggingController.h"
#include "capture/LoggingWorkerInterface.h"
#include "core/CredentialCipher.h"
#include "settings/SettingsFile.h"
#include "store/dbSQLite.h"
#include "text/MessageCatalogue.h"
#include "ui/charts/ChartTab.h"
#include "ui/charts/ChartTabs.h"
#include "ui/charts/FlowingLegend.h"
#include "ui/charts/LiveChart.h"
#include "ui/charts/SessionChart.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/mainwindow/LiveVerdictPanel.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"
#include "ui/pages/SessionVerdictView.h"
#include "ui/platform/DialogSeam.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Takes the logging commands and answers none: the test plays the instrument.
class QuietWorker : public ILoggingWorker
{
public:
    // Commands go nowhere; the test drives the controller's state through report() instead.
    void postCommand(ThreadCommand::Code) override {}
    void park() override {}
    void unpark() override {}
    void datagramHandled() override {}

    void report(int code)
    {
        emit statusReported(code);
        // Delivers any posted events at once, so receivers connected by queue have acted on the
        // status before report returns.
        QCoreApplication::sendPostedEvents();
    }
};

// The main window on the database of `file`, every message and dialog answered.
struct Window
{
    // Message boxes are answered OK and dialogs are rejected, so no modal loop waits for input
    // during a test.
    explicit Window(SessionFileFixture &file, int iLanguage = Catalogue::kEnglish)
        : answerers([](const DialogSeam::TMessageRequest &) { return int(DialogSeam::mbOK); },
                    [](QDialog &dialog) {
                        dialog.reject();
                        return int(QDialog::Rejected);
                    })
    {
        {
            // The inner block destroys the QSettings, writing the file to disk before TfrmMain is
            // built from the same directory.
            QSettings ini(file.dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Configuration/LastDB"), file.path);
            ini.setValue(QStringLiteral("Configuration/AskSessionInfo"), 0);
            ini.setValue(QStringLiteral("CurrentNetwork/Port"), 23);
            ini.setValue(QStringLiteral("Configuration/GUILanguage"), iLanguage);
        }
        window = std::make_unique<TfrmMain>(file.dir.path());
        // Replaces the logging thread: the launcher makes a QuietWorker owned by the rig, attaches
        // it to the controller and returns true for success.
        window->setWorkerLauncher([this](TLoggingController &controller, const TSettings &) {
            worker = std::make_unique<QuietWorker>();
            controller.attachWorker(worker.get());
            return true;
        });
    }

    bool show(const QSize &size)
    {
        window->show();
        // qWaitForWindowExposed returns false on timeout, and so does show.
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        // After the window took the place it keeps.
        window->resize(size);
        QCoreApplication::processEvents();
        // Returns false if the session browser is still busy when qWaitFor times out.
        return QTest::qWaitFor([this] { return !window->sessionBrowser().isBusy(); });
    }

    void datagram(Datagram::Code code, const QString &payload)
    {
        // Hands the message straight to the controller as if it had come off the network, with the
        // code narrowed to quint8.
        window->controller().handleDatagram(Datagram::Message{quint8(code), 0, payload});
    }

    // Logs samples whose peak of 0.0 dBFS fails the station's default profile.
    void logFailingSamples(int iCount)
    {
        // Steps follow a session's order: connect, identity datagram, Connected and Ready, start
        // logging, configuration datagram, LoggingStarted and Logging, then the samples.
        window->btnConnectClick();
        TUDPInstrumentInfo info;
        info.sTypeName = QStringLiteral("Meter");
        info.iTypeNo = 25;
        info.iSerialNo = 1234;
        datagram(Datagram::Identity, Datagram::identityPayload(info));
        worker->report(ThreadReport::Connected);
        worker->report(ThreadReport::Ready);
        window->btnStartLogClick();
        TLoudnessSetup setup;
        setup.iScaleMode = 1;
        datagram(Datagram::Configuration, Datagram::configurationPayload(setup));
        worker->report(ThreadReport::LoggingStarted);
        worker->report(ThreadReport::Logging);
        for (int i = 0; i < iCount; ++i) {
            TLoudnessData data;
            // The field width of 2 pads with a leading zero, so i = 7 gives "10:00:07:00".
            data.sTimeCode = QStringLiteral("10:00:%1:00").arg(i, 2, 10, QLatin1Char('0'));
            data.nLoudnessHi = -20.0;
            data.nLoudnessIntegrating = -23.0;
            data.nInstantaneousPeak = 0.0;
            datagram(Datagram::Sample, Datagram::samplePayload(data));
        }
        // Lets the updates that the samples queued reach the window before the caller inspects it.
        QCoreApplication::processEvents();
    }

    // Every pause the credential code asks for is answered with 0 ms, so no test waits on it.
    const ScopedCredentialPause noCredentialPause{[](std::chrono::milliseconds) { return 0ms; }};
    DialogSeam::ScopedAnswerers answerers;
    std::unique_ptr<QuietWorker> worker;
    // Members are destroyed in reverse order, so the window goes first, before the worker it was
    // given and before the answerers and pause it may still call on.
    std::unique_ptr<TfrmMain> window;
};

// A session of 30 samples, the statistics' extremes at their own timecodes.
void addSession(SessionFileFixture &file)
{
    const QString id = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
    file.session(id, QStringLiteral("Evening News"), QDateTime(QDate(2024, 3, 10), QTime(18, 0)));
    // The three varying values repeat with periods of 7, 5 and 3; i = 6, for instance, gives -9.0,
    // -21.0 and -23.0.
    for (int i = 0; i < 30; ++i)
        file.sample(id, QStringLiteral("10:00:%1:00").arg(i, 2, 10, QLatin1Char('0')), 1, -3.0 - i % 7, -20.0 - i % 5,
                    -30.0, -23.0 - i % 3);
}

// Loads the first session of the list on the database page, shown.
bool loadSession(Window &rig)
{
    // The database page is made the current tab so that its widgets are shown and laid out.
    TDatabasePage &db = rig.window->databasePage();
    rig.window->findChild<QTabWidget *>()->setCurrentWidget(&db);
    db.sgSessions->setCurrentIndex(db.sessionList->index(0, 0));
    // Emits the signal directly rather than sending mouse events, so no cell position is needed.
    emit db.sgSessions->doubleClicked(db.sessionList->index(0, 0));
    // 30 rows matches the samples written by addSession, so the wait ends only once the whole
    // session is in the model.
    return QTest::qWaitFor([&] { return !rig.window->sessionBrowser().isBusy() && db.sessionData->rowCount() == 30; });
}

} // namespace

class tst_SmallWindow : public QObject
{
    Q_OBJECT

private slots:
    void verdictSoFarIsReadable_data();
    void verdictSoFarIsReadable();
    void liveChartKeepsItsPlot_data();
    void liveChartKeepsItsPlot();
    void sessionChartKeepsItsPlot();
    void legendRowsAreFewestAndEven_data();
    void legendRowsAreFewestAndEven();
    void legendFlowsWithTheChartsWidth_data();
    void legendFlowsWithTheChartsWidth();
    void timecodesKeepApart();
    void browserValuesAreWhole_data();
    void browserValuesAreWhole();
    void cutVerdictTextsShowWholeInTheirTips();
};

// At 800 px the verdict needs two lines; at 1920 px it fits on one.
void tst_SmallWindow::verdictSoFarIsReadable_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines");
    QTest::newRow("800") << 800 << 2;
    QTest::newRow("1920") << 1920 << 1;
}

// The verdict so far was centred in less room than it needs, cut at both ends
// (": FAIL so far, 0.0 dBFS sample peak, 1.0 dB above the limit of").
void tst_SmallWindow::verdictSoFarIsReadable()
{
    QFETCH(int, width);
    QFETCH(int, lines);
    SessionFileFixture file;
    Window rig(file);
    QVERIFY(rig.show(QSize(width, 600)));
    // Three samples with a 0.0 dBFS peak are enough to put the verdict at FAIL so far.
    rig.logFailingSamples(3);

    auto *panel = rig.window->findChild<LiveVerdictPanel *>(QStringLiteral("StatusPanelVerdict"));
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    const QString whole = panel->text();
    QVERIFY2(whole.contains(QStringLiteral("FAIL so far")), qPrintable(whole));
    // Once the status bar has laid it out.
    QTRY_VERIFY2(
        panel->shownText().split(u'\n').size() == lines,
        qPrintable(
            QStringLiteral("%1 in %2 of %3").arg(panel->shownText()).arg(panel->width()).arg(rig.window->width())));
    const QStringList shown = panel->shownText().split(u'\n');
    // The profile and the result always show whole; the rule ends in "…" where it is cut.
    QVERIFY2(shown.first().startsWith(QStringLiteral("EBU R 128: FAIL so far")), qPrintable(shown.first()));
    // On one line the shown text must be the whole text; on two lines it may be cut, and the test
    // then requires a tooltip.
    if (lines == 1)
        QCOMPARE(shown.first(), whole);
    else
        QVERIFY(!panel->toolTip().isEmpty());
    QStatusBar *bar = rig.window->statusBar();
    // The panel's rectangle is mapped into the status bar's coordinates; it must lie fully inside
    // so that no edge is clipped.
    const QRect inBar(panel->mapTo(bar, QPoint(0, 0)), panel->size());
    QVERIFY(bar->rect().contains(inBar));
    // Each shown line needs at least one font height; two lines in a 14 px font need 28 px.
    QVERIFY(panel->height() >= lines * panel->fontMetrics().height());
}

void tst_SmallWindow::liveChartKeepsItsPlot_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("1366x768") << QSize(1366, 768);
}

// At 800 x 600 the legend's rows and the turned timecodes took all of the chart's height.
void tst_SmallWindow::liveChartKeepsItsPlot()
{
    QFETCH(QSize, size);
    SessionFileFixture file;
    Window rig(file);
    QVERIFY(rig.show(size));
    rig.logFailingSamples(30);
    TLiveChart *chart = rig.window->loggingPage().ChartLogging;
    QTRY_VERIFY(chart->isVisible() && chart->legend->visible());
    // Replots so that the axis rect reflects the current legend and labels before its height is
    // read.
    chart->replot();
    const int plot = chart->axisRect()->rect().height();
    // Whole-number form of plot ≥ 40 % of the chart's height; a 300 px chart needs a plot of at
    // least 120 px.
    QVERIFY2(plot * 10 >= chart->height() * 4, qPrintable(QStringLiteral("%1 of %2").arg(plot).arg(chart->height())));
}

void tst_SmallWindow::sessionChartKeepsItsPlot()
{
    SessionFileFixture file;
    addSession(file);
    Window rig(file);
    QVERIFY(rig.show(QSize(800, 600)));
    TDatabasePage &db = rig.window->databasePage();
    QVERIFY(loadSession(rig));
    db.btnChart->click();
    QTRY_VERIFY(rig.window->chartTabs().activeChartTab());
    TSessionChart *chart = rig.window->chartTabs().activeChartTab()->chart();
    QTRY_VERIFY(chart->isVisible());
    chart->replot();
    // Lets layout work that the replot queued finish before the axis rect is measured.
    QCoreApplication::processEvents();
    const int plot = chart->axisRect()->rect().height();
    QVERIFY2(plot * 10 >= chart->height() * 4, qPrintable(QStringLiteral("%1 of %2").arg(plot).arg(chart->height())));
}

void tst_SmallWindow::legendRowsAreFewestAndEven_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("all in one row") << QList<int>{50, 60, 70} << 200 << QList<int>{3};
    // Greedy filling fits three entries (100 + 10 + 100 + 10 + 100 = 320), leaving a lone fourth;
    // the same two rows are evened to 2 and 2.
    QTest::newRow("even rows, not a full and a lone one") << QList<int>{100, 100, 100, 100} << 320 << QList<int>{2, 2};
    QTest::newRow("the earlier row the fuller") << QList<int>{100, 100, 100} << 220 << QList<int>{2, 1};
    // Three entries take exactly 330, and 100 + 10 + 250 = 360 is more than the room, so 3 and 1
    // is the only split into two rows.
    QTest::newRow("a long entry evens the rows") << QList<int>{100, 100, 100, 250} << 330 << QList<int>{3, 1};
    // 50 + 10 + 500 exceeds 200, so the 500 entry breaks off on its own and the first 50 stands
    // alone; the last two fit together in 110.
    QTest::newRow("too wide for the room, a row of its own")
        << QList<int>{50, 500, 50, 50} << 200 << QList<int>{1, 1, 2};
    QTest::newRow("nothing") << QList<int>{} << 200 << QList<int>{};
}

// With a grid's columns each row was as wide as the widest entries above and below.
void tst_SmallWindow::legendRowsAreFewestAndEven()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, room);
    QFETCH(QList<int>, rows);
    // Rows returns the number of entries in each row; in the traces above, 10 is added between
    // neighbouring entries of a row.
    QCOMPARE(TFlowingLegend::Rows(widths, 10, room), rows);
}

void tst_SmallWindow::legendFlowsWithTheChartsWidth_data()
{
    QTest::addColumn<bool>("session");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("switched");
    // Twelve unswitched rows come from two chart kinds, three sizes and two languages.
    for (const bool bSession : {false, true}) {
        for (const QSize &size : {QSize(800, 600), QSize(1366, 768), QSize(1920, 1080)}) {
            for (const int language : {Catalogue::kEnglish, Catalogue::kDanish}) {
                QTest::addRow("%s %dx%d %s", bSession ? "session" : "live", size.width(), size.height(),
                              language == Catalogue::kDanish ? "Danish" : "English")
                    << bSession << size << language << false;
            }
        }
    }
    // The Danish entries are longer than the English ones they replace.
    QTest::newRow("live 800x600 switched to Danish") << false << QSize(800, 600) << int(Catalogue::kDanish) << true;
    QTest::newRow("session 800x600 switched to Danish") << true << QSize(800, 600) << int(Catalogue::kDanish) << true;
}

// At 800 x 600 the live chart's five entries stood in three rows of a two-column grid,
// though the chart had the room for them in two.
void tst_SmallWindow::legendFlowsWithTheChartsWidth()
{
    QFETCH(bool, session);
    QFETCH(QSize, size);
    QFETCH(int, language);
    QFETCH(bool, switched);
    SessionFileFixture file;
    addSession(file);
    // A switched row starts in English and changes language only after the chart is shown, so the
    // legend must reflow in place.
    Window rig(file, switched ? Catalogue::kEnglish : language);
    QVERIFY(rig.show(size));
    TLoudnessChart *chart = nullptr;
    if (session) {
        QVERIFY(loadSession(rig));
        rig.window->databasePage().btnChart->click();
        QTRY_VERIFY(rig.window->chartTabs().activeChartTab());
        chart = rig.window->chartTabs().activeChartTab()->chart();
    } else {
        rig.logFailingSamples(30);
        chart = rig.window->loggingPage().ChartLogging;
    }
    QTRY_VERIFY(chart->isVisible() && chart->legend->visible());
    chart->replot();
    if (switched) {
        rig.window->settings().iLNG = language;
        // UpdateGUIStrings applies the iLNG just set; the replot that follows lays out the new
        // entries.
        rig.window->UpdateGUIStrings();
        chart->replot();
    }
    QCoreApplication::processEvents();

    // The test needs the legend to be a TFlowingLegend; the plain QCP legend would fail here.
    auto *legend = qobject_cast<TFlowingLegend *>(chart->legend);
    QVERIFY(legend);
    const QRect box = legend->outerRect();
    QVERIFY2(chart->rect().contains(box),
             qPrintable(QStringLiteral("%1 wide in %2").arg(box.width()).arg(chart->width())));
    // The legend's content, its margins taken off, must fit within the width it was given to fill.
    QVERIFY(box.width() - legend->margins().left() - legend->margins().right() <= legend->room());
    QList<int> tops;
    QList<QRect> placed;
    // Filling each row as far as the room goes takes the fewest rows.
    int fewest = 1;
    int filled = 0;
    for (int i = 0; i < legend->elementCount(); ++i) {
        const QCPLayoutElement *entry = legend->elementAt(i);
        const QRect rect = entry->outerRect();
        const int needed = entry->minimumOuterSizeHint().width();
        QVERIFY2(rect.width() >= needed, qPrintable(QStringLiteral("entry %1 cut").arg(i)));
        QVERIFY(box.contains(rect));
        for (const QRect &other : std::as_const(placed))
            QVERIFY(!other.intersects(rect));
        placed << rect;
        if (!tops.contains(rect.top()))
            tops << rect.top();
        // Greedy fill: with a room of 300 and a spacing of 10, entries 120, 130 and 140 reach 260,
        // then 260 + 10 + 140 = 410 starts a second row, so fewest is 2.
        if (filled > 0 && filled + legend->columnSpacing() + needed > legend->room()) {
            ++fewest;
            filled = needed;
        } else {
            filled += (filled > 0 ? legend->columnSpacing() : 0) + needed;
        }
    }
    QVERIFY(placed.size() >= 3);
    // Counting distinct row tops checks that the legend uses exactly as many rows as greedy
    // filling needs.
    QCOMPARE(int(tops.size()), fewest);
    // For the live chart at 800 px, at most two rows are allowed; this row of the data is the case
    // described above.
    if (!session && size.width() == 800)
        QVERIFY2(tops.size() <= 2, qPrintable(QString::number(tops.size())));
    // The curves keep their share below the rows.
    QVERIFY(chart->axisRect()->rect().height() * 10 >= chart->height() * 4);
}

// The turned timecodes stand at least a text line apart whatever the chart's width, so
// a narrow chart labels fewer samples.
void tst_SmallWindow::timecodesKeepApart()
{
    QList<int> labels;
    for (const QSize &size : {QSize(800, 600), QSize(1920, 1080)}) {
        SessionFileFixture file;
        Window rig(file);
        QVERIFY(rig.show(size));
        // 300 samples are far more than either width can label, so the axis has to thin its ticks.
        rig.logFailingSamples(300);
        TLiveChart *chart = rig.window->loggingPage().ChartLogging;
        QTRY_VERIFY(chart->isVisible() && chart->xAxis->visible());
        chart->replot();
        const QVector<double> ticks = chart->xAxis->tickVector();
        QVERIFY(ticks.size() >= 2);
        // One line of the tick label font is the least distance allowed between neighbouring
        // turned labels.
        const int line = QFontMetrics(chart->xAxis->tickLabelFont()).height();
        for (qsizetype i = 1; i < ticks.size(); ++i) {
            // Measures the screen distance between neighbouring ticks along the axis.
            const double apart = chart->xAxis->coordToPixel(ticks.at(i)) - chart->xAxis->coordToPixel(ticks.at(i - 1));
            QVERIFY2(apart >= line, qPrintable(QStringLiteral("%1 px at %2").arg(apart).arg(size.width())));
        }
        labels << int(ticks.size());
    }
    // The 800 px chart must show fewer ticks than the 1920 px one.
    QVERIFY2(labels.at(0) < labels.at(1), qPrintable(QStringLiteral("%1 and %2").arg(labels.at(0)).arg(labels.at(1))));
}

void tst_SmallWindow::browserValuesAreWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("1280x800") << QSize(1280, 800);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// At 800 x 600 the browser cut its values ("10:00:0…", "Auto …", "3 Sec…") and showed
// three of the session's rows; at every size the statistics' timecodes lay beyond the
// grid's frame.
void tst_SmallWindow::browserValuesAreWhole()
{
    QFETCH(QSize, size);
    SessionFileFixture file;
    addSession(file);
    Window rig(file);
    QVERIFY(rig.show(size));
    TDatabasePage &db = rig.window->databasePage();
    QVERIFY(loadSession(rig));
    QCoreApplication::processEvents();

    // Both grids are scanned from row 1 and column 1, leaving out the first row and column.
    for (InformationGrid *grid : {db.sgDBLoudnessConfig, db.sgDBLoudnessMax}) {
        for (int row = 1; row < grid->rowCount(); ++row) {
            for (int col = 1; col < grid->columnCount(); ++col) {
                // cells() is indexed row first, while cell() below takes the column first.
                const QRect cell = grid->visualRect(grid->cells()->index(row, col));
                QVERIFY(grid->viewport()->rect().contains(cell));
                // An empty shortenedTextAt means the cell shows its whole text.
                QVERIFY2(grid->shortenedTextAt(cell.center()).isEmpty(),
                         qPrintable(grid->objectName() + u' ' + grid->cell(col, row)));
            }
        }
    }
    // Column 2 of row 1 in the maxima grid must hold a value, so an empty grid cannot pass the
    // loop above.
    QVERIFY(!db.sgDBLoudnessMax->cell(2, 1).isEmpty());
    // The data grid must have room for at least eight rows at their default height.
    QVERIFY(db.sgDBData->viewport()->height() >= 8 * db.sgDBData->verticalHeader()->defaultSectionSize());
}

// The verdict's cells cut their texts; the note on a filtered session had no tip.
void tst_SmallWindow::cutVerdictTextsShowWholeInTheirTips()
{
    TSettings settings;
    SessionVerdictView view(settings);
    VerdictBasis basis;
    basis.bFiltered = true;
    // An empty session marked as filtered is enough to produce the note in cell (1, 2).
    view.showSession(TSessionInfo{}, basis);
    // Keeps the width of 420 but takes the view's own height, narrow enough that the note gets
    // cut.
    view.resize(420, view.height());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QString note = view.item(1, 2)->text();
    QVERIFY(!note.isEmpty());
    const QPoint at = view.visualItemRect(view.item(1, 2)).center();
    // A tooltip help event needs both the viewport position and the global position; the test
    // builds it by hand instead of hovering.
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view.viewport(), &help);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), note);
}

// A screen as large as a wide desktop's, so the window takes every size asked of it.
int main(int argc, char **argv)
{
    // The temporary directory lives until main returns, so the config file stays in place while
    // the application reads it.
    QTemporaryDir dir;
    QFile screens(dir.filePath(QStringLiteral("screens.json")));
    // write returns -1 on failure; the test then exits with 1 before creating any application.
    if (!screens.open(QIODevice::WriteOnly)
        || screens.write(R"({"windowFrameMargins": false, "screens": [{"name": "Wide", "x": 0, "y": 0,
                              "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96,
                              "dpr": 1}]})")
               < 0)
        return 1;
    screens.close();
    // The offscreen platform reads its screen list from this file, and it must be set before
    // QApplication is constructed, because the platform plugin is loaded then.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    tst_SmallWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_smallwindow.moc"

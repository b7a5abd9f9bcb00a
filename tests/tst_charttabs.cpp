// The session charts in their tabs, drawn for real off screen: series and axes as the
// chart options and the legend say, the tabs of the page control, the session copy of
// a chart, and zoom, pan and read-out along the time axis of both charts.

#include "ChartTabsRig.h"

#include "settings/SharedRecords.h"
#include "store/LoadedSession.h"
#include "store/SessionRow.h"
#include "store/dbResultSet.h"
#include "store/dbSQLite.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/charts/ChartLegend.h"
#include "ui/charts/ChartNavigator.h"
#include "ui/charts/ChartTab.h"
#include "ui/charts/ChartTabs.h"
#include "ui/charts/LiveChart.h"
#include "ui/charts/LoudnessGraph.h"
#include "ui/charts/SessionChart.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/platform/DialogSeam.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace DialogSeam;

namespace {

// Builds an "HH:MM:SS:00" timecode with the hour starting at 10 and not wrapped at 24: second 3725
// gives hour 10 + 1 = 11, minute 62 % 60 = 2, second 5, so "11:02:05:00", and the last of 86400
// samples reads "33:59:59:00". The session charts' tick labels and read-out lines are compared
// against these strings.
QString timeCodeOf(int second)
{
    // Each field is padded to two digits with '0', and the frame field is always "00".
    return QStringLiteral("%1:%2:%3:00")
        .arg(10 + second / 3600, 2, 10, QLatin1Char('0'))
        .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(second % 60, 2, 10, QLatin1Char('0'));
}

// A session of `count` samples whose levels tell the samples apart.
TLoadedSession sessionOf(const QString &sTitle, int count, int iScaleMode = 0)
{
    // Every level is a whole number of decibels, so read-outs formatted with one decimal end in
    // ".0".
    TLoadedSession session;
    session.rSessionInfo.sShowTitle = sTitle;
    session.rSessionInfo.sShowNumber = QStringLiteral("7");
    session.rSessionInfo.rLoudnessSetup.iScaleMode = iScaleMode;
    // Each level cycles with its own period (7, 5 and 3) and the last field alternates with i % 2.
    // The first level is the peak that the Peak series and the read-out show: for sample 8 it is
    // -10 - 8 % 7 = -11.
    for (int i = 0; i < count; ++i)
        session.samples.append(timeCodeOf(i), -10.0 - i % 7, -20.0 - i % 5, -40.0, -23.0 - i % 3, i % 2);
    // Statistics are worked out from the finished sample list. With zero samples,
    // sessionWithoutData expects the chart tab's statistics text to stay empty.
    session.statistics = TSessionStatistics::Compute(session.samples);
    return session;
}

// A chart of its own, on screen at a real size.
struct ChartRig
{
    // The members are declared iLNG, options, chart, so both exist before the chart is
    // constructed. The lambda reads iLNG each time it is called, so a later change to rig.iLNG is
    // seen. The chart writes legend clicks back into rig.options, which legendRearrangesAxes
    // relies on.
    explicit ChartRig(const TLoadedSession &session, QSize size = QSize(900, 500))
        : chart(std::make_shared<const TLoadedSession>(session), options, [this] { return iLNG; })
    {
        // The chart is shown and the rig waits until it is exposed, so sizes, legend rects and
        // coordToPixel come from a real layout rather than a hidden widget.
        chart.resize(size);
        chart.show();
        if (!QTest::qWaitForWindowExposed(&chart))
            qWarning("chart not exposed");
        // A replot lays out axes and legend once up front; before it, pixel positions such as
        // those used by pointOf are not reliable.
        chart.replot();
    }

    // Clicks the legend entry of a series.
    void clickLegend(int series)
    {
        // Replotting first makes the legend item's rect follow any option change made since the
        // last layout; otherwise the click could miss the entry.
        chart.replot();
        QCPAbstractLegendItem *item = chart.legend->itemWithPlottable(chart.graph(series));
        QTest::mouseClick(&chart, Qt::LeftButton, {}, item->rect().center());
    }

    int iLNG = 0;
    TChartOptions options;
    TSessionChart chart;
};

// Pixel position of a sample index along the time axis, at the vertical middle of the curves'
// area, so wheel, drag and mouse moves land inside the plot.
QPoint pointOf(const QCustomPlot &chart, double key)
{
    return QPoint(int(chart.xAxis->coordToPixel(key)), chart.axisRect()->rect().center().y());
}

void wheel(QCustomPlot &chart, QPoint at, int steps)
{
    // An angle delta of 120 is one wheel notch, so steps counts notches and a negative count rolls
    // back (zooms out). The event is sent straight to the chart and handled before this returns.
    QWheelEvent event(at, chart.mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&chart, &event);
}

void drag(QCustomPlot &chart, QPoint from, QPoint to)
{
    QTest::mousePress(&chart, Qt::LeftButton, {}, from);
    // The move carries the left button as held, so the chart sees a drag between press and release
    // rather than a plain hover.
    QMouseEvent move(QEvent::MouseMove, to, chart.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &move);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, to);
}

// The chart tabs as the window wires them, with every message recorded.
struct WindowRig
{
    // Every message box request has its text recorded and is answered OK, every dialog is
    // rejected, and every file chooser returns an empty name. No test here ever waits on a modal
    // window.
    WindowRig()
        : answerers(
            [this](const TMessageRequest &request) {
                messages << request.sText;
                return int(mbOK);
            },
            [](QDialog &dialog) {
                dialog.reject();
                return int(QDialog::Rejected);
            },
            // An export chosen from a chart tab's menu is cancelled at its file chooser.
            [](const DialogSeam::TFileRequest &) { return QString(); })
    {
        // Lets events queued while the window parts were built run before a test starts checking
        // them.
        QCoreApplication::processEvents();
    }

    TChartTabs &tabs() { return *parts.tabs; }
    QTabWidget &pages() { return *parts.pages; }

    // Presses and releases the right button at the middle of the given tab, which is how a chart
    // tab's close menu is reached.
    void rightClickTab(int index)
    {
        QTabBar *bar = pages().tabBar();
        const QPoint at = bar->tabRect(index).center();
        QTest::mousePress(bar, Qt::RightButton, {}, at);
        QTest::mouseRelease(bar, Qt::RightButton, {}, at);
    }

    // Declared before answerers and parts, so it already exists when the answerer lambda appends
    // to it during construction of the window parts.
    QStringList messages;
    ScopedAnswerers answerers;
    ChartTabsRig parts;
};

} // namespace

// Each slot builds its own chart or window rig on the stack, so no chart, tab or option state
// carries from one test to the next.
class TestChartTabs : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void seriesInOrder_data()
    {
        // Whether each cursor is enabled, and the names of the cursor series expected after the
        // three level series, in order.
        QTest::addColumn<bool>("bCursor1");
        QTest::addColumn<bool>("bCursor2");
        QTest::addColumn<QStringList>("cursorNames");

        QTest::newRow("no cursor") << false << false << QStringList{};
        QTest::newRow("cursor 1") << true << false << QStringList{"Limit"};
        // The second cursor alone is the fourth series.
        QTest::newRow("cursor 2 alone") << false << true << QStringList{"Target"};
        QTest::newRow("both cursors") << true << true << QStringList{"Limit", "Target"};
    }
    // clang-format on

    void seriesInOrder()
    {
        // Only cursor 1 is made visible, so cursor series that exist but must stay hidden are
        // checked too.
        QFETCH(bool, bCursor1);
        QFETCH(bool, bCursor2);
        QFETCH(QStringList, cursorNames);

        TChartOptions options;
        options.bCursor1Enable = bCursor1;
        options.bCursor2Enable = bCursor2;
        options.sCursor1Name = QStringLiteral("Limit");
        options.sCursor2Name = QStringLiteral("Target");
        options.fCursor1 = -1.0;
        options.fCursor2 = -23.0;
        options.bCursor1Visible = true;
        options.bCursor2Visible = false;
        options.clPeakColor = TColor::fromRgb(200, 0, 0);
        options.iIntLineWidth = 3;
        options.bSTMaxEnabled = false;
        const TLoadedSession session = sessionOf(QStringLiteral("News"), 50, 1);
        TSessionChart chart(std::make_shared<const TLoadedSession>(session), options, [] { return 0; });

        // The three level series always exist; a cursor series is added only when its cursor is
        // enabled.
        QCOMPARE(chart.graphCount(), 3 + int(cursorNames.size()));
        QCOMPARE(chart.graph(0)->name(), QStringLiteral("Peak Level ( dBFS )."));
        QCOMPARE(chart.graph(1)->name(), QStringLiteral("Integrating ( LUFS )."));
        QCOMPARE(chart.graph(2)->name(), QStringLiteral("Shortterm Max. ( LUFS )."));
        // The peak uses the right value axis (yAxis2) and both loudness series use the left one.
        QCOMPARE(chart.graph(0)->valueAxis(), chart.yAxis2);
        QCOMPARE(chart.graph(1)->valueAxis(), chart.yAxis);
        QCOMPARE(chart.graph(2)->valueAxis(), chart.yAxis);
        QCOMPARE(chart.graph(0)->pen().color(), QColor(200, 0, 0));
        QCOMPARE(chart.graph(1)->pen().width(), 3);
        QVERIFY(chart.graph(0)->visible());
        // Turning ShortTerm Max off in the options keeps its series in the chart but hidden.
        QVERIFY(!chart.graph(2)->visible());
        // Scale mode 1 comes from the session's loudness setup (sessionOf's third argument) and
        // decides the left axis title's unit.
        QCOMPARE(ChartLegend::ScaleMode(chart), 1);
        QCOMPARE(chart.yAxis->label(), QStringLiteral("Integrating\nLUFS"));
        QVERIFY(chart.yAxis->labelFont().bold());
        QCOMPARE(chart.yAxis->labelFont().pointSize(), 10);

        // Each of the three level series holds one point per sample, with the sample's index as
        // key.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(chart.graph(i)->data()->size(), 50);
        QCOMPARE(chart.graph(0)->data()->at(8)->value, session.samples.at(8).fInstantaneousPeak);
        QCOMPARE(chart.graph(1)->data()->at(8)->value, session.samples.at(8).fLoudnessInt);
        QCOMPARE(chart.graph(2)->data()->at(8)->value, session.samples.at(8).fLoudnessHi);
        QCOMPARE(chart.timeCode(8), timeCodeOf(8));

        // Cursor series start at index 3 in the order cursor 1, cursor 2; a lone cursor 2 takes
        // index 3.
        for (int i = 0; i < cursorNames.size(); ++i) {
            const QCPGraph *cursor = chart.graph(3 + i);
            QCOMPARE(cursor->name(), cursorNames.at(i));
            QCOMPARE(cursor->valueAxis(), chart.yAxis);
            const double level = cursorNames.at(i) == QStringLiteral("Limit") ? -1.0 : -23.0;
            // The level line spans the session.
            QCOMPARE(cursor->data()->constBegin()->value, level);
            QCOMPARE((cursor->data()->constEnd() - 1)->value, level);
            // The level line ends at key 49, the index of the last of the 50 samples.
            QCOMPARE((cursor->data()->constEnd() - 1)->key, 49.0);
            QCOMPARE(cursor->visible(), cursorNames.at(i) == QStringLiteral("Limit"));
        }
    }

    void legendRearrangesAxes()
    {
        ChartRig rig(sessionOf(QStringLiteral("News"), 120));
        // The right axis gets a fixed range of -30 to 3; it becomes visible below once the peak
        // moves to the left axis.
        rig.options.fRightAxisMin = -30.0;
        rig.options.fRightAxisMax = 3.0;
        rig.options.bRightAxisAutoScale = false;
        TSessionChart &chart = rig.chart;

        rig.clickLegend(ChartLegend::Integrating);
        QVERIFY(!chart.graph(ChartLegend::Integrating)->visible());
        QCOMPARE(chart.yAxis->label(), QStringLiteral("Shortterm Max.\nLU"));
        // Hiding a series through the legend also writes its enabled flag into the options the
        // chart was given.
        QVERIFY(!rig.options.bIntEnabled);

        // Both loudness series off: the peak moves to the left axis with its title and range.
        rig.clickLegend(ChartLegend::ShortTermMax);
        QCOMPARE(chart.graph(ChartLegend::Peak)->valueAxis(), chart.yAxis);
        QCOMPARE(chart.yAxis->label(), QStringLiteral("Peak Level\ndBFS"));
        QVERIFY(chart.yAxis->visible());
        QVERIFY(!chart.yAxis2->visible());
        // The moved peak takes the right axis's fixed range with a small margin: the lower bound
        // lies just under -30, the upper just over 3.
        QVERIFY(chart.yAxis->range().lower < -30.0 && chart.yAxis->range().lower > -32.0);
        QVERIFY(chart.yAxis->range().upper > 3.0 && chart.yAxis->range().upper < 5.0);

        // All off: no axis at all, and the options remember it for the next chart.
        rig.clickLegend(ChartLegend::Peak);
        QVERIFY(!chart.yAxis->visible());
        QVERIFY(!chart.yAxis2->visible());
        QVERIFY(!rig.options.bPeakEnabled && !rig.options.bIntEnabled && !rig.options.bSTMaxEnabled);
        // A new chart built from the same options starts with every series hidden and both axes
        // off, which shows the legend clicks were stored in the options.
        TSessionChart next(std::make_shared<const TLoadedSession>(sessionOf(QStringLiteral("Next"), 5)), rig.options,
                           [] { return 0; });
        for (int i = 0; i < 3; ++i)
            QVERIFY(!next.graph(i)->visible());
        QVERIFY(!next.yAxis->visible() && !next.yAxis2->visible());

        // The peak back on alone stays on the left axis.
        rig.clickLegend(ChartLegend::Peak);
        // Once moved, the peak stays on the left axis when it comes back alone rather than
        // returning to the right one.
        QCOMPARE(chart.graph(ChartLegend::Peak)->valueAxis(), chart.yAxis);
        QVERIFY(chart.yAxis->visible());
    }

    void filteredChartShowsTheFilteredSamples()
    {
        QTemporaryDir dir;
        // The database lives in a temporary directory that is removed with dir at the end of the
        // test.
        const QString file = dir.filePath(QStringLiteral("charts.DB3"));
        TdbSQLite db;
        QCOMPARE(db.CreateSQLiteDB(file), TCreateDBResult::Created);
        QVERIFY(db.OpenSQLiteDB(file));
        TSessionInfo info;
        info.sReportID = QStringLiteral("0A0B0C0D-0000-0000-0000-000000000001");
        info.sReportVersion = QStringLiteral("1");
        info.sShowTitle = QStringLiteral("Filtered");
        QVERIFY(db.InsertSession(info));
        // Sixty samples go in; the first twenty have a peak of -1 and the rest -12, so the filter
        // below keeps exactly samples 0 to 19.
        for (int i = 0; i < 60; ++i)
            QVERIFY(db.InsertSessionData(info.sReportID, info.sReportVersion, timeCodeOf(i), 0, 0, -20.0, -30.0,
                                         i < 20 ? -1.0 : -12.0, -23.0, 0, 0));

        TLoadedSession loaded;
        TdbResultSet list;
        QVERIFY(db.RetreiveSessionList(list));
        loaded.rSessionInfo = SessionRow::Read(list);
        // The filter is a condition with a placeholder and its bound value: only samples with a
        // peak above -5 are read back.
        loaded.rDataFilter = {QStringLiteral("fInstantaneousPeak>?"), {-5.0}};
        QVERIFY(db.RetreiveSessionSamples(loaded.rSessionInfo.sReportID, loaded.rDataFilter, loaded.samples));
        loaded.statistics = TSessionStatistics::Compute(loaded.samples);

        WindowRig rig;
        TChartTab *tab = rig.tabs().AddChart(loaded);
        // The chart holds only the twenty filtered samples, and its time axis ends at their last
        // index, 19.
        QCOMPARE(tab->chart()->sampleCount(), 20);
        QCOMPARE(tab->chart()->graph(ChartLegend::Peak)->data()->size(), 20);
        QCOMPARE(tab->chart()->timeCode(19), timeCodeOf(19));
        QCOMPARE(tab->chart()->xAxis->range().upper, 19.0);
        // The tab is labelled with the session's show title.
        QCOMPARE(rig.pages().tabText(rig.pages().indexOf(tab)), QStringLiteral("Filtered"));
        QVERIFY(rig.messages.isEmpty());
    }

    void tabsOpenAndClose()
    {
        WindowRig rig;
        QList<TChartTab *> made;
        for (const char *title : {"First", "Second", "Third"})
            made << rig.tabs().AddChart(sessionOf(QString::fromLatin1(title), 30));
        // Two fixed pages (logging and database) plus the three charts give five, and the newest
        // chart becomes the current page.
        QCOMPARE(rig.pages().count(), 5);
        QCOMPARE(rig.pages().currentWidget(), made.at(2));
        QCOMPARE(made.at(0)->objectName(), QStringLiteral("tsChart3"));
        QCOMPARE(made.at(2)->objectName(), QStringLiteral("tsChart5"));
        // Chart tabs are numbered from 1 in the order opened, and each export button carries its
        // tab's number in its "tag" property.
        QCOMPARE(made.at(1)->tabId(), 2);
        QCOMPARE(made.at(1)->btnChartExport()->property("tag").toInt(), 2);
        QCOMPARE(made.at(1)->btnChartExport()->size(), QSize(120, 33));
        QVERIFY(rig.parts.window.isEnabled());
        QVERIFY(!rig.parts.waitIndicator->isVisible());

        // The logging and the database page have no close menu and never close.
        QMenu *popTab = rig.parts.menus.popTab;
        for (int page : {0, 1}) {
            rig.rightClickTab(page);
            QCOMPARE(rig.pages().currentIndex(), page);
            QVERIFY(!popTab->isVisible());
            // Closing while a fixed page is current does nothing: the page count stays at five.
            rig.tabs().popTabCloseClick();
            QCOMPARE(rig.pages().count(), 5);
        }

        // A right click selects a chart tab and offers to close it.
        rig.rightClickTab(3);
        QCOMPARE(rig.pages().currentWidget(), made.at(1));
        QVERIFY(popTab->isVisible());
        // The popup is hidden before the close action is triggered, so no open menu stays behind;
        // the action then deletes the tab, which the QPointer sees go null.
        popTab->hide();
        QPointer<TChartTab> closed = made.at(1);
        rig.parts.menus.popTabClose->trigger();
        QVERIFY(closed.isNull());
        QCOMPARE(rig.tabs().chartTabs(), (QList<TChartTab *>{made.at(0), made.at(2)}));
        // Closing the second chart leaves the others' numbers as they were (1 and 3) rather than
        // renumbering them.
        QCOMPARE(made.at(0)->tabId(), 1);
        QCOMPARE(made.at(2)->tabId(), 3);
        QCOMPARE(rig.pages().tabText(2), QStringLiteral("First"));
        QCOMPARE(rig.pages().tabText(3), QStringLiteral("Third"));
        // Numbers are never given twice.
        QCOMPARE(rig.tabs().AddChart(sessionOf(QStringLiteral("Fourth"), 3))->tabId(), 4);

        // The button on a chart tab closes that tab, also when another one is shown;
        // the two pages have none.
        QTabBar *bar = rig.pages().tabBar();
        for (int page : {0, 1})
            QVERIFY(!bar->tabButton(page, QTabBar::RightSide));
        rig.pages().setCurrentIndex(0);
        closed = made.at(0);
        // Page 2 now holds the first chart. Its close button works even though page 0 is current,
        // and page 0 stays current afterwards.
        auto *close = qobject_cast<QToolButton *>(bar->tabButton(2, QTabBar::RightSide));
        QVERIFY(close);
        close->click();
        // QTRY_VERIFY runs the event loop until the tab is gone, which also covers a deletion
        // deferred past click().
        QTRY_VERIFY(closed.isNull());
        QCOMPARE(rig.pages().count(), 4);
        QCOMPARE(rig.pages().currentIndex(), 0);
        QCOMPARE(rig.pages().tabText(2), QStringLiteral("Third"));
    }

    // clang-format off
    void keysZoomAndPan_data()
    {
        // The keys pressed in order, then the expected lower bound and width of the time axis
        // range.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<double>("fLower");
        QTest::addColumn<double>("fSize");

        // 1000 samples: the view starts as 0 to 999; + shows two thirds around the middle.
        QTest::newRow("+ zooms in")          << QList<int>{Qt::Key_Plus}                                << 166.5  << 666.0;
        QTest::newRow("= zooms in too")      << QList<int>{Qt::Key_Equal}                               << 166.5  << 666.0;
        QTest::newRow("- zooms back out")    << QList<int>{Qt::Key_Plus, Qt::Key_Minus}                 << 0.0    << 999.0;
        // A pan moves the view by a tenth of its width: 166.5 + 66.6 = 233.1 to the right, 166.5 -
        // 66.6 = 99.9 to the left.
        QTest::newRow("right pans later")    << QList<int>{Qt::Key_Plus, Qt::Key_Right}                 << 233.1  << 666.0;
        QTest::newRow("left pans earlier")   << QList<int>{Qt::Key_Plus, Qt::Key_Left}                  << 99.9   << 666.0;
        // Three left pans would reach 166.5 - 3 × 66.6 = -33.3, so the view stops at 0 and keeps
        // its 666 width.
        QTest::newRow("never before start")  << QList<int>{Qt::Key_Plus, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left} << 0.0 << 666.0;
        QTest::newRow("- stops at the whole") << QList<int>{Qt::Key_Minus}                              << 0.0    << 999.0;
        QTest::newRow("Home shows the whole") << QList<int>{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Right, Qt::Key_Home} << 0.0 << 999.0;
    }
    // clang-format on

    void keysZoomAndPan()
    {
        // After the keys, the range width is compared exactly (fuzzy for doubles), and the lower
        // bound within 0.01 to allow rounding.
        QFETCH(QList<int>, keys);
        QFETCH(double, fLower);
        QFETCH(double, fSize);
        ChartRig rig(sessionOf(QStringLiteral("Long"), 1000));
        for (const int key : std::as_const(keys))
            QTest::keyClick(&rig.chart, Qt::Key(key));
        QCOMPARE(rig.chart.xAxis->range().size(), fSize);
        QVERIFY2(qAbs(rig.chart.xAxis->range().lower - fLower) < 0.01,
                 qPrintable(QString::number(rig.chart.xAxis->range().lower)));
        // The navigator counts the view as zoomed exactly when it is narrower than the whole 0 to
        // 999.
        QCOMPARE(rig.chart.navigator().isZoomed(), fSize < 999.0);
    }

    // The labels of every axis stand apart, however short the chart: the live chart of
    // a small window is little more than its legend and its turned timecodes.
    // clang-format off
    void axisLabelsNeverOverlap_data()
    {
        // Chart sizes as they would be inside the named windows, with sample counts from a few
        // seconds up to a whole day.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("samples");
        QTest::newRow("live chart, 800 x 600 window") << QSize(760, 170)  << 600;
        QTest::newRow("live chart, 1366 x 768")       << QSize(1330, 300) << 3600;
        QTest::newRow("chart tab, 1600 x 1000")       << QSize(1560, 800) << 86400;
        QTest::newRow("few samples")                  << QSize(900, 400)  << 5;
    }
    // clang-format on

    void axisLabelsNeverOverlap()
    {
        // The chart is given each size and replotted again, so tick choice and label turning match
        // that size.
        QFETCH(QSize, size);
        QFETCH(int, samples);
        ChartRig rig(sessionOf(QStringLiteral("Labels"), samples), size);
        rig.chart.replot();
        // Hidden axes, such as a right axis whose series are all off, are skipped.
        for (QCPAxis *axis : {rig.chart.xAxis, rig.chart.yAxis, rig.chart.yAxis2}) {
            if (!axis->visible())
                continue;
            const QVector<double> ticks = axis->tickVector();
            const QVector<QString> labels = axis->tickVectorLabels();
            QVERIFY2(ticks.size() >= 2, qPrintable(axis->label()));
            // Along the axis each label takes the height of its text line: the level
            // labels stand upright, the timecodes are turned.
            const QFontMetrics metrics(axis->tickLabelFont());
            QList<QPair<double, double>> extents;
            for (int i = 0; i < ticks.size(); ++i) {
                // Ticks with an empty label take no room and are left out.
                if (labels.at(i).isEmpty())
                    continue;
                const double at = axis->coordToPixel(ticks.at(i));
                extents.append({at - metrics.height() / 2.0, at + metrics.height() / 2.0});
            }
            // Sorted by where each span starts, so each label only needs to be checked against its
            // neighbour.
            std::sort(extents.begin(), extents.end());
            for (int i = 1; i < extents.size(); ++i)
                QVERIFY2(extents.at(i).first >= extents.at(i - 1).second,
                         qPrintable(QStringLiteral("%1: %2 over %3")
                                        .arg(axis->label(), labels.at(i))
                                        .arg(extents.at(i - 1).second - extents.at(i).first)));
        }
    }

    // A session whose chart is open is brought forward, not charted twice; the same
    // title on another session, or other filtered samples of it, are other charts.
    void openingAChartedSessionAgainBringsItsTabForward()
    {
        WindowRig rig;
        // Every session here has the title "News"; only the report ID and filter condition differ,
        // which are what decide whether a chart is already open.
        const auto session = [](const char *reportId, const QString &sFilter = {}) {
            TLoadedSession loaded = sessionOf(QStringLiteral("News"), 10);
            loaded.rSessionInfo.sReportID = QString::fromLatin1(reportId);
            loaded.rDataFilter.sCondition = sFilter;
            return loaded;
        };
        TChartTab *monday = rig.tabs().AddChart(session("monday"));
        TChartTab *tuesday = rig.tabs().AddChart(session("tuesday"));
        QVERIFY(monday != tuesday);
        // Adding an open session again returns its existing tab and makes it current instead of
        // adding a third tab.
        QCOMPARE(rig.tabs().AddChart(session("monday")), monday);
        QCOMPARE(rig.pages().currentWidget(), monday);
        QCOMPARE(rig.tabs().chartTabs().size(), 2);
        QVERIFY(rig.parts.window.isEnabled());
        // The same report under another filter condition counts as another chart.
        TChartTab *filtered = rig.tabs().AddChart(session("monday", QStringLiteral("lPeak > ?")));
        QVERIFY(filtered != monday);
        QCOMPARE(rig.tabs().chartTabs().size(), 3);
    }

    void timecodeControlOnlyOnTheLoggingPage()
    {
        WindowRig rig;
        QAction *item = rig.parts.menus.mnuTCControl;
        // Shown when the settings offer timecode control; a hidden item is never enabled.
        item->setVisible(true);
        // Adding a chart switches to it, and a chart page disables the item. The database page
        // (index 1) disables it too; only the logging page (index 0) enables it.
        rig.tabs().AddChart(sessionOf(QStringLiteral("Chart"), 3));
        QVERIFY(!item->isEnabled());
        rig.pages().setCurrentIndex(1);
        QVERIFY(!item->isEnabled());
        rig.pages().setCurrentIndex(0);
        QVERIFY(item->isEnabled());
    }

    void exportMenuNamesItsTab()
    {
        // Two charts are opened so the check shows the request names the current tab, not the
        // newest one.
        WindowRig rig;
        TChartTab *first = rig.tabs().AddChart(sessionOf(QStringLiteral("First"), 3));
        rig.tabs().AddChart(sessionOf(QStringLiteral("Second"), 3));
        QSignalSpy chosen(&rig.tabs(), &TChartTabs::chartExportRequested);
        rig.pages().setCurrentWidget(first);
        QMenu *menu = rig.parts.menus.popExportChart;
        // The export button opens the shared export menu; it is hidden before one of its three
        // actions is triggered, so no popup stays open.
        first->btnChartExport()->click();
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 3);
        menu->hide();
        rig.parts.menus.popExportToPDFFullPage->trigger();
        QCOMPARE(chosen.size(), 1);
        // The signal's first argument is the tab whose export button was clicked and its second is
        // the chosen export kind.
        QCOMPARE(chosen.at(0).at(0).value<TChartTab *>(), first);
        QCOMPARE(chosen.at(0).at(1).value<TChartExport>(), TChartExport::PDFFullPage);
    }

    void sessionWithoutData()
    {
        WindowRig rig;
        // A session without samples still gets a tab that becomes current. The one message shown
        // is the "no valid data" text in language 0.
        TChartTab *tab = rig.tabs().AddChart(sessionOf(QStringLiteral("Empty"), 0));
        QVERIFY(tab);
        QCOMPARE(rig.pages().currentWidget(), tab);
        QVERIFY(tab->btnChartExport()->isVisible());
        for (int i = 0; i < tab->chart()->graphCount(); ++i)
            QCOMPARE(tab->chart()->graph(i)->data()->size(), 0);
        QCOMPARE(rig.messages, QStringList{Catalogue::Text(Catalogue::SessionHasNoValidData, 0)});
        // The session info texts keep the title at index 1 even with no data, while the statistics
        // text there stays empty.
        QCOMPARE(tab->sessionTexts().sessionInfo.at(1).sValue, QStringLiteral("Empty"));
        QVERIFY(tab->sessionTexts().statistics.at(1).sValue.isEmpty());
        QVERIFY(rig.parts.window.isEnabled());
        QVERIFY(!rig.parts.waitIndicator->isVisible());
        // Drawing and reading out an empty chart is harmless.
        tab->chart()->replot();
        QTest::mouseMove(tab->chart(), tab->chart()->axisRect()->rect().center());
        // Moving the mouse over an empty chart selects no sample: the read-out reports -1.
        QCOMPARE(tab->chart()->navigator().readOutSample(), -1);
    }

    void chartKeepsItsOwnSession()
    {
        WindowRig rig;
        TChartTab *first = rig.tabs().AddChart(sessionOf(QStringLiteral("Morning"), 40));
        // A copy of the first tab's texts is taken before the language changes.
        const TSessionTexts texts = first->sessionTexts();
        // The language and the scale mode of the second session differ, so any texts built again
        // after they change would no longer match.
        rig.parts.settings.iLNG = 1;
        rig.tabs().AddChart(sessionOf(QStringLiteral("Evening"), 10, 1));
        // The first tab's texts, session and sample count are those it was opened with: the
        // language change and the later tab leave them as they were.
        QCOMPARE(first->sessionTexts(), texts);
        QCOMPARE(first->sessionTexts().sessionInfo.at(1).sValue, QStringLiteral("Morning"));
        QCOMPARE(first->session().rSessionInfo.sShowTitle, QStringLiteral("Morning"));
        QCOMPARE(first->session().samples.size(), 40);
        QCOMPARE(first->chart()->sampleCount(), 40);
        QVERIFY(!first->sessionTexts().statistics.at(1).sValue.isEmpty());
    }

    void zoomPanAndReset()
    {
        ChartRig rig(sessionOf(QStringLiteral("Long"), 1000));
        TSessionChart &chart = rig.chart;
        TChartNavigator &navigator = chart.navigator();
        // 1000 samples start as the whole range 0 to 999, not zoomed.
        QCOMPARE(chart.xAxis->range(), QCPRange(0.0, 999.0));
        QVERIFY(!navigator.isZoomed());

        // The wheel zooms around the mouse: the sample under it stays put.
        const QPoint at = pointOf(chart, 250.0);
        // Three notches forward zoom in around the mouse; sample 250 is still under the same pixel
        // after rounding.
        wheel(chart, at, 3);
        QVERIFY(chart.xAxis->range().size() < 999.0);
        QCOMPARE(qRound(chart.xAxis->pixelToCoord(at.x())), 250);
        QVERIFY(navigator.isZoomed());
        QVERIFY(navigator.btnResetZoom()->isVisible());

        // Dragging to the right shows earlier samples, never before the first.
        const double size = chart.xAxis->range().size();
        const double lower = chart.xAxis->range().lower;
        // Dragging 100 pixels to the right moves the view to earlier samples without changing its
        // width.
        drag(chart, at, at + QPoint(100, 0));
        QVERIFY(chart.xAxis->range().lower < lower);
        QCOMPARE(chart.xAxis->range().size(), size);
        // An 800-pixel drag would pass the first sample, so the view stops with its lower bound at
        // 0, still the same width.
        drag(chart, at, at + QPoint(800, 0));
        QCOMPARE(chart.xAxis->range().lower, 0.0);
        QCOMPARE(chart.xAxis->range().size(), size);

        // However far it zooms in, a few samples stay in view, each with its timecode.
        wheel(chart, at, 60);
        QCOMPARE(chart.xAxis->range().size(), TChartNavigator::kMinimumSamplesShown);
        chart.replot();
        const QVector<double> ticks = chart.xAxis->tickVector();
        // At that width there is a tick for every sample, one key apart, and each label is that
        // sample's timecode.
        QVERIFY(ticks.size() >= int(TChartNavigator::kMinimumSamplesShown));
        for (int i = 1; i < ticks.size(); ++i)
            QCOMPARE(ticks.at(i) - ticks.at(i - 1), 1.0);
        QCOMPARE(chart.xAxis->tickVectorLabels().first(), timeCodeOf(int(ticks.first())));

        // Zooming out stops at the whole session; a double click returns there too.
        wheel(chart, at, -200);
        QCOMPARE(chart.xAxis->range(), QCPRange(0.0, 999.0));
        QVERIFY(!navigator.isZoomed());
        wheel(chart, at, 4);
        // A double click at the same spot returns to the whole session and hides the reset button.
        // The button itself does the same.
        QTest::mouseDClick(&chart, Qt::LeftButton, {}, at);
        QCOMPARE(chart.xAxis->range(), QCPRange(0.0, 999.0));
        QVERIFY(!navigator.btnResetZoom()->isVisible());
        wheel(chart, at, 4);
        navigator.btnResetZoom()->click();
        QCOMPARE(chart.xAxis->range(), QCPRange(0.0, 999.0));
    }

    void labelsFitTheAxis()
    {
        // A day of samples: labels never crowd, whatever the width.
        ChartRig rig(sessionOf(QStringLiteral("Day"), 86400), QSize(800, 500));
        const QVector<double> ticks = rig.chart.xAxis->tickVector();
        const QFontMetrics metrics(rig.chart.xAxis->tickLabelFont());
        QVERIFY(ticks.size() > 5);
        // Neighbouring ticks must be at least one line height apart, the room a turned timecode
        // takes along the axis.
        const double pixelsPerTick = rig.chart.xAxis->coordToPixel(ticks.at(1))
                                     - rig.chart.xAxis->coordToPixel(ticks.at(0));
        QVERIFY2(pixelsPerTick >= metrics.height(), qPrintable(QString::number(pixelsPerTick)));
        // Ticks fall on sample indices, so the label of tick 1 is that sample's own timecode.
        QCOMPARE(rig.chart.xAxis->tickVectorLabels().at(1), timeCodeOf(int(ticks.at(1))));
    }

    // clang-format off
    void aWholeDayKeepsItsExtremes_data()
    {
        // The level of the one odd sample, and whether the picture comes from the on-screen widget
        // (grab) or from a fresh rendering (toPixmap).
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("onScreen");
        QTest::newRow("one short peak, picture") << -1.0 << false;
        QTest::newRow("one short dip, picture") << -39.0 << false;
        // On screen the curves fill their pixel columns straight into the chart's buffer.
        QTest::newRow("one short peak, screen") << -1.0 << true;
        QTest::newRow("one short dip, screen") << -39.0 << true;
    }
    // clang-format on

    void aWholeDayKeepsItsExtremes()
    {
        // One second out of line in a day of quiet samples must still reach the screen:
        // each pixel column stands for its lowest as well as its highest sample.
        QFETCH(double, level);
        // All samples have a peak of -30 except sample 50001, which has the row's level. At about
        // a hundred samples per pixel column, that one sample shares its column with many quiet
        // ones.
        QFETCH(bool, onScreen);
        TLoadedSession session;
        for (int i = 0; i < 86400; ++i)
            session.samples.append(timeCodeOf(i), i == 50001 ? level : -30.0, -40.0, -50.0, -45.0, 0);
        ChartRig rig(session, QSize(800, 400));
        // The right axis is fixed at -40 to 0. Turning both loudness series off moves the peak
        // onto the left axis with this range, so both -1 and -39 lie inside it.
        rig.options.bRightAxisAutoScale = false;
        rig.options.fRightAxisMin = -40.0;
        rig.options.fRightAxisMax = 0.0;
        rig.clickLegend(ChartLegend::Integrating);
        rig.clickLegend(ChartLegend::ShortTermMax);
        rig.chart.replot();
        const QImage image = (onScreen ? rig.chart.grab() : rig.chart.toPixmap()).toImage();
        const QRect area = rig.chart.axisRect()->rect();
        const QColor peak = rig.chart.graph(ChartLegend::Peak)->pen().color();
        // The pixel row of the curve farthest from the quiet level, towards the lone sample.
        const bool bUp = level > -30.0;
        // A row counts as holding the curve only if some pixel in it has exactly the peak pen's
        // colour.
        const auto rowHasCurve = [&](int y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixelColor(x, y) == peak)
                    return true;
            }
            return false;
        };
        int extreme = -1;
        // Rows are scanned from the top edge down for a peak and from the bottom edge up for a
        // dip, so the first hit is the row farthest out towards the lone sample.
        for (int i = 0; i <= area.height() && extreme < 0; ++i) {
            const int y = bUp ? area.top() + i : area.bottom() - i;
            if (rowHasCurve(y))
                extreme = y;
        }
        QVERIFY(extreme >= 0);
        // That row is turned back into a level on the left axis and must be within half a decibel
        // of the odd sample's level.
        const double reached = rig.chart.yAxis->pixelToCoord(extreme);
        QVERIFY2(qAbs(reached - level) < 0.5, qPrintable(QString::number(reached)));
    }

    // clang-format off
    void legendEntriesFollowTheirTexts_data()
    {
        // The language given to both charts, and a legend point size to set on both (0 leaves the
        // font as it is).
        QTest::addColumn<int>("iLNG");
        QTest::addColumn<int>("iPointSize");
        QTest::newRow("language switched") << 1 << 0;
        QTest::newRow("legend font changed") << 0 << 14;
    }
    // clang-format on

    void legendEntriesFollowTheirTexts()
    {
        // An entry measured for one replot must be measured again once its name or font
        // changes: the legend is laid out as a chart made with them from the start.
        QFETCH(int, iLNG);
        QFETCH(int, iPointSize);
        TChartOptions options;
        // changed starts in language 0 and is switched later; fresh has the target language from
        // its first layout.
        TLiveChart changed(options, [] { return 0; });
        TLiveChart fresh(options, [iLNG] { return iLNG; });
        for (TLiveChart *chart : {&changed, &fresh}) {
            chart->resize(900, 300);
            chart->show();
            QVERIFY(QTest::qWaitForWindowExposed(chart));
            // Each chart is set up with its own language before axes and legend are shown, so
            // changed's legend is laid out once with the language-0 names.
            chart->RefreshSettings(0, chart == &fresh ? iLNG : 0);
            chart->ShowAxesAndLegend();
        }
        // Only changed is switched, after its legend was already laid out.
        changed.RefreshSettings(0, iLNG);
        for (TLiveChart *chart : {&changed, &fresh}) {
            // The same font change is made on both charts before they are replotted, so any
            // difference left can only come from how changed's entries were first measured.
            if (iPointSize > 0) {
                QFont font = chart->legend->font();
                font.setPointSize(iPointSize);
                chart->legend->setFont(font);
            }
            chart->replot();
        }
        for (int i = 0; i < 3; ++i) {
            const QCPAbstractLegendItem *entry = changed.legend->itemWithPlottable(changed.graph(i));
            QCOMPARE(changed.graph(i)->name(), fresh.graph(i)->name());
            // Each entry must be wider than the advance of its name in its own font, so the text
            // is not clipped.
            QVERIFY2(entry->rect().width() > QFontMetrics(entry->font()).horizontalAdvance(changed.graph(i)->name()),
                     qPrintable(changed.graph(i)->name()));
            // Each of changed's entry rects must match fresh's exactly, which would fail if
            // changed kept the sizes measured for its old names or font.
            QCOMPARE(entry->rect(), fresh.legend->itemWithPlottable(fresh.graph(i))->rect());
        }
    }

    void readOutFollowsTheMouse()
    {
        // ShortTerm Max is turned off, so the read-out lists only the timecode, the peak and the
        // integrating level.
        ChartRig rig(sessionOf(QStringLiteral("Read"), 100, 1));
        TSessionChart &chart = rig.chart;
        rig.clickLegend(ChartLegend::ShortTermMax);
        QTest::mouseMove(&chart, pointOf(chart, 42.0));
        // The mouse at sample 42's pixel selects sample 42.
        QCOMPARE(chart.navigator().readOutSample(), 42);
        const QList<TReadOutLine> lines = chart.navigator().readOut().lines();
        QStringList texts;
        for (const TReadOutLine &line : lines)
            texts << line.sText;
        // Sample 42 is rebuilt with sessionOf, whose levels depend only on the index: its peak is
        // -10 - 42 % 7 = -10, shown as "Peak Level: -10.0 dBFS".
        const TSessionSample &sample = sessionOf(QString(), 100).samples.at(42);
        QCOMPARE(texts,
                 (QStringList{timeCodeOf(42), QStringLiteral("Peak Level: %1.0 dBFS").arg(sample.fInstantaneousPeak),
                              QStringLiteral("Integrating: %1.0 LUFS").arg(sample.fLoudnessInt)}));
        // Outside the curves it goes away.
        QTest::mouseMove(&chart, QPoint(2, 2));
        QCOMPARE(chart.navigator().readOutSample(), -1);
    }

    // Zooming from the keyboard moves the samples under a mouse that stands still: the
    // box shows the one now under it.
    void readOutFollowsAZoom()
    {
        ChartRig rig(sessionOf(QStringLiteral("Read"), 100, 1));
        TSessionChart &chart = rig.chart;
        // The mouse stays at sample 20's pixel for the rest of the test.
        const QPoint mouse = pointOf(chart, 20.0);
        QTest::mouseMove(&chart, mouse);
        QCOMPARE(chart.navigator().readOutSample(), 20);
        chart.setFocus();
        // With the view going from 0 to 99 to two thirds around the middle, 16.5 to 82.5, the
        // pixel that showed sample 20 now falls on about sample 30.
        QTest::keyClick(&chart, Qt::Key_Plus);
        QVERIFY(chart.navigator().isZoomed());
        // The sample now under the unmoved mouse is worked out from its pixel and rounded;
        // read-out sample and first line must follow it without any mouse event.
        const int under = int(std::lround(chart.xAxis->pixelToCoord(mouse.x())));
        QVERIFY(under != 20);
        QCOMPARE(chart.navigator().readOutSample(), under);
        QCOMPARE(chart.navigator().readOut().lines().value(0).sText, timeCodeOf(under));
    }

    void liveChartStopsFollowingWhileZoomed()
    {
        TChartOptions options;
        TLiveChart chart(options, [] { return 0; });
        chart.resize(900, 400);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.RefreshSettings(0, 0);
        chart.ShowAxesAndLegend();
        const auto add = [&chart](int count) {
            for (int i = 0; i < count; ++i) {
                TLoudnessData data;
                // Each sample's timecode follows from the chart's sample count, so the timecodes
                // keep running across calls.
                data.sTimeCode = timeCodeOf(chart.sampleCount());
                data.nInstantaneousPeak = -5.0;
                data.nLoudnessIntegrating = -23.0;
                // The ShortTerm Max level cycles through -20 to -23 while integrating stays at
                // -23, so the loudness curves span -23 to -20; the peak at -5 is on the right
                // axis.
                data.nLoudnessHi = -20.0 - i % 4;
                chart.AddSample(data);
            }
        };
        add(200);
        // While not zoomed, the live chart's view follows the samples: 200 samples show keys 0 to
        // 199.
        QCOMPARE(chart.xAxis->range(), QCPRange(0.0, 199.0));
        chart.replot();
        wheel(chart, pointOf(chart, 100.0), 3);
        const QCPRange zoomed = chart.xAxis->range();
        add(50);
        // While zoomed, new samples leave the view where it was.
        QCOMPARE(chart.xAxis->range(), zoomed);
        chart.navigator().ShowWhole();
        // ShowWhole brings back the whole range, 0 to 249, and with it the following: one more
        // sample widens it to 0 to 250.
        QCOMPARE(chart.xAxis->range(), QCPRange(0.0, 249.0));
        add(1);
        QCOMPARE(chart.xAxis->range(), QCPRange(0.0, 250.0));
        // The left axis follows the curves' extent: -23 to -20, with room at both ends.
        QVERIFY(chart.yAxis->range().lower < -23.0 && chart.yAxis->range().upper > -20.0);
        // The margins stay small: under one decibel in all beyond the 3 dB the curves span.
        QVERIFY(chart.yAxis->range().size() < 4.0);
    }
};

// QTEST_MAIN creates the application the widgets need and runs each private slot, once per data
// row where the slot has a _data function.
QTEST_MAIN(TestChartTabs)
#include "tst_charttabs.moc"

/*
 * Checks window placement against a desktop frame of kFrame margins. Fit moves and resizes a
 * remembered window rectangle so that its frame lies in a screen's available area. FirstStart
 * chooses a size and a centred place for the first run. Each data table gives inputs and the exact
 * expected client rectangle. The test functions compare those rectangles and check that the framed
 * result stays inside the area.
 */
#include "ui/mainwindow/WindowPlacement.h"

#include <QTest>

using namespace WindowPlacement;

namespace {

// A title bar and borders, as a desktop draws them.
constexpr QMargins kFrame{5, 28, 5, 5};

// Gives the outer rectangle the desktop occupies. For example, (100, 80, 1000 x 600) becomes (95,
// 52, 1010 x 633).
QRect framed(const QRect &window)
{
    return window.marginsAdded(kFrame);
}

} // namespace

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void keptPlaceFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");

        const QRect laptop(0, 0, 1366, 728);
        // A second monitor right of the first, its panel at the top.
        const QRect secondMonitor(1920, 32, 1366, 736);
        // clang-format off
        QTest::newRow("fits: kept as it is")       << QRect(100, 80, 1000, 600)  << laptop        << QRect(100, 80, 1000, 600);
        // Shrunk until the frame fills the laptop area exactly: 1356 + 5 + 5 = 1366 and 695 + 28 +
        // 5 = 728. It is placed at (5, 28) so the frame starts at the area's origin.
        QTest::newRow("from a larger screen")      << QRect(5, 5, 1590, 940)     << laptop        << QRect(5, 28, 1356, 695);
        // Moved but not shrunk. The frame's right edge, 561 + 800 + 5 = 1366, and its bottom edge,
        // 123 + 600 + 5 = 728, touch the area's edges.
        QTest::newRow("hangs off right and below") << QRect(900, 500, 800, 600)  << laptop        << QRect(561, 123, 800, 600);
        QTest::newRow("title bar above the top")   << QRect(200, -100, 900, 600) << laptop        << QRect(200, 28, 900, 600);
        QTest::newRow("left of the screen")        << QRect(-400, 100, 900, 600) << laptop        << QRect(5, 100, 900, 600);
        // Fitted within the second monitor's own area: x 1925 = 1920 + 5, y 60 = 32 + 28, and 703
        // + 33 = 736 fills its height.
        QTest::newRow("on the second monitor")     << QRect(1900, 0, 1590, 940)  << secondMonitor << QRect(1925, 60, 1356, 703);
        // The row expects the window to grow to 760 x 520 while its top-left corner stays put.
        QTest::newRow("smaller than the smallest") << QRect(50, 50, 300, 200)    << laptop        << QRect(50, 50, 760, 520);
        // The smallest window is larger than this area: its title bar stays on screen.
        QTest::newRow("screen too small")          << QRect(0, 0, 800, 600)      << QRect(0, 0, 640, 480) << QRect(5, 28, 760, 520);
        // clang-format on
    }

    void keptPlaceFitsTheScreen()
    {
        QFETCH(QRect, kept);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        const QRect placed = Fit(kept, available, kFrame);
        QCOMPARE(placed, expected);
        // Containment is checked only when the area is wide enough for the minimum size plus both
        // side borders. The 640-wide row skips the check.
        if (available.width() >= kMinimumSize.width() + kFrame.left() + kFrame.right())
            QVERIFY(available.contains(framed(placed)));
    }

    void firstStartSuitsTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");

        // clang-format off
        QTest::newRow("large screen")      << QRect(0, 0, 1920, 1050)   << kFirstStartSize;
        // The height 708 + 28 + 5 = 741 fills the area below the panel.
        QTest::newRow("1366 x 768 laptop") << QRect(0, 27, 1366, 741)   << QSize(1280, 708);
        // The frame fills the whole area here: 790 + 10 = 800 and 567 + 33 = 600.
        QTest::newRow("800 x 600")         << QRect(0, 0, 800, 600)     << QSize(790, 567);
        QTest::newRow("second monitor")    << QRect(1920, 0, 1600, 1000) << kFirstStartSize;
        // clang-format on
    }

    void firstStartSuitsTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        const QRect placed = FirstStart(available, kFrame);
        QCOMPARE(placed.size(), size);
        // The checks use the framed rectangle, because the frame, not the client area, has to fit
        // and be centred.
        const QRect frame = framed(placed);
        QVERIFY(available.contains(frame));
        // Centred, to the pixel that halving leaves over.
        QVERIFY(qAbs(frame.center().x() - available.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - available.center().y()) <= 1);
    }
};

QTEST_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"

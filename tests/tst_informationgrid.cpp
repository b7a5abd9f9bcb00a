/*
 * Checks InformationGrid, a table of labels and values whose kind fixes its row and column counts.
 * Most checks go through cellLook, which turns several inputs into boldness, colours, alignment
 * and shown text: the cell's text, its row's catalogue label entry, any logging status set on the
 * cell, the grid kind and the colour options. Data-driven tests build one grid for each QTest row
 * and compare that look. The other tests show a grid on screen and measure its column widths,
 * shortened texts and editors, or scan the pixels of a viewport grab. setCell, setLabel and
 * cellLook take column then row, while model indexes from cells() take row then column.
 */
#include "instrument/InstrumentInfoRows.h"
#include "settings/ColorMath.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/widgets/InformationGrid.h"

#include <QImage>
#include <QTest>

using Catalogue::Text;
using ColorMath::Border;
using ColorMath::Tint;

// Registering these types lets QTest::addColumn and QFETCH carry colours and grid kinds through
// the data tables below.
Q_DECLARE_METATYPE(TColor)
Q_DECLARE_METATYPE(TInfoGridKind)

namespace {

// Expected text colour for the connecting and paused statuses, compared by raw value like the
// named colours.
constexpr TColor kOrange{0x4080FF};

} // namespace

class TestInformationGrid : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void statusColourFollowsTheStatus_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<TColor>("colour");

        const TTimecodeControl tc;
        // Each row's shown text comes from LoggingStatusText itself, so these rows tie the colour
        // to the status and not to a particular wording.
        const auto row = [&tc](const char *name, int language, TLoggingStatus status, TColor colour) {
            QTest::newRow(name) << language << int(status) << LoggingStatusText(status, tc, language) << colour;
        };
        row("connecting", 0, lsConnecting, kOrange);
        row("ready", 0, lsReady, Colors::clNavy);
        row("logging", 0, lsLogging, Colors::clGreen);
        row("disconnected", 0, lsDisconnected, Colors::clRed);
        row("logging started", 0, lsLoggingStarted, Colors::clGreen);
        row("paused", 0, lsPaused, kOrange);
        row("paused and waiting", 0, lsPausedWaiting, kOrange);
        row("autostart waiting", 0, lsWaitingForStart, Colors::clGreen);
        row("Danish ready", 1, lsReady, Colors::clNavy);
        row("Danish logging started", 1, lsLoggingStarted, Colors::clGreen);
        row("Danish paused", 1, lsPaused, kOrange);
        row("Danish autostart waiting", 1, lsWaitingForStart, Colors::clGreen);
        // The text is what the operator reads; the colour is the status's alone.
        QTest::newRow("ready, shown in the other language") << 1 << int(lsReady) << Text(27, 0) << Colors::clNavy;
        QTest::newRow("ready, whose text reads as another status")
            << 0 << int(lsReady) << Text(26, 0) << Colors::clNavy;
        // Status -1 makes the test skip setCellStatus, so the cell holds only a known text and
        // still stays black.
        QTest::newRow("a known text without a status") << 0 << -1 << Text(26, 0) << Colors::clBlack;
    }
    // clang-format on
    void statusColourFollowsTheStatus()
    {
        QFETCH(int, language);
        QFETCH(int, status);
        QFETCH(QString, shown);
        QFETCH(TColor, colour);

        InformationGrid grid(TInfoGridKind::InstrumentInfo);
        // setLabel writes the entry's text in the given language into column 0 of that row, and
        // the value then goes into column 1.
        grid.setLabel(kInstrumentStatusRow, Catalogue::StatusLabel, language);
        grid.setCell(1, kInstrumentStatusRow, shown);
        // A negative status leaves the cell without a status, as the last data row needs.
        if (status >= 0)
            grid.setCellStatus(1, kInstrumentStatusRow, TLoggingStatus(status));

        const TInfoCellLook look = grid.cellLook(1, kInstrumentStatusRow);
        // The status cell is bold and shows its text unchanged in every row, and only the raw
        // colour value is compared.
        QVERIFY(look.bBold);
        QCOMPARE(look.sText, shown);
        QCOMPARE(look.clText.value, colour.value);
    }

    void statusRowKeepsItsStatusWhileWaitingForTheStop()
    {
        // The stop-waiting text goes to the stop row; the status row keeps what it told.
        QVERIFY(!ShownLoggingStatus(lsWaitingForStop));
        QCOMPARE(ShownLoggingStatus(lsLogging), std::optional<TLoggingStatus>(lsLogging));
        // An unknown code reads, and is coloured, as disconnected.
        QCOMPARE(ShownLoggingStatus(42), std::optional<TLoggingStatus>(lsDisconnected));
        QCOMPARE(LoggingStatusText(42, {}, 0), Text(26, 0));

        InformationGrid grid(TInfoGridKind::InstrumentInfo);
        // The status is set before the text, and a language-1 text that need not match lsLogging
        // still leaves the colour green.
        grid.setCellStatus(1, kInstrumentStatusRow, lsLogging);
        grid.setCell(1, kInstrumentStatusRow, Text(25, 1));
        QCOMPARE(grid.cellLook(1, kInstrumentStatusRow).clText.value, Colors::clGreen.value);
        // Clearing rows 1 to the last row of the value column also drops the stored status, so the
        // status row falls back to black.
        grid.clearColumn(1, 1, grid.rowCount() - 1);
        QCOMPARE(grid.cellLook(1, kInstrumentStatusRow).clText.value, Colors::clBlack.value);
    }

    // clang-format off
    void specialRows_data()
    {
        QTest::addColumn<TInfoGridKind>("kind");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<TColor>("text");
        QTest::addColumn<TColor>("fill");

        const auto instrument = TInfoGridKind::InstrumentInfo;
        const TColor white = Colors::clWhite;
        // Wraps QTest::newRow so that each row below reads as one chained line.
        const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

        // Row 5 of the instrument grid has no label here, yet its timecode text from catalogue
        // entry 196 is drawn bold red on white.
        row("stop row") << instrument << 0 << 5 << -1 << Catalogue::Format(196, 0, {"11:00:00:00"}) << true
                        << Colors::clRed << white;
        // A labelled instrument row with a plain value keeps the plain look.
        row("other instrument rows") << instrument << 0 << 3 << 33 << "COM3" << false << Colors::clBlack << white;

        const auto live = TInfoGridKind::LoudnessData;
        // In the live grid, a nonzero value under label entry 77 or 78 is bold red on a red tint,
        // while a zero count stays plain black on white.
        row("peak channel") << live << 0 << 5 << 77 << "2" << true << Colors::clRed << Tint(Colors::clRed);
        row("peak count, Danish") << live << 1 << 6 << 78 << "17" << true << Colors::clRed << Tint(Colors::clRed);
        row("no peak") << live << 0 << 6 << 78 << "0" << false << Colors::clBlack << white;
        row("peak level is no peak row") << live << 0 << 4 << 57 << "-1.0" << false << Colors::clBlack << white;
        // The same value in row 6 with no label stays plain, so the look follows the label entry
        // and not the row number.
        row("an unlabelled row") << live << 0 << 6 << -1 << "17" << false << Colors::clBlack << white;

        const auto stats = TInfoGridKind::DBLoudnessMax;
        // In the statistics grid entry 78 is still special, but entry 77 is not, as the next row
        // shows.
        row("statistics peak count") << stats << 0 << 2 << 78 << "4" << true << Colors::clRed << Tint(Colors::clRed);
        row("peak count row of the live grid only") << stats << 0 << 2 << 77 << "4" << false << Colors::clBlack
                                                    << white;
        // Entry 76 is compared with the rMax limit of -23.0: -22.5 lies above it and turns red,
        // while -24.0 lies below it and stays plain.
        row("integrating above the maximum") << stats << 0 << 3 << 76 << "-22.5 LUFS" << true << Colors::clRed
                                             << Tint(Colors::clRed);
        row("integrating below the maximum") << stats << 0 << 3 << 76 << "-24.0 LUFS" << false << Colors::clBlack
                                             << white;
        // A value ending in LU instead of LUFS is still compared: -20.0 is above -23.0 and turns
        // red.
        row("Danish integrating") << stats << 1 << 3 << 76 << "-20.0 LU" << true << Colors::clRed
                                  << Tint(Colors::clRed);
    }
    // clang-format on
    void specialRows()
    {
        QFETCH(TInfoGridKind, kind);
        QFETCH(int, language);
        QFETCH(int, row);
        QFETCH(int, label);
        QFETCH(QString, value);
        QFETCH(bool, bold);
        QFETCH(TColor, text);
        QFETCH(TColor, fill);

        InformationGrid grid(kind);
        TTableColorOptions integrating;
        // The maximum check is switched on with a limit of -23.0 and red as its colour. In these
        // data, only rows under entry 76 in the statistics grid react to it.
        integrating.rMax = {true, -23.0, Colors::clRed};
        grid.setIntColorOptions(integrating);
        // A label of -1 leaves the row unlabelled.
        if (label >= 0)
            grid.setLabel(row, label, language);
        grid.setCell(1, row, value);

        const TInfoCellLook look = grid.cellLook(1, row);
        QCOMPARE(look.bBold, bold);
        QCOMPARE(look.clText.value, text.value);
        QCOMPARE(look.clFill.value, fill.value);
        // All these value cells share horizontal alignment 0, whether special or not.
        QCOMPARE(look.iHAlign, 0);
    }

    void rowsAreKnownByTheirLabelEntryInEveryLanguage()
    {
        InformationGrid grid(TInfoGridKind::LoudnessData);
        // After this call the label cell holds entry 78's language-1 text, as the next check reads
        // back.
        grid.setLabel(5, Catalogue::PeakCountLabel, 1);
        grid.setCell(1, 5, "3");
        QCOMPARE(grid.cell(0, 5), Text(78, 1));
        QVERIFY(grid.cellLook(1, 5).bBold);
        // A label rewritten as the same text (the browser does) keeps the row's kind;
        // a text that reads like a special label makes no row special.
        grid.setCell(0, 5, Text(78, 1));
        QVERIFY(grid.cellLook(1, 5).bBold);
        grid.setCell(0, 6, Text(78, 0));
        grid.setCell(1, 6, "3");
        QVERIFY(!grid.cellLook(1, 6).bBold);
        // Relabelling the row with a plain entry ends its special look.
        grid.setLabel(5, Catalogue::PeakLevelLabel, 0);
        QVERIFY(!grid.cellLook(1, 5).bBold);
    }

    void plainLookOfTitleLabelsAndValues()
    {
        InformationGrid grid(TInfoGridKind::DBSessionInfo);
        // The title lands in row 0 of the value column.
        grid.setTitle("Session Information");
        grid.setCell(0, 7, "Notes.:");
        QCOMPARE(grid.cell(1, 0), QString("Session Information"));

        const TInfoCellLook title = grid.cellLook(1, 0);
        // The title cell is flagged as a title, takes horizontal code 1 and gets a gray tint,
        // while the label column takes code 2 and a gray border.
        QVERIFY(title.bTitle);
        QCOMPARE(title.iHAlign, 1);
        QCOMPARE(title.clFill.value, Tint(Colors::clGray).value);

        const TInfoCellLook label = grid.cellLook(0, 3);
        QCOMPARE(label.iHAlign, 2);
        QCOMPARE(label.clBorder.value, Border(Colors::clGray).value);

        // A value cell of a read-only grid has a plain silver border.
        QCOMPARE(grid.cellLook(1, 3).clBorder.value, Colors::clSilver.value);
        // Row 7, labelled "Notes.:", gives both of its cells vertical code 0, while row 6 uses 1.
        QCOMPARE(grid.cellLook(1, 7).iVAlign, 0);
        QCOMPARE(grid.cellLook(0, 7).iVAlign, 0);
        QCOMPARE(grid.cellLook(1, 6).iVAlign, 1);

        grid.setEditable(true);
        // Once the grid is editable, a value border is silver blended half and half with lime.
        const TColor editBorder = ColorMath::CalcOpacity(Colors::clSilver, Colors::clLime, 0.5);
        QCOMPARE(grid.cellLook(1, 3).clBorder.value, editBorder.value);
        // The third argument of cellLook picks the fill: true gives a navy tint and false gives
        // plain white.
        QCOMPARE(grid.cellLook(1, 3, true).clFill.value, Tint(Colors::clNavy).value);
        QCOMPARE(grid.cellLook(1, 3, false).clFill.value, Colors::clWhite.value);
    }

    void instrumentTypeShowsItsNameOnly()
    {
        InformationGrid grid(TInfoGridKind::DBLoudnessConfig);
        grid.setLabel(1, Catalogue::InstrumentTypeLabel, 1);
        // Under the instrument type label only the text before the first '|' is shown, so
        // "Unknown|" shows as "Unknown".
        grid.setCell(1, 1, "Meter 4|18|12345|3|1.2|7");
        QCOMPARE(grid.cellLook(1, 1).sText, QString("Meter 4"));
        grid.setCell(1, 1, "Unknown|");
        QCOMPARE(grid.cellLook(1, 1).sText, QString("Unknown"));
        // Another row keeps its whole text.
        grid.setLabel(2, Catalogue::PeakModeLabel, 1);
        grid.setCell(1, 2, "a|b");
        // The cut applies only to the instrument type row: the peak mode row shows its '|' text
        // whole.
        QCOMPARE(grid.cellLook(1, 2).sText, QString("a|b"));
    }

    // clang-format off
    void shapesAndValueColumnFillsTheWidth_data()
    {
        QTest::addColumn<TInfoGridKind>("kind");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("statistics") << TInfoGridKind::DBLoudnessMax << 3 << 12;
        QTest::newRow("session header") << TInfoGridKind::DBSessionInfo << 2 << 8;
        QTest::newRow("instrument") << TInfoGridKind::InstrumentInfo << 2 << 6;
        QTest::newRow("live values") << TInfoGridKind::LoudnessData << 2 << 11;
    }
    // clang-format on
    void shapesAndValueColumnFillsTheWidth()
    {
        QFETCH(TInfoGridKind, kind);
        QFETCH(int, columns);
        QFETCH(int, rows);

        InformationGrid grid(kind);
        QCOMPARE(grid.columnCount(), columns);
        QCOMPARE(grid.rowCount(), rows);
        // Sixteen W's force the label column to grow past the width of that text.
        grid.setCell(0, 1, QString(16, u'W'));
        // The statistics' timecodes were in a third column beyond the frame.
        grid.setCell(columns - 1, 2, QStringLiteral("10:13:43:00"));
        // At both widths the columns must add up exactly to the viewport width, and the last
        // column's cell in row 2 must lie inside the viewport without being shortened.
        for (const int width : {360, 520}) {
            grid.resize(width, 300);
            grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&grid));
            QVERIFY(grid.columnWidth(0) > grid.fontMetrics().horizontalAdvance(QString(16, u'W')));
            int total = 0;
            for (int col = 0; col < columns; ++col)
                total += grid.columnWidth(col);
            QCOMPARE(total, grid.viewport()->width());
            // The model index takes row 2 first, then the last column.
            const QRect last = grid.visualRect(grid.cells()->index(2, columns - 1));
            QVERIFY2(grid.viewport()->rect().contains(last),
                     qPrintable(QString("%1 x %2 at %3").arg(last.width()).arg(last.height()).arg(last.left())));
            // An empty string means the text at that point is drawn in full.
            QCOMPARE(grid.shortenedTextAt(last.center()), QString());
        }
    }

    // At 800 x 600 the value columns were a few characters wide and cut their texts
    // ("Long Da", "3 Secc"): a value too long for its cell ends in an ellipsis and
    // shows whole in its tooltip, and a wider grid shows it whole.
    // clang-format off
    void longValuesEndInAnEllipsis_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("fits")                 << 1 << 400 << "3 Seconds"                   << false;
        QTest::newRow("too long")             << 1 << 200 << "Sportslørdag-Eftermiddag"     << true;
        QTest::newRow("the same, wider grid") << 1 << 500 << "Sportslørdag-Eftermiddag"     << false;
        // The status is drawn bold: it needs more room than its plain text.
        QTest::newRow("bold status")          << 4 << 230 << "Autostart enabled, waiting"  << true;
    }
    // clang-format on

    void longValuesEndInAnEllipsis()
    {
        QFETCH(int, row);
        QFETCH(int, width);
        QFETCH(QString, value);
        QFETCH(bool, shortened);
        InformationGrid grid(TInfoGridKind::InstrumentInfo);
        grid.setCell(0, row, "Instrument Name.:");
        grid.setCell(1, row, value);
        // Every data row gets the waiting-for-start status, which draws the value bold and so
        // makes it need more room.
        grid.setCellStatus(1, row, lsWaitingForStart);
        grid.resize(width, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        const QRect cell = grid.visualRect(grid.cells()->index(row, 1));
        // shortenedTextAt returns the full value of a cut text and an empty string otherwise.
        QCOMPARE(grid.shortenedTextAt(cell.center()), shortened ? value : QString());
        // Labels are never shortened.
        QCOMPARE(grid.shortenedTextAt(grid.visualRect(grid.cells()->index(row, 0)).center()), QString());

        // The drawn text ends inside its cell.
        const QImage image = grid.viewport()->grab().toImage();
        // Scans from just inside the cell's left edge to the right edge of the image, skipping
        // two-pixel margins at top and bottom, to find the rightmost pixel darker than gray 160.
        int right = -1;
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 2; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160)
                    right = qMax(right, x);
        // Any dark pixel at or past two pixels before the cell's right edge would mean the text
        // ran out of its cell.
        QVERIFY2(right < cell.right() - 1, qPrintable(QString("%1 of %2").arg(right).arg(cell.right())));
    }

    void titleIsCentredOverTheWholeGrid()
    {
        InformationGrid grid(TInfoGridKind::InstrumentInfo);
        grid.setTitle("Instrument Information");
        grid.setCell(0, 1, "Port.:");
        // A 240-pixel label column in a 500-pixel grid puts the column boundary left of the grid's
        // middle.
        grid.setLabelColumnWidth(240);
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        const QImage image = grid.viewport()->grab().toImage();
        const int rowHeight = grid.rowHeight(0);
        int left = image.width(), right = -1;
        // Only row 0 is scanned, two pixels in from its top and bottom, for pixels darker than
        // gray 100.
        for (int y = 2; y < rowHeight - 2; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        QVERIFY(right > left);
        // The title crosses the column boundary and its middle is the grid's middle.
        QVERIFY(left < grid.columnWidth(0) && right > grid.columnWidth(0));
        // The midpoint of that dark span must lie within 4 pixels of the middle of the image width
        // less 4.
        QVERIFY(qAbs((left + right) / 2 - (image.width() - 4) / 2) <= 4);
    }

    void onlyValueCellsOfAnEditableGridOpenAnEditor()
    {
        InformationGrid grid(TInfoGridKind::SessionInfo);
        grid.setCell(0, 1, "Show Title.:");
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // F2 asks for an editor as the operator would.
        const auto tryEdit = [&grid](int col, int row) {
            const QModelIndex index = grid.cells()->index(row, col);
            grid.setCurrentIndex(index);
            QTest::keyClick(&grid, Qt::Key_F2);
            QWidget *editor = grid.indexWidget(index);
            if (editor)
                QTest::keyClick(editor, Qt::Key_Escape);
            return editor != nullptr;
        };
        // A grid that is not editable opens no editor. Once it is editable, only the value cell
        // opens one, while the label column and the title row refuse.
        QVERIFY(!tryEdit(1, 1));
        grid.setEditable(true);
        QVERIFY(tryEdit(1, 1));
        QVERIFY(!tryEdit(0, 1));
        QVERIFY(!tryEdit(1, 0));
    }
};

// These tests show widgets and grab their pixels, so a full widget application is needed.
QTEST_MAIN(TestInformationGrid)
#include "tst_informationgrid.moc"

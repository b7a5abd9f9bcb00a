#include "core/ColorMath.h"
#include "core/MessageCatalogue.h"
#include "ui/widgets/InformationGrid.h"

#include <QImage>
#include <QTest>

using Catalogue::Text;
using ColorMath::Border;
using ColorMath::Tint;

Q_DECLARE_METATYPE(TColor)
Q_DECLARE_METATYPE(TInfoGridKind)

namespace {

constexpr TColor kOrange{0x4080FF};

} // namespace

class TestInformationGrid : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void specialCells_data()
    {
        QTest::addColumn<TInfoGridKind>("kind");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<TColor>("text");
        QTest::addColumn<TColor>("fill");

        const auto instrument = TInfoGridKind::InstrumentInfo;
        const TColor white = Colors::clWhite;
        const QString status = Text(34, 0);
        const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

        row("connecting") << instrument << 0 << 4 << status << Text(24, 0) << true << kOrange << white;
        row("ready") << instrument << 0 << 4 << status << Text(27, 0) << true << Colors::clNavy << white;
        row("logging") << instrument << 0 << 4 << status << Text(25, 0) << true << Colors::clGreen << white;
        row("disconnected") << instrument << 0 << 4 << status << Text(26, 0) << true << Colors::clRed << white;
        row("logging started") << instrument << 0 << 4 << status << Text(28, 0) << true << Colors::clGreen << white;
        row("paused, by its first characters")
            << instrument << 0 << 4 << status << Catalogue::Format(194, 0, {"10:00:00:00"}) << true << kOrange << white;
        row("paused and waiting") << instrument << 0 << 4 << status
                                  << Catalogue::Format(195, 0, {"10:00:00:00"}) << true << kOrange << white;
        row("autostart") << instrument << 0 << 4 << status << Catalogue::Format(193, 0, {"10:00:00:00"}) << true
                         << Colors::clGreen << white;
        row("Danish ready") << instrument << 1 << 4 << status << Text(27, 1) << true << Colors::clNavy << white;
        row("Danish paused") << instrument << 1 << 4 << status << Catalogue::Format(194, 1, {"01:02:03:00"}) << true
                             << kOrange << white;
        row("English text in a Danish grid") << instrument << 1 << 4 << status << Text(27, 0) << true
                                             << Colors::clBlack << white;
        row("stop row") << instrument << 0 << 5 << "" << Catalogue::Format(196, 0, {"11:00:00:00"}) << true
                        << Colors::clRed << white;
        row("other instrument rows") << instrument << 0 << 3 << Text(33, 0) << "COM3" << false << Colors::clBlack
                                     << white;

        const auto live = TInfoGridKind::LoudnessData;
        row("peak channel") << live << 0 << 5 << Text(77, 0) << "2" << true << Colors::clRed << Tint(Colors::clRed);
        row("peak count, Danish") << live << 1 << 6 << Text(78, 1) << "17" << true << Colors::clRed
                                  << Tint(Colors::clRed);
        row("no peak") << live << 0 << 6 << Text(78, 0) << "0" << false << Colors::clBlack << white;
        row("peak level is no peak row") << live << 0 << 4 << Text(57, 0) << "-1.0" << false << Colors::clBlack
                                         << white;

        const auto stats = TInfoGridKind::DBLoudnessMax;
        row("statistics peak count") << stats << 0 << 2 << Text(78, 0) << "4" << true << Colors::clRed
                                     << Tint(Colors::clRed);
        row("peak count row of the live grid only") << stats << 0 << 2 << Text(77, 0) << "4" << false
                                                    << Colors::clBlack << white;
        row("integrating above the maximum") << stats << 0 << 3 << Text(76, 0) << "-22.5 LUFS" << true
                                             << Colors::clRed << Tint(Colors::clRed);
        row("integrating below the maximum") << stats << 0 << 3 << Text(76, 0) << "-24.0 LUFS" << false
                                             << Colors::clBlack << white;
        row("Danish integrating") << stats << 1 << 3 << Text(76, 1) << "-20.0 LU" << true << Colors::clRed
                                  << Tint(Colors::clRed);
    }
    // clang-format on
    void specialCells()
    {
        QFETCH(TInfoGridKind, kind);
        QFETCH(int, language);
        QFETCH(int, row);
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(bool, bold);
        QFETCH(TColor, text);
        QFETCH(TColor, fill);

        InformationGrid grid(kind);
        grid.setLanguage(language);
        TTableColorOptions integrating;
        integrating.rMax = {true, -23.0, Colors::clRed};
        grid.setIntColorOptions(integrating);
        grid.setCell(0, row, label);
        grid.setCell(1, row, value);

        const TInfoCellLook look = grid.cellLook(1, row);
        QCOMPARE(look.bBold, bold);
        QCOMPARE(look.clText.value, text.value);
        QCOMPARE(look.clFill.value, fill.value);
        QCOMPARE(look.iHAllign, 0);
    }

    void plainLookOfTitleLabelsAndValues()
    {
        InformationGrid grid(TInfoGridKind::DBSessionInfo);
        grid.setTitle("Session Information");
        grid.setCell(0, 7, "Notes.:");
        QCOMPARE(grid.cell(1, 0), QString("Session Information"));

        const TInfoCellLook title = grid.cellLook(1, 0);
        QVERIFY(title.bTitle);
        QCOMPARE(title.iHAllign, 1);
        QCOMPARE(title.clFill.value, Tint(Colors::clGray).value);

        const TInfoCellLook label = grid.cellLook(0, 3);
        QCOMPARE(label.iHAllign, 2);
        QCOMPARE(label.clBorder.value, Border(Colors::clGray).value);

        QCOMPARE(grid.cellLook(1, 3).clBorder.value, Colors::clSilver.value);
        QCOMPARE(grid.cellLook(1, 7).iVAllign, 0);
        QCOMPARE(grid.cellLook(0, 7).iVAllign, 0);
        QCOMPARE(grid.cellLook(1, 6).iVAllign, 1);

        grid.setEditable(true);
        const TColor editBorder = ColorMath::CalcOpacity(Colors::clSilver, Colors::clLime, 0.5);
        QCOMPARE(grid.cellLook(1, 3).clBorder.value, editBorder.value);
        QCOMPARE(grid.cellLook(1, 3, true).clFill.value, Tint(Colors::clNavy).value);
        QCOMPARE(grid.cellLook(1, 3, false).clFill.value, Colors::clWhite.value);
    }

    void instrumentTypeShowsItsNameOnly()
    {
        InformationGrid grid(TInfoGridKind::DBLoudnessConfig);
        grid.setCell(0, 1, Text(29, 0));
        grid.setCell(1, 1, "Meter 4|18|12345|3|1.2|7");
        QCOMPARE(grid.cellLook(1, 1).sText, QString("Meter 4"));
        grid.setCell(1, 1, "Unknown|");
        QCOMPARE(grid.cellLook(1, 1).sText, QString("Unknown"));
        // Another row keeps its whole text.
        grid.setCell(0, 2, Text(49, 0));
        grid.setCell(1, 2, "a|b");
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
        grid.setCell(0, 1, QString(16, u'W'));
        for (const int width : {360, 520}) {
            grid.resize(width, 300);
            grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&grid));
            QVERIFY(grid.columnWidth(0) > grid.fontMetrics().horizontalAdvance(QString(16, u'W')));
            QCOMPARE(grid.columnWidth(0) + grid.columnWidth(1), grid.viewport()->width());
        }
    }

    void titleIsCentredOverTheWholeGrid()
    {
        InformationGrid grid(TInfoGridKind::InstrumentInfo);
        grid.setTitle("Instrument Information");
        grid.setCell(0, 1, "Port.:");
        grid.setLabelColumnWidth(240);
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        const QImage image = grid.viewport()->grab().toImage();
        const int rowHeight = grid.rowHeight(0);
        int left = image.width(), right = -1;
        for (int y = 2; y < rowHeight - 2; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        QVERIFY(right > left);
        // The title crosses the column boundary and its middle is the grid's middle.
        QVERIFY(left < grid.columnWidth(0) && right > grid.columnWidth(0));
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
        QVERIFY(!tryEdit(1, 1));
        grid.setEditable(true);
        QVERIFY(tryEdit(1, 1));
        QVERIFY(!tryEdit(0, 1));
        QVERIFY(!tryEdit(1, 0));
    }
};

QTEST_MAIN(TestInformationGrid)
#include "tst_informationgrid.moc"

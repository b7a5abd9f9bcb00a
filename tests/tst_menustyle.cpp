/*
 * Checks the menu styling on real Qt menus, where MenuStyle::apply gives a menu the style from
 * MenuStyle::instance(). Under that style, item widths either grow by a fixed extra amount or
 * follow a width set with setItemWidth on the whole menu or on one action. The width tests read
 * sizeHint and actionGeometry without showing anything. The drawing tests pop the menu up at (10,
 * 10), wait until it is exposed, grab it to an image and sample pixels at points taken from
 * actionGeometry. In every case here setItemWidth is called before apply.
 */
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/mainwindow/MenuStyle.h"
#include "ui/widgets/Pictures.h"
#include "ui/widgets/StyledMenu.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

// QColor built from a QRgb ignores alpha, so grabbed pixels always compare as opaque colours; the
// point must lie inside the image.
QColor pixelAt(const QImage &image, QPoint point)
{
    return QColor(image.pixel(point));
}

} // namespace

class TestMenuStyle : public QObject
{
    Q_OBJECT

private slots:
    void itemWidths()
    {
        QMenu plain;
        QMenu styled;
        // Both menus get the same three entries, so their size hints can differ only by what the
        // style adds.
        for (QMenu *menu : {&plain, &styled}) {
            menu->addAction("Manage Instruments...");
            menu->addSeparator();
            menu->addAction("Exit");
        }
        MenuStyle::apply(&styled);
        QCOMPARE(styled.style(), static_cast<QStyle *>(MenuStyle::instance()));
        // The styled hint must be the plain hint plus exactly kExtraWidth, e.g. a plain width of
        // 150 must become 150 + kExtraWidth.
        QCOMPARE(styled.sizeHint().width(), plain.sizeHint().width() + MenuStyle::kExtraWidth);

        QMenu fixed;
        QAction *pdf = fixed.addAction("PDF");
        fixed.addAction("CSV");
        // A width set on the menu reaches its items, so PDF comes out exactly 120 rather than the
        // width of its short caption.
        MenuStyle::setItemWidth(&fixed, 120);
        MenuStyle::apply(&fixed);
        QCOMPARE(fixed.actionGeometry(pdf).width(), 120);

        StyledMenu single;
        QAction *close = single.addAction("Close");
        // Here the width is set on the single action instead of on the menu.
        MenuStyle::setItemWidth(close, 75);
        MenuStyle::apply(&single);
        QCOMPARE(single.actionGeometry(close).width(), 75);

        // An item is known by itself, not by its caption: a caption that another item
        // also has (as a translation may) does not lend that item's width.
        StyledMenu twins;
        QAction *first = twins.addAction("Close Tab");
        QAction *second = twins.addAction("Close Tab");
        MenuStyle::setItemWidth(second, 300);
        MenuStyle::apply(&twins);
        // Only the second twin carries 300, yet the first one is measured; QMenu lays out the
        // items of one column at one shared width, so the first must also be 300.
        QCOMPARE(twins.actionGeometry(first).width(), 300);
    }

    // The menus with a width of their own used to cut their captions: "Close T",
    // "Export to PDF..", the Danish clipboard entry.
    void captionsAreNeverCut_data()
    {
        // iLNG is the catalogue language index, 0 for English and 1 for Danish.
        QTest::addColumn<int>("iLNG");
        // A width of 0 means no width is set, so the style's own width is tested.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("shortcut");

        for (const int iLNG : {0, 1}) {
            const QString language = iLNG == 0 ? QStringLiteral("English ") : QStringLiteral("Danish ");
            // Each row name is prefixed with the language, and the first column is filled here;
            // the caller adds the other three.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(language + name)) << iLNG;
            };
            // clang-format off
            row("export PDF")             << 120 << int(Catalogue::ExportToPdf)          << QString();
            row("export CSV")             << 120 << int(Catalogue::ExportToCsv)          << QString();
            row("chart to PDF full page") << 200 << int(Catalogue::ExportToPdfFullPage)  << QString();
            row("chart to clipboard")     << 200 << int(Catalogue::CopyChartToClipboard) << QString();
            row("close tab")              << 75  << int(Catalogue::CloseTab)             << QStringLiteral("Ctrl+W");
            row("manage instruments")     << 0   << int(Catalogue::ManageInstruments)    << QStringLiteral("Alt+I");
            // clang-format on
        }
    }

    void captionsAreNeverCut()
    {
        QFETCH(int, iLNG);
        QFETCH(int, width);
        QFETCH(int, entry);
        QFETCH(QString, shortcut);
        const QString caption = Catalogue::Text(entry, iLNG);

        StyledMenu menu;
        QAction *action = menu.addAction(caption);
        // An empty shortcut string gives an empty key sequence, so no shortcut is drawn.
        action->setShortcut(QKeySequence(shortcut));
        if (width > 0)
            MenuStyle::setItemWidth(action, width);
        MenuStyle::apply(&menu);

        const QFontMetrics metrics(menu.font());
        // The caption starts after the image strip; the shortcut stands right-aligned
        // after it.
        int needed = 32 + metrics.horizontalAdvance(caption);
        // Worked example: a caption 80 wide and a shortcut 40 wide need 32 + 80 + 40 + 3 = 155, so
        // the item must be at least 156 wide, because the check is strictly greater.
        if (!shortcut.isEmpty())
            needed += metrics.horizontalAdvance(action->shortcut().toString(QKeySequence::NativeText)) + 3;
        QVERIFY2(menu.actionGeometry(action).width() > needed,
                 qPrintable(QStringLiteral("%1 wide, needs %2").arg(menu.actionGeometry(action).width()).arg(needed)));
    }

    // The letter Alt reaches an item by is underlined; the mark itself never shows.
    void underlinesTheMnemonic()
    {
        QImage drawn[2];
        // Both captions show the same letters and only the first carries the & mark: equal image
        // sizes show the mark takes no room, and differing pixels show the underline is drawn.
        const char *captions[] = {"&Exit", "Exit"};
        for (int i = 0; i < 2; ++i) {
            QMenu menu;
            menu.addAction(QString::fromLatin1(captions[i]));
            MenuStyle::apply(&menu);
            // grab() needs a shown and exposed window, so the menu is popped up and waited for
            // before drawing is read.
            menu.popup(QPoint(10, 10));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            drawn[i] = menu.grab().toImage();
        }
        QCOMPARE(drawn[0].size(), drawn[1].size());
        QVERIFY(drawn[0] != drawn[1]);
    }

    void drawsTheFlatLook()
    {
        QMenu menu;
        QAction *normal = menu.addAction("Refresh");
        QAction *selected = menu.addAction("Filter Sessions...");
        menu.addSeparator();
        QAction *disabled = menu.addAction(Pictures::menuIcon(Pictures::menuImageIndex(Pictures::TMenuImage::Delete)),
                                           "Delete Session");
        disabled->setEnabled(false);
        MenuStyle::apply(&menu);
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // The active action is set after the menu shows, so the grab draws the selection
        // highlight.
        menu.setActiveAction(selected);

        const QImage image = menu.grab().toImage();
        const QRect normalRect = menu.actionGeometry(normal);
        const QRect selectedRect = menu.actionGeometry(selected);
        const QRect disabledRect = menu.actionGeometry(disabled);
        const int middle = normalRect.center().y();

        // Near the left edge of an item lies the light strip (242, 242, 242); near its right end
        // the item is white.
        QCOMPARE(pixelAt(image, {normalRect.left() + 12, normalRect.top() + 1}), QColor(242, 242, 242));
        QCOMPARE(pixelAt(image, {normalRect.right() - 4, middle}), QColor(Qt::white));
        // The selected item is expected to be (128, 128, 192) at its top-left corner and (230,
        // 230, 242) inside.
        QCOMPARE(pixelAt(image, selectedRect.topLeft()), QColor(128, 128, 192));
        QCOMPARE(pixelAt(image, {selectedRect.right() - 4, selectedRect.center().y()}), QColor(230, 230, 242));

        // The disabled item shows the greyed picture, the entry after the picture.
        const QImage greyed = Pictures::menuImageList()
                                  .at(Pictures::menuImageIndex(Pictures::TMenuImage::Delete) + 1)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
        // The sample point is (8, 8) inside the picture, which is drawn 3 right and 1 down from
        // the item's top-left corner.
        const QPoint inImage(8, 8);
        const QColor expected = QColor::fromRgba(greyed.pixel(inImage));
        const QColor drawn = pixelAt(image, disabledRect.topLeft() + QPoint(3, 1) + inImage);
        // A transparent sample would show only the strip and prove nothing about the picture.
        QVERIFY(expected.alpha() > 0);
        // Equal red and green show that the drawn pixel is grey.
        QCOMPARE(drawn.red(), drawn.green());
        // Over the light strip behind the images.
        const int over = (expected.red() * expected.alpha() + 242 * (255 - expected.alpha())) / 255;
        QVERIFY2(qAbs(drawn.red() - over) <= 2, qPrintable(QString("%1 %2").arg(drawn.red()).arg(over)));
    }
};

// QTEST_MAIN creates a full application object, which the menu widgets need.
QTEST_MAIN(TestMenuStyle)
#include "tst_menustyle.moc"

#include "ui/mainwindow/MenuStyle.h"
#include "ui/widgets/Pictures.h"
#include "ui/widgets/StyledMenu.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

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
        for (QMenu *menu : {&plain, &styled}) {
            menu->addAction("Manage Instruments...")->setShortcut(QKeySequence("Alt+I"));
            menu->addSeparator();
            menu->addAction("Exit");
        }
        MenuStyle::apply(&styled);
        QCOMPARE(styled.style(), static_cast<QStyle *>(MenuStyle::instance()));
        QCOMPARE(styled.sizeHint().width(), plain.sizeHint().width() + MenuStyle::kExtraWidth);

        QMenu fixed;
        QAction *pdf = fixed.addAction("Export to PDF...");
        fixed.addAction("Export to CSV...");
        MenuStyle::setItemWidth(&fixed, 120);
        MenuStyle::apply(&fixed);
        QCOMPARE(fixed.actionGeometry(pdf).width(), 120);

        StyledMenu single;
        QAction *close = single.addAction("Close Tab");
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
        QCOMPARE(twins.actionGeometry(first).width(), 300);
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
        menu.setActiveAction(selected);

        const QImage image = menu.grab().toImage();
        const QRect normalRect = menu.actionGeometry(normal);
        const QRect selectedRect = menu.actionGeometry(selected);
        const QRect disabledRect = menu.actionGeometry(disabled);
        const int middle = normalRect.center().y();

        QCOMPARE(pixelAt(image, {normalRect.left() + 12, normalRect.top() + 1}), QColor(242, 242, 242));
        QCOMPARE(pixelAt(image, {normalRect.right() - 4, middle}), QColor(Qt::white));
        QCOMPARE(pixelAt(image, selectedRect.topLeft()), QColor(128, 128, 192));
        QCOMPARE(pixelAt(image, {selectedRect.right() - 4, selectedRect.center().y()}), QColor(230, 230, 242));

        // The disabled item shows the greyed picture, the entry after the picture.
        const QImage greyed = Pictures::menuImageList()
                                  .at(Pictures::menuImageIndex(Pictures::TMenuImage::Delete) + 1)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
        const QPoint inImage(8, 8);
        const QColor expected = QColor::fromRgba(greyed.pixel(inImage));
        const QColor drawn = pixelAt(image, disabledRect.topLeft() + QPoint(3, 1) + inImage);
        QVERIFY(expected.alpha() > 0);
        QCOMPARE(drawn.red(), drawn.green());
        // Over the light strip behind the images.
        const int over = (expected.red() * expected.alpha() + 242 * (255 - expected.alpha())) / 255;
        QVERIFY2(qAbs(drawn.red() - over) <= 2, qPrintable(QString("%1 %2").arg(drawn.red()).arg(over)));
    }
};

QTEST_MAIN(TestMenuStyle)
#include "tst_menustyle.moc"

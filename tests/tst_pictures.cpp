/*
 * Checks the drawn pictures: every TPicture value fills a square of the asked size and scales with
 * the screen's pixel ratio, each menu image sits in the menu list directly before its greyed form,
 * and the product logo stays square and centred in a wider area. The two helpers turn both images
 * into one pixel format before reading them, so results do not depend on the format a drawing
 * function returns.
 */
#include "ui/widgets/Pictures.h"

#include <QTest>

#include <algorithm>

using Pictures::TMenuImage;
using Pictures::TPicture;

// Declaring the metatype lets TPicture be used as a QTest data column.
Q_DECLARE_METATYPE(TPicture)

namespace {

// The share of pixels that are not fully transparent.
double coverage(const QImage &image)
{
    // Converting first makes qAlpha read a real alpha channel, whatever the source format.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            drawn += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
    return double(drawn) / (argb.width() * argb.height());
}

int largestDifference(const QImage &a, const QImage &b)
{
    // Premultiplied, so that all fully transparent pixels are alike.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            // The result is the largest difference on any one channel of any pixel, so one wrong
            // pixel is enough to fail a check.
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void everyPictureIsDrawnAtTheSizeAskedFor_data()
    {
        QTest::addColumn<TPicture>("picture");
        // One row for each integer from 0 through TreeComPort, cast to the enum.
        for (int i = 0; i <= int(TPicture::TreeComPort); ++i)
            QTest::newRow(qPrintable(QString::number(i))) << TPicture(i);
    }
    void everyPictureIsDrawnAtTheSizeAskedFor()
    {
        QFETCH(TPicture, picture);
        for (const int size : {16, 24, 32}) {
            const QImage image = Pictures::image(picture, size);
            QCOMPARE(image.size(), QSize(size, size));
            // More than 15 per cent of pixels must be drawn, so a blank or nearly empty picture
            // fails.
            QVERIFY2(coverage(image) > 0.15, qPrintable(QString("%1 pixels").arg(size)));
        }
        // On a screen of scale 2 a picture has the pixels of one twice the size.
        const QImage sharp = Pictures::image(picture, 16, 2.0);
        QCOMPARE(sharp.size(), QSize(32, 32));
        // A tolerance of 1 allows for rounding between drawing at scale 2 and drawing at twice the
        // size.
        QVERIFY(largestDifference(sharp, Pictures::image(picture, 32)) <= 1);
        // The drawing fills the size: larger, then made smaller, it is the same picture.
        const QImage reduced =
            Pictures::image(picture, 64).scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Coverage of a 64-pixel drawing scaled down to 16 must be within 0.1 of the 16-pixel
        // drawing, so the shape does not change with size.
        QVERIFY(qAbs(coverage(reduced) - coverage(Pictures::image(picture, 16))) < 0.1);
    }

    void everyMenuImageHasItsPictureAndItsGreyedForm()
    {
        const QList<QPixmap> list = Pictures::menuImageList();
        for (int i = 0; i < int(TMenuImage::Count); ++i) {
            const QImage picture = list.at(Pictures::menuImageIndex(TMenuImage(i))).toImage();
            QCOMPARE(picture.size(), QSize(16, 16));
            QVERIFY2(coverage(picture) > 0.15, qPrintable(QString::number(i)));
            // Each menu image's greyed form sits at the next index in the list and must match
            // disabledForm of the picture.
            const QImage greyed = list.at(Pictures::menuImageIndex(TMenuImage(i)) + 1).toImage();
            QVERIFY(largestDifference(greyed, Pictures::disabledForm(picture)) <= 1);
        }
    }

    void productLogoKeepsItsProportionsInTheMiddle()
    {
        // In a 96 by 32 area the logo is a 32-pixel square at x 32 to 63; the checked side strips
        // leave a two-pixel margin next to the square for smoothed edges.
        const QImage logo = Pictures::productLogo(QSize(96, 32));
        QCOMPARE(logo.size(), QSize(96, 32));
        // A square of 32 in the middle; the sides stay empty.
        QCOMPARE(coverage(logo.copy(0, 0, 30, 32)), 0.0);
        QCOMPARE(coverage(logo.copy(66, 0, 30, 32)), 0.0);
        QVERIFY(coverage(logo.copy(32, 0, 32, 32)) > 0.8);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"

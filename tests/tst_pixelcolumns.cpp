// A dense curve filled straight into a picture must look exactly as the painter would
// fill the same pixel columns (shadow first, then curve), and never write outside the
// picture or the clip.

#include "ui/charts/PixelColumns.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTest>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// One span in a single pixel column; iTop and iBottom are both included, as with the QPoint
// corners of the rectangles below.
struct TColumn
{
    int x;
    int iTop;
    int iBottom;
};

// One span per column, some reaching beyond every edge of a 40 x 30 picture.
const QVector<TColumn> kColumns = {
    {-1, 3, 8}, {5, 10, 14}, {6, 13, 20}, {7, 19, 19}, {8, 2, 22}, {9, 21, 24},
    {20, 0, 29}, {21, 25, 40}, {30, 12, 12}, {38, 3, 9}, {39, -5, 4},
};

// Every pixel gets a different opaque colour, so a write to the wrong place or in the wrong order
// changes a compared pixel.
QImage patterned(QImage::Format format)
{
    QImage image(40, 30, format);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x + y) * 11 % 256));
    }
    return image;
}

// What the painter makes of the same columns.
QImage paintedByThePainter(QImage image, const QRegion &clip, const QColor &colour, const QColor &shadow)
{
    QPainter painter(&image);
    painter.setClipRegion(clip);
    for (const TColumn &column : kColumns)
        painter.fillRect(QRect(QPoint(column.x + 1, column.iTop + 1), QPoint(column.x + 1, column.iBottom + 1)), shadow);
    for (const TColumn &column : kColumns)
        painter.fillRect(QRect(QPoint(column.x, column.iTop), QPoint(column.x, column.iBottom)), colour);
    return image;
}

// The rows each column of a white picture shows in red, as "x:top-bottom" texts.
QStringList redColumns(const QImage &image)
{
    QStringList found;
    for (int x = 0; x < image.width(); ++x) {
        // The two extremes mean a column with no red keeps top above bottom and is left out.
        int top = INT_MAX;
        int bottom = INT_MIN;
        for (int y = 0; y < image.height(); ++y) {
            // Only the first and last red rows are kept, so a gap inside a column does not show in
            // the text.
            if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
        if (top <= bottom)
            found << QStringLiteral("%1:%2-%3").arg(x).arg(top).arg(bottom);
    }
    return found;
}

} // namespace

class TestPixelColumns : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void fillsAsThePainter_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QRegion>("clip");
        QTest::addColumn<QColor>("colour");
        const QRect whole(0, 0, 40, 30);
        const QRect inside(6, 4, 20, 18);
        // A clip larger than the picture on every side checks that nothing is written past its
        // edges.
        const QRect beyond(-5, -5, 60, 60);
        // Narrow strips, as a frame after a sample redraws: spans cut at their top and
        // bottom, a shadow whose curve lies outside, strips side by side.
        const QRegion strips = QRegion(5, 0, 2, 30) + QRegion(8, 12, 1, 9) + QRegion(21, 26, 3, 4) + QRegion(9, 0, 1, 30);
        const QColor opaque(200, 30, 30);
        // Half alpha makes the result depend on blending and on the order of shadow and curve.
        const QColor translucent(0, 0, 255, 128);
        QTest::newRow("see-through picture, opaque curve")       << QImage::Format_ARGB32_Premultiplied  << QRegion(whole)   << opaque;
        QTest::newRow("see-through picture, translucent curve")  << QImage::Format_ARGB32_Premultiplied  << QRegion(whole)   << translucent;
        QTest::newRow("opaque picture, opaque curve")            << QImage::Format_RGB32                 << QRegion(whole)   << opaque;
        QTest::newRow("opaque picture, translucent curve")       << QImage::Format_RGB32                 << QRegion(whole)   << translucent;
        QTest::newRow("clip inside the picture")                 << QImage::Format_RGB32                 << QRegion(inside)  << opaque;
        QTest::newRow("clip inside, translucent curve")          << QImage::Format_ARGB32_Premultiplied  << QRegion(inside)  << translucent;
        QTest::newRow("clip beyond the picture")                 << QImage::Format_RGB32                 << QRegion(beyond)  << opaque;
        QTest::newRow("clip of narrow strips")                   << QImage::Format_RGB32                 << strips           << translucent;
    }
    // clang-format on

    void fillsAsThePainter()
    {
        QFETCH(QImage::Format, format);
        QFETCH(QRegion, clip);
        QFETCH(QColor, colour);
        // A translucent shadow makes the shadow-then-curve order visible in the pixels.
        const QColor shadow(0, 0, 0, 70);
        // The bounds -1 and 42 reach past both sides of the 40-pixel picture, so the column at x =
        // -1 is accepted and paint itself must keep to the picture.
        TPixelColumns columns(-1, 42);
        for (const TColumn &column : kColumns)
            columns.cover(column.x, column.iTop, column.iBottom);
        QImage image = patterned(format);
        // paint writes straight into the image, and the result must equal the painter's pixel for
        // pixel, with no tolerance.
        columns.paint(image, clip, colour, shadow);
        const QImage expected = paintedByThePainter(patterned(format), clip, colour, shadow);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The first differing pixel fails the test, with both values printed in hex.
                if (image.pixel(x, y) != expected.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(image.pixel(x, y), 8, 16)
                                         .arg(expected.pixel(x, y), 8, 16)));
            }
        }
    }

    // clang-format off
    void coversThePolyline_data()
    {
        // A NaN point marks a break in the line.
        const double gap = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<QStringList>("expected");
        // Both points fall in column 10, which spans rows 5 to 9.
        QTest::newRow("one column")
            << QVector<QPointF>{{10.25, 5.0}, {10.75, 9.0}} << 1 << QStringList{"10:5-9"};
        // A column reaches back to where the line left the column before.
        QTest::newRow("the stroke in between")
            << QVector<QPointF>{{10.25, 5.0}, {10.75, 9.0}, {11.25, 14.0}, {11.75, 12.0}, {12.25, 3.0}}
            << 1 << QStringList{"10:5-9", "11:9-14", "12:3-12"};
        // 4.4 rounds to row 4 and 6.6 to row 7.
        QTest::newRow("rounded to the nearest row")
            << QVector<QPointF>{{3.1, 4.4}, {3.9, 6.6}} << 1 << QStringList{"3:4-7"};
        // A pen of width 3 widens the span by one column to each side and one row above and below.
        QTest::newRow("a wide pen")
            << QVector<QPointF>{{10.25, 5.0}, {10.75, 9.0}} << 3 << QStringList{"9:4-10", "10:4-10", "11:4-10"};
        // Across the NaN no stroke joins the points, so each one covers only its own row.
        QTest::newRow("a break in the line")
            << QVector<QPointF>{{10.5, 5.0}, {gap, gap}, {11.5, 14.0}} << 1 << QStringList{"10:5-5", "11:14-14"};
        // The stroke through the far point is dropped, leaving its neighbours as single rows and
        // column 11 empty.
        QTest::newRow("far off the picture")
            << QVector<QPointF>{{10.5, 5.0}, {11.5, 1e9}, {12.5, 8.0}} << 1 << QStringList{"10:5-5", "12:8-8"};
    }
    // clang-format on

    void coversThePolyline()
    {
        QFETCH(QVector<QPointF>, points);
        QFETCH(int, penWidth);
        QFETCH(QStringList, expected);
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The shadow is transparent, so only the curve turns pixels red on the white picture.
        TPixelColumns::FromPolyline(points, penWidth, 0, image.width())
            .paint(image, image.rect(), Qt::red, Qt::transparent);
        QCOMPARE(redColumns(image), expected);
    }
};

QTEST_MAIN(TestPixelColumns)
#include "tst_pixelcolumns.moc"

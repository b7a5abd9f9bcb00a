// The grid lines a chart sets straight into its picture must be the lines the axes'
// own grids draw, pixel for pixel, and any other device must still get those grids'
// lines from the painter.

#include "ui/charts/GridLines.h"

#include <QImage>
#include <QTest>

namespace {

// A chart with all three grids on, their pens and smoothing as given.
void setUp(QCustomPlot &chart, const QSize &size, const QCPRange &levels, const QPen &pen, const QPen &zeroPen,
           bool bSmoothed)
{
    chart.resize(size);
    chart.xAxis->setRange(0.0, 1000.0);
    chart.yAxis->setRange(levels);
    chart.yAxis2->setVisible(true);
    chart.yAxis2->setRange(-40.0, 3.0);
    chart.yAxis2->grid()->setVisible(true);
    for (QCPAxis *axis : {chart.xAxis, chart.yAxis, chart.yAxis2}) {
        axis->grid()->setPen(pen);
        axis->grid()->setZeroLinePen(zeroPen);
        axis->grid()->setAntialiased(bSmoothed);
    }
}

// The chart drawn into a picture in memory, moved by `shift`.
QImage picture(QCustomPlot &chart, const QPointF &shift)
{
    QImage image(chart.size() + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    painter.translate(shift);
    chart.toPainter(&painter, chart.width(), chart.height());
    return image;
}

} // namespace

Q_DECLARE_METATYPE(QCPRange)

class TestGridLines : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void drawnAsTheGridsDraw_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QCPRange>("levels");
        QTest::addColumn<QPen>("pen");
        QTest::addColumn<QPen>("zeroPen");
        QTest::addColumn<bool>("bSmoothed");
        QTest::addColumn<QPointF>("shift");

        const QPen dotted(QColor(200, 200, 200), 0, Qt::DotLine);
        const QPen zero(QColor(200, 200, 200), 0, Qt::SolidLine);
        const QPen red(Qt::red, 0, Qt::SolidLine);
        // The dots are counted from the lines' first ends: every phase of the lines'
        // lengths, as the chart's height and width give them.
        QTest::newRow("dotted")                << QSize(320, 200) << QCPRange(-30, 0) << dotted << zero << false << QPointF(0, 0);
        QTest::newRow("dotted, one pixel more") << QSize(321, 201) << QCPRange(-30, 0) << dotted << zero << false << QPointF(0, 0);
        QTest::newRow("dotted, two more")      << QSize(322, 202) << QCPRange(-30, 0) << dotted << zero << false << QPointF(0, 0);
        QTest::newRow("dotted, moved")         << QSize(320, 200) << QCPRange(-30, 0) << dotted << zero << false << QPointF(7, 3);
        QTest::newRow("solid")                 << QSize(320, 200) << QCPRange(-30, 0) << QPen(Qt::blue, 0) << zero << false << QPointF(0, 0);
        // The zero line takes the place of its tick's grid line.
        QTest::newRow("zero line")             << QSize(320, 200) << QCPRange(-5, 5) << dotted << red << false << QPointF(0, 0);
        QTest::newRow("no zero line")          << QSize(320, 200) << QCPRange(-5, 5) << dotted << QPen(Qt::NoPen) << false << QPointF(0, 0);
        // Left to the painter.
        QTest::newRow("see-through")           << QSize(320, 200) << QCPRange(-30, 0) << QPen(QColor(0, 0, 255, 100), 0) << zero << false << QPointF(0, 0);
        QTest::newRow("wide")                  << QSize(320, 200) << QCPRange(-30, 0) << QPen(Qt::blue, 2, Qt::DotLine) << zero << false << QPointF(0, 0);
        QTest::newRow("dashed")                << QSize(320, 200) << QCPRange(-30, 0) << QPen(Qt::blue, 0, Qt::DashLine) << zero << false << QPointF(0, 0);
        QTest::newRow("smoothed")              << QSize(320, 200) << QCPRange(-30, 0) << dotted << zero << true << QPointF(0, 0);
        QTest::newRow("half a pixel off")      << QSize(320, 200) << QCPRange(-30, 0) << dotted << zero << false << QPointF(0.5, 0.5);
    }
    // clang-format on

    void drawnAsTheGridsDraw()
    {
        QFETCH(QSize, size);
        QFETCH(QCPRange, levels);
        QFETCH(QPen, pen);
        QFETCH(QPen, zeroPen);
        QFETCH(bool, bSmoothed);
        QFETCH(QPointF, shift);

        QCustomPlot expected;
        setUp(expected, size, levels, pen, zeroPen, bSmoothed);
        QCustomPlot drawn;
        setUp(drawn, size, levels, pen, zeroPen, bSmoothed);
        new TGridLines(drawn);

        QCOMPARE(picture(drawn, shift), picture(expected, shift));
        // A pixmap is drawn by the painter.
        QCOMPARE(drawn.toPixmap().toImage(), expected.toPixmap().toImage());
    }

    void followsTheGridsAndAxes()
    {
        // Switched off after the grid lines took over, a grid or its axis draws no more lines.
        const QPen dotted(QColor(200, 200, 200), 0, Qt::DotLine);
        QCustomPlot expected;
        setUp(expected, QSize(320, 200), QCPRange(-30, 0), dotted, QPen(Qt::NoPen), false);
        QCustomPlot drawn;
        setUp(drawn, QSize(320, 200), QCPRange(-30, 0), dotted, QPen(Qt::NoPen), false);
        new TGridLines(drawn);
        for (QCustomPlot *chart : {&expected, &drawn}) {
            chart->yAxis->grid()->setVisible(false);
            chart->yAxis2->setVisible(false);
        }
        QCOMPARE(picture(drawn, QPointF()), picture(expected, QPointF()));
    }
};

QTEST_MAIN(TestGridLines)
#include "tst_gridlines.moc"

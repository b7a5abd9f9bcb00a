// The bottom axis that keeps its label pictures must draw exactly as the axis it
// replaces, whatever the chart set on it before or after the swap, and must keep
// drawing the right labels when there are more of them than a plain axis keeps.

#include "ui/charts/TimecodeAxis.h"

#include <QTest>

namespace {

const QSize kSize(900, 260);

struct TAxisLook
{
    double fRotation;
    QColor colour;
    QString title;
    double fUpper;
};

void dress(QCPAxis &axis, const TAxisLook &look)
{
    axis.setTickLabelRotation(look.fRotation);
    axis.setTickLabelColor(look.colour);
    axis.setLabel(look.title);
    axis.setRange(0.0, look.fUpper);
    axis.grid()->setVisible(true);
}

QImage picture(QCustomPlot &plot)
{
    plot.resize(kSize);
    plot.replot();
    return plot.toPixmap(kSize.width(), kSize.height()).toImage();
}

} // namespace

Q_DECLARE_METATYPE(TAxisLook)

class TestTimecodeAxis : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsThePlainAxis_data();
    void drawsAsThePlainAxis();
};

void TestTimecodeAxis::drawsAsThePlainAxis_data()
{
    QTest::addColumn<TAxisLook>("look");
    QTest::addColumn<double>("fShiftedUpper");
    // Few labels; then more labels than a plain axis keeps pictures of, drawn twice
    // over a shifted range so that kept pictures of the first drawing are reused.
    QTest::newRow("few labels, upright") << TAxisLook{0.0, Qt::black, QStringLiteral("Time"), 10.0} << 12.0;
    QTest::newRow("many labels, turned") << TAxisLook{90.0, QColor(0, 0, 160), QString(), 200.0} << 203.0;
}

void TestTimecodeAxis::drawsAsThePlainAxis()
{
    QFETCH(TAxisLook, look);
    QFETCH(double, fShiftedUpper);

    QCustomPlot plain;
    dress(*plain.xAxis, look);
    plain.xAxis->ticker()->setTickCount(60);

    QCustomPlot keeping;
    TTimecodeAxis::Install(keeping);
    dress(*keeping.xAxis, look);
    keeping.xAxis->ticker()->setTickCount(60);

    QCOMPARE(picture(keeping), picture(plain));
    plain.xAxis->setRange(0.0, fShiftedUpper);
    keeping.xAxis->setRange(0.0, fShiftedUpper);
    QCOMPARE(picture(keeping), picture(plain));
}

QTEST_MAIN(TestTimecodeAxis)
#include "tst_timecodeaxis.moc"

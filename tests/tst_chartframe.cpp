// The live chart keeps its picture between samples and draws again only the pixels a
// sample changed. Whatever happened before them, the picture after a run of samples
// must be the one a replot draws from scratch, pixel for pixel; and a sample on a long
// session must repaint only part of the chart.

#include "settings/SharedRecords.h"
#include "ui/charts/ChartLegend.h"
#include "ui/charts/ChartNavigator.h"
#include "ui/charts/ImagePaintBuffer.h"
#include "ui/charts/LiveChart.h"
#include "ui/charts/ProfileMarks.h"
#include "verdict/LoudnessProfiles.h"

#include <QPaintEvent>
#include <QTest>

#include <optional>

namespace {

enum class TChange {
    None,
    Gap,
    Midnight,
    ZoomedThenWhole,
    SeriesOff,
    TargetBandOff,
    Resized,
    LanguageChanged,
    LevelAxisGrows,
};

// A chart dense enough to fill its pixel columns: thousands of samples on a few hundred
// pixels.
constexpr int kSessionSamples = 8000;
constexpr int kFrames = 60;

QString timeCodeOf(int second)
{
    const int day = (second % 86400 + 86400) % 86400;
    return QStringLiteral("%1:%2:%3:00")
        .arg(day / 3600, 2, 10, QLatin1Char('0'))
        .arg(day / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(day % 60, 2, 10, QLatin1Char('0'));
}

// Counts the paints of the chart that left part of it as it was.
class PartialPaints : public QObject
{
public:
    explicit PartialPaints(QWidget &chart)
        : m_chart(chart)
    {
        chart.installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_chart && event->type() == QEvent::Paint
            && static_cast<QPaintEvent *>(event)->region() != QRegion(m_chart.rect()))
            ++count;
        return false;
    }

private:
    QWidget &m_chart;
};

struct LiveRig
{
    explicit LiveRig(int iFirstSecond)
        : chart(options, [this] { return iLNG; })
        , iSecond(iFirstSecond)
    {
        options.bCursor1Enable = true;
        options.bCursor1Visible = true;
        options.fCursor1 = -20.0;
        chart.resize(900, 420);
        add(kSessionSamples);
        chart.show();
        if (!QTest::qWaitForWindowExposed(&chart))
            qWarning("chart not exposed");
        chart.RefreshSettings(1, iLNG);
        chart.ShowAxesAndLegend();
        TLoudnessSetup setup;
        setup.iScaleMode = 1;
        chart.ShowProfile(*LoudnessProfiles::find(QStringLiteral("ebu-r128")), setup);
        QCoreApplication::processEvents();
    }

    // Samples one by one, as the logging page adds them, each drawn as it comes.
    void add(int count, bool bDrawn = false, double fPeak = qQNaN())
    {
        for (int i = 0; i < count; ++i, ++iSample, ++iSecond) {
            TLoudnessData data;
            data.sTimeCode = timeCodeOf(iSecond);
            data.nInstantaneousPeak = std::isnan(fPeak) ? -12.0 - (iSample % 600) / 60.0 - (iSample % 7) : fPeak;
            data.nLoudnessIntegrating = -23.0 - (iSample % 97) / 50.0;
            data.nLoudnessHi = -18.0 - (iSample % 600) / 60.0 - (iSample % 13) / 4.0;
            chart.AddSample(data);
            if (bDrawn) {
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
            }
        }
    }

    void clickLegend(const QCPAbstractLegendItem *item)
    {
        chart.replot();
        QTest::mouseClick(&chart, Qt::LeftButton, {}, item->rect().center());
        QCoreApplication::processEvents();
    }

    void change(TChange what)
    {
        switch (what) {
        case TChange::None:
        case TChange::Midnight:
            break;
        case TChange::Gap:
            iSecond += 45;
            break;
        case TChange::ZoomedThenWhole:
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(&chart, Qt::Key_Plus);
            QCoreApplication::processEvents();
            add(kFrames / 2, true);
            chart.navigator().ShowWhole();
            QCoreApplication::processEvents();
            break;
        case TChange::SeriesOff:
            clickLegend(chart.legend->itemWithPlottable(chart.graph(ChartLegend::ShortTermMax)));
            break;
        case TChange::TargetBandOff:
            clickLegend(chart.profileMarks()->bandEntry());
            break;
        case TChange::Resized:
            chart.resize(1000, 380);
            QCoreApplication::processEvents();
            break;
        case TChange::LanguageChanged:
            iLNG = 1;
            chart.RefreshSettings(1, iLNG);
            break;
        case TChange::LevelAxisGrows:
            add(1, true, 2.0);
            break;
        }
    }

    QImage picture() { return chart.grab().toImage(); }

    int iLNG = 0;
    TChartOptions options;
    TLiveChart chart;
    int iSample = 0;
    int iSecond;
};

} // namespace

Q_DECLARE_METATYPE(TChange)

class TestChartFrame : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void keptPictureIsTheWholeOne_data()
    {
        QTest::addColumn<TChange>("change");
        QTest::addColumn<int>("iFirstSecond");
        const int morning = 8 * 3600;
        QTest::newRow("samples")                << TChange::None            << morning;
        QTest::newRow("seconds left out")       << TChange::Gap             << morning;
        QTest::newRow("across midnight")        << TChange::Midnight        << 86400 - kSessionSamples - kFrames / 2;
        QTest::newRow("zoomed in, then whole")  << TChange::ZoomedThenWhole << morning;
        QTest::newRow("a series switched off")  << TChange::SeriesOff       << morning;
        QTest::newRow("target band switched")   << TChange::TargetBandOff   << morning;
        QTest::newRow("resized")                << TChange::Resized         << morning;
        QTest::newRow("language changed")       << TChange::LanguageChanged << morning;
        QTest::newRow("level axis grows")       << TChange::LevelAxisGrows  << morning;
    }
    // clang-format on

    void keptPictureIsTheWholeOne()
    {
        QFETCH(TChange, change);
        QFETCH(int, iFirstSecond);
        LiveRig rig(iFirstSecond);
        rig.change(change);
        const PartialPaints partial(rig.chart);
        rig.add(kFrames, true);

        const QImage kept = rig.picture();
        rig.chart.replot();
        const QImage whole = rig.picture();
        QCOMPARE(kept.size(), whole.size());
        for (int y = 0; y < kept.height(); ++y) {
            for (int x = 0; x < kept.width(); ++x) {
                if (kept.pixel(x, y) != whole.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 kept from before").arg(x).arg(y)));
            }
        }
        QVERIFY2(partial.count > kFrames / 2, qPrintable(QString::number(partial.count)));
    }

    // clang-format off
    void framesDrawTheCurvesAsThePainterDoes_data()
    {
        QTest::addColumn<bool>("bSmoothed");
        QTest::addColumn<int>("iPenWidth");
        QTest::newRow("smoothed")          << true  << 1;
        QTest::newRow("not smoothed")      << false << 1;
        QTest::newRow("smoothed, wide")    << true  << 3;
        QTest::newRow("not smoothed, wide") << false << 3;
    }
    // clang-format on

    // A frame works a dense curve's pixel columns out from its blocks rather than from
    // the line the chart's painter draws; the picture must be the one that line gives.
    void framesDrawTheCurvesAsThePainterDoes()
    {
        QFETCH(bool, bSmoothed);
        QFETCH(int, iPenWidth);
        LiveRig rig(8 * 3600);
        rig.options.iPeakLineWidth = iPenWidth;
        rig.options.iSTMaxLineWidth = iPenWidth;
        rig.chart.RefreshSettings(1, rig.iLNG);
        rig.chart.setNotAntialiasedElements(bSmoothed ? QCP::aeNone : QCP::aePlottables);
        rig.chart.replot();
        rig.add(kFrames, true);

        const QImage framed = rig.picture().convertToFormat(QImage::Format_RGB32);
        QImage painted(rig.chart.size(), QImage::Format_RGB32);
        QCPPainter painter(&painted);
        rig.chart.toPainter(&painter);
        painter.end();
        QCOMPARE(framed.size(), painted.size());
        // Only the curves' area: drawn into a document, the axes set their labels as
        // text rather than as the pictures a chart on screen keeps.
        const QRect curves = rig.chart.axisRect()->rect();
        for (int y = curves.top(); y <= curves.bottom(); ++y) {
            for (int x = curves.left(); x <= curves.right(); ++x) {
                if (framed.pixel(x, y) != painted.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 differs").arg(x).arg(y)));
            }
        }
    }

    // clang-format off
    void limitedDrawingSetsItsPixelsAsAWholeOne_data()
    {
        QTest::addColumn<QString>("sPart");
        QTest::newRow("left axis and its ticks")  << QStringLiteral("left");
        QTest::newRow("right axis and its ticks") << QStringLiteral("right");
        QTest::newRow("a level label")            << QStringLiteral("level");
        QTest::newRow("a time label")             << QStringLiteral("label");
        QTest::newRow("the legend")               << QStringLiteral("legend");
        QTest::newRow("strips of curves")         << QStringLiteral("curves");
    }
    // clang-format on

    // What a drawing limited to some pixels skips (the level axes, the time labels, the
    // legend) must be only what lies outside them: inside, every pixel is the one a
    // whole drawing sets.
    void limitedDrawingSetsItsPixelsAsAWholeOne()
    {
        QFETCH(QString, sPart);
        LiveRig rig(8 * 3600);
        rig.chart.replot();
        const QRect plot = rig.chart.axisRect()->rect();
        const QRect view = rig.chart.rect();
        const double tick = rig.chart.xAxis->coordToPixel(rig.chart.xAxis->tickVector().value(1));
        const double level = rig.chart.yAxis->coordToPixel(rig.chart.yAxis->tickVector().value(1));
        QRegion limit;
        if (sPart == QLatin1String("left"))
            limit = QRegion(plot.left() - 2, plot.top(), 6, plot.height());
        else if (sPart == QLatin1String("right"))
            limit = QRegion(plot.right() - 3, plot.top(), 6, plot.height());
        else if (sPart == QLatin1String("level"))
            limit = QRegion(view.left(), int(level) - 3, plot.left() - view.left() - 8, 6);
        else if (sPart == QLatin1String("label"))
            limit = QRegion(int(tick) - 2, plot.bottom() + 8, 4, view.bottom() - plot.bottom() - 8);
        else if (sPart == QLatin1String("legend"))
            limit = QRegion(rig.chart.legend->outerRect().adjusted(20, 4, -20, -4));
        else
            limit = QRegion(plot.left() + 40, plot.top(), 3, plot.height())
                    + QRegion(plot.center().x(), plot.top(), 2, plot.height());

        const auto drawn = [&rig](const std::optional<QRegion> &damage) {
            TImagePaintBuffer buffer(rig.chart.size(), 1.0, true);
            QCPPainter *fill = buffer.startPainting();
            fill->fillRect(rig.chart.rect(), Qt::magenta);
            delete fill;
            buffer.donePainting();
            buffer.setDamage(damage);
            QCPPainter *painter = buffer.startPainting();
            rig.chart.toPainter(painter);
            delete painter;
            buffer.donePainting();
            QImage image(rig.chart.size(), QImage::Format_RGB32);
            QCPPainter reader(&image);
            buffer.draw(&reader);
            return image;
        };
        const QImage whole = drawn(std::nullopt);
        const QImage limited = drawn(limit);
        for (const QRect &rect : limit) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    if (limited.pixel(x, y) != whole.pixel(x, y))
                        QFAIL(qPrintable(QStringLiteral("pixel %1, %2 not drawn").arg(x).arg(y)));
                }
            }
        }
    }

    // A frame draws the curves it laid out without working them out again; a picture
    // made between frames (a sample added, its frame not yet drawn) must show the
    // curves as they are, not as the last frame laid them out.
    void pictureBetweenFramesShowsTheLatestSample()
    {
        LiveRig rig(8 * 3600);
        rig.add(kFrames, true);
        const auto picture = [&rig] {
            QImage image(rig.chart.size(), QImage::Format_ARGB32_Premultiplied);
            QCPPainter painter(&image);
            rig.chart.toPainter(&painter);
            return image;
        };
        rig.add(1, false, 2.0);
        const QImage between = picture();
        QCoreApplication::processEvents();
        QCOMPARE(between, picture());
    }
};

QTEST_MAIN(TestChartFrame)
#include "tst_chartframe.moc"

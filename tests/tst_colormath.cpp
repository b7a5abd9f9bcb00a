/*
 * Table-driven checks of CalcOpacity, which blends two colours channel by channel. It weights the
 * new colour by alpha and the old colour by one minus alpha, clamps alpha to 0..1 and rounds
 * halves to even. RGBToColor packs channels with red lowest, and system colours pass through a
 * replaceable resolver before blending.
 */
#include "settings/ColorMath.h"

#include <QTest>

using namespace ColorMath;

// Lets TColor serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TColor)

class TestColorMath : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void blendsPerChannel_data()
    {
        QTest::addColumn<TColor>("clNew");
        QTest::addColumn<TColor>("clOld");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<TColor>("expected");

        QTest::newRow("menu strip") << Colors::clWhite << Colors::clSilver << 0.8 << RGBToColor(242, 242, 242);
        // White against navy at 0.5 averages 255 with 0, 0 and 128, giving 127.5, 127.5 and 191.5,
        // which round to even as 128, 128 and 192.
        QTest::newRow("menu frame") << Colors::clWhite << Colors::clNavy << 0.5 << RGBToColor(128, 128, 192);
        QTest::newRow("menu highlight") << Colors::clWhite << Colors::clNavy << 0.9 << RGBToColor(230, 230, 242);
        // 2.5 and 0.5 go down to the even neighbour, 127.5 up to it.
        QTest::newRow("halves to even") << RGBToColor(5, 1, 255) << Colors::clBlack << 0.5
                                        << RGBToColor(2, 0, 128);
        QTest::newRow("alpha 1 is the new colour") << Colors::clRed << Colors::clBlue << 1.0 << Colors::clRed;
        QTest::newRow("alpha 0 is the old colour") << Colors::clRed << Colors::clBlue << 0.0 << Colors::clBlue;
        QTest::newRow("alpha beyond 1 is clamped") << Colors::clWhite << Colors::clBlack << 2.0 << Colors::clWhite;
        QTest::newRow("negative alpha is clamped") << Colors::clWhite << Colors::clBlack << -1.0 << Colors::clBlack;
    }
    // clang-format on
    void blendsPerChannel()
    {
        QFETCH(TColor, clNew);
        QFETCH(TColor, clOld);
        QFETCH(double, alpha);
        QFETCH(TColor, expected);
        QCOMPARE(CalcOpacity(clNew, clOld, alpha).value, expected.value);
    }

    // Red 0x12, green 0x34 and blue 0x56 read back as 0x563412, so blue sits in the third byte.
    void rgbToColorPutsRedInTheLowByte() { QCOMPARE(RGBToColor(0x12, 0x34, 0x56).value, quint32(0x563412)); }

    void systemColoursAreResolvedBeforeBlending()
    {
        // The resolver installed below recognises this value, so blending must use its resolved
        // RGB 100, 0, 0 and not the raw value.
        const TColor clWindow(0xFF000005);
        setSystemColorResolver(
            [](TColor color) { return color == TColor(0xFF000005) ? RGBToColor(100, 0, 0) : Colors::clBlack; });
        const TColor blended = CalcOpacity(clWindow, Colors::clWhite, 0.5);
        // A resolver that answers with another system colour must not leak it.
        setSystemColorResolver([](TColor color) { return color; });
        const TColor leaked = resolveSystemColor(clWindow);
        // Clears the resolver so the other tests blend without it.
        setSystemColorResolver({});

        // Red is (100 + 255) / 2 = 177.5, rounded to 178; green and blue are 255 / 2 = 127.5,
        // rounded to 128.
        QCOMPARE(blended.value, RGBToColor(178, 128, 128).value); // 177.5 to even
        // When the resolver hands back the system colour itself, resolveSystemColor gives black in
        // its place.
        QCOMPARE(leaked.value, Colors::clBlack.value);
        // An ordinary colour comes back unchanged with no resolver installed.
        QCOMPARE(resolveSystemColor(Colors::clTeal).value, Colors::clTeal.value);
    }
};

QTEST_GUILESS_MAIN(TestColorMath)
#include "tst_colormath.moc"

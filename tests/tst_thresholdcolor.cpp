/*
 * Checks how ThresholdColor turns a level into a look: CellLook gives a grid cell's text, fill,
 * border and bold, TextColor gives a colour alone, and Match names the entry that holds. The
 * options come from a helper that only switches the maximum, default and minimum entries on or
 * off. Expected fills and borders come from ColorMath's Tint and Border of the entry's colour.
 * Rows cover inclusive level bounds, the default as a fallback, and text that is empty, zero or
 * not a plain number, which leaves the grid cell unstyled.
 */
#include "settings/ColorMath.h"
#include "settings/ThresholdColor.h"

#include <QTest>

using namespace ThresholdColor;
using ColorMath::Border;
using ColorMath::Tint;

Q_DECLARE_METATYPE(TColor)
Q_DECLARE_METATYPE(TTableColorOptions)

namespace {

// Only the enabled flags change; levels and colours stay as a fresh TTableColorOptions holds them.
TTableColorOptions options(bool bMax, bool bDefault, bool bMin)
{
    TTableColorOptions result; // max -6 red, default green, min -80 purple
    result.rMax.bEnabled = bMax;
    result.rDefault.bEnabled = bDefault;
    result.rMin.bEnabled = bMin;
    return result;
}

} // namespace

class TestThresholdColor : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void cellLookFollowsTheFirstEntryThatHolds_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<TTableColorOptions>("opts");
        QTest::addColumn<bool>("selectedFocused");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<TColor>("text");
        QTest::addColumn<TColor>("fill");
        QTest::addColumn<TColor>("border");

        const TColor red = Colors::clRed, green = Colors::clGreen, purple = Colors::clPurple;
        const TColor black = Colors::clBlack, white = Colors::clWhite;
        const auto all = options(true, true, true);

        // A value equal to the maximum level counts as reaching it, and the maximum's look is
        // bold.
        QTest::newRow("at the maximum level") << "-6.0" << all << false << true << true << red << Tint(red) << Border(red);
        QTest::newRow("above the maximum") << "3.5" << all << false << true << true << red << Tint(red) << Border(red);
        // Just below the maximum the default entry gives the look, green and not bold.
        QTest::newRow("just below the maximum") << "-6.1" << all << false << true << false << green << Tint(green)
                                                << Border(green);
        // The minimum also holds at its exact level.
        QTest::newRow("at the minimum level") << "-80" << all << false << true << true << purple << Tint(purple)
                                              << Border(purple);
        // With the maximum lowered to -90, -50 lies above it and takes the maximum's red look.
        QTest::newRow("maximum wins over minimum") << "-50" << [] {
            auto o = options(true, false, true);
            o.rMax.fLevel = -90.0;
            return o;
        }() << false << true << true << red << Tint(red) << Border(red);
        // With no entry holding, the look still applies but is plain: black text, white fill, gray
        // border.
        QTest::newRow("between, default off") << "-23" << options(true, false, true) << false << true << false
                                              << black << white << Border(Colors::clGray);
        // A selected, focused cell gets a navy border in place of the gray one.
        QTest::newRow("between, default off, selected") << "-23" << options(true, false, true) << true << true
                                                        << false << black << white << Border(Colors::clNavy);
        // The default entry alone catches any level, here -200.
        QTest::newRow("only default") << "-200" << options(false, true, false) << false << true << false << green
                                      << Tint(green) << Border(green);
        // "1e1" reads as 10, which is above the maximum.
        QTest::newRow("exponent form reads") << "1e1" << all << false << true << true << red << Tint(red)
                                             << Border(red);
        // Zero does not apply here, though TextColor below colours 0.0 red.
        QTest::newRow("zero keeps the plain look") << "0" << all << false << false << false << black << white
                                                   << Border(Colors::clGray);
        QTest::newRow("empty keeps the plain look") << "" << all << false << false << false << black << white
                                                    << Border(Colors::clGray);
        // A unit after the number makes the text unreadable, so nothing applies.
        QTest::newRow("not a number") << "-23.0 LUFS" << all << false << false << false << black << white
                                      << Border(Colors::clGray);
        QTest::newRow("decimal comma is no number") << "-23,5" << all << false << false << false << black << white
                                                    << Border(Colors::clGray);
        QTest::newRow("nothing enabled") << "-3" << options(false, false, false) << false << false << false << black
                                         << white << Border(Colors::clGray);
    }
    // clang-format on
    void cellLookFollowsTheFirstEntryThatHolds()
    {
        QFETCH(QString, value);
        QFETCH(TTableColorOptions, opts);
        QFETCH(bool, selectedFocused);
        QFETCH(bool, applies);

        const TThresholdLook look = CellLook(value, opts, selectedFocused);
        QCOMPARE(look.bApplies, applies);
        // When the look does not apply, the rest of the row is not compared.
        if (!applies)
            return;
        QFETCH(bool, bold);
        QFETCH(TColor, text);
        QFETCH(TColor, fill);
        QFETCH(TColor, border);
        QCOMPARE(look.bBold, bold);
        // Colours are compared by their value field.
        QCOMPARE(look.clText.value, text.value);
        QCOMPARE(look.clFill.value, fill.value);
        QCOMPARE(look.clBorder.value, border.value);
    }

    // The report colours "0" like any other number; only the grid keeps it plain.
    void textColourOfAValue()
    {
        const auto all = options(true, true, true);
        QCOMPARE(TextColor(0.0, all).value, Colors::clRed.value);
        QCOMPARE(TextColor(-23.0, options(true, false, true)).value, Colors::clBlack.value);
        // -90 lies below the minimum level, so the minimum's purple is chosen.
        QCOMPARE(TextColor(-90.0, all).value, Colors::clPurple.value);
        QCOMPARE(Match(-23.0, all), TThresholdMatch::Default);
    }
};

QTEST_GUILESS_MAIN(TestThresholdColor)
#include "tst_thresholdcolor.moc"

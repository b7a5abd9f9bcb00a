/*
 * Checks the text forms used for levels, dates and paths: the general and one-decimal number forms
 * and the strict parser in NumberText, the JulianDate conversions to and from local time, and
 * TruncateString's shortening for display. Each data-driven slot pairs a _data table with a body
 * that fetches one row and compares a single call's result. initTestCase first sets a default
 * locale with a decimal comma, so every later row runs under it.
 */
#include "text/JulianDate.h"
#include "text/NumberText.h"
#include "text/TextUtils.h"

#include <QLocale>
#include <QTest>

class TestTextFormats : public QObject
{
    Q_OBJECT

private slots:
    // QLocale::setDefault is never reset, so it holds for every slot that follows in this run.
    void initTestCase()
    {
        // A locale with a decimal comma must not leak into any number text.
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    }

    // clang-format off
    void generalForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero prints with no minus sign.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("integer") << -23.0 << "-23";
        QTest::newRow("one decimal") << -23.1 << "-23.1";
        // In doubles 0.1 + 0.2 is slightly above 0.3, so the general form rounds to fewer digits
        // than a double carries.
        QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0.3";
        // The general form keeps 15 significant digits: here 7 before the point and 8 after.
        QTest::newRow("julian date") << 2461022.7291666665 << "2461022.72916667";
        QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
        // Sixteen integer digits cannot fit in 15 significant digits, so the form turns scientific
        // with an uppercase E and no plus sign.
        QTest::newRow("sixteen integer digits") << 1234567890123456.0 << "1.23456789012346E15";
        // Rounded to 15 digits this becomes 1000000000000000, which has sixteen integer digits, so
        // it too prints in scientific form.
        QTest::newRow("rounds up to sixteen") << 999999999999999.9 << "1E15";
        QTest::newRow("small still fixed") << 0.00001 << "0.00001";
        // The switch to scientific form on the small side falls between 1E-5, which stays fixed,
        // and 1.2E-6.
        QTest::newRow("smaller is scientific") << 0.0000012 << "1.2E-6";
    }
    // clang-format on
    void generalForm()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(NumberText::general(value), expected);
    }

    void generalFormRoundTripsLevels()
    {
        // This covers every tenth from -99.9 to 10.0. The exact compare means general must print
        // enough digits for parseReal to give back the very same double.
        for (int tenths = -999; tenths <= 100; ++tenths) {
            const double level = tenths / 10.0;
            QCOMPARE(NumberText::parseReal(NumberText::general(level)).value(), level);
        }
    }

    // clang-format off
    void fixedOneDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << -23.0 << "-23.0";
        QTest::newRow("rounded") << -3.14 << "-3.1";
        // A value that rounds to zero prints without a minus sign.
        QTest::newRow("tiny negative") << -0.04 << "0.0";
        QTest::newRow("not received") << -999.0 << "-999.0";
    }
    // clang-format on
    void fixedOneDecimal()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(NumberText::fixedOne(value), expected);
    }

    // clang-format off
    void parseRealRejectsLocaleAndJunk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Spaces around the number are accepted.
        QTest::newRow("point") << " -80.5 " << true;
        // A comma is refused even under the default locale set in initTestCase.
        QTest::newRow("comma") << "-80,5" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("word") << "abc" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("exponent") << "-1.5E-6" << true;
        QTest::newRow("thousands") << "1,000" << false;
        QTest::newRow("thousands with decimals") << "1,000.5" << false;
        // Text that names no finite number is refused, and so is an overflow to infinity.
        QTest::newRow("nan") << "nan" << false;
        QTest::newRow("inf") << "inf" << false;
        QTest::newRow("negative inf") << "-inf" << false;
        QTest::newRow("overflow") << "1e999" << false;
    }
    // clang-format on
    void parseRealRejectsLocaleAndJunk()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(NumberText::parseReal(text).has_value(), valid);
    }

    void julianDateOfLocalTime()
    {
        // Local midnight is a half day; noon is a whole day.
        const QDateTime midnight(QDate(2000, 1, 1), QTime(0, 0));
        QCOMPARE(JulianDate::fromDateTime(midnight), 2451544.5);
        const QDateTime noon(QDate(2000, 1, 1), QTime(12, 0));
        QCOMPARE(JulianDate::fromDateTime(noon), 2451545.0);

        // Both round trips must be exact to the millisecond, late in one day and early in another.
        const QDateTime moment(QDate(2026, 12, 12), QTime(23, 59, 59, 999));
        QCOMPARE(JulianDate::toDateTime(JulianDate::fromDateTime(moment)), moment);
        const QDateTime early(QDate(1899, 12, 30), QTime(6, 30, 15, 250));
        QCOMPARE(JulianDate::toDateTime(JulianDate::fromDateTime(early)), early);
    }

    // clang-format off
    void truncateForDisplay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fileMode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short enough") << "C:\\data\\a.db" << 30 << true << "C:\\data\\a.db";
        QTest::newRow("exact length") << "abcde" << 5 << false << "abcde";
        // Outside file mode the text is cut to the length and "..." is added, so the result can be
        // longer than the length given.
        QTest::newRow("text") << "abcdefgh" << 5 << false << "abcde...";
        // In file mode the start and the final file name are kept and the middle becomes a single
        // ellipsis character.
        QTest::newRow("windows path") << "C:\\Users\\operator\\Documents\\loudness\\show.db" << 30 << true
                                      << "C:\\Use\u2026\\show.db";
        // A path keeps its own separators, never a Windows one in a Linux path.
        QTest::newRow("unix path") << "/home/operator/Documents/loudness/archive/show.db" << 30 << true
                                   << "/home/\u2026/show.db";
        // A file name longer than the length is kept whole, even though the result then exceeds
        // the limit.
        QTest::newRow("long file name kept whole") << "C:\\a\\averyveryverylongfilenamethatgoesonandon.db" << 30 << true
                                                   << "C:\\a\\a\u2026\\averyveryverylongfilenamethatgoesonandon.db";
        // A name with no separator is returned unchanged.
        QTest::newRow("bare file name") << "averyveryverylongfilenamethatgoesonandon.db" << 30 << true
                                        << "averyveryverylongfilenamethatgoesonandon.db";
    }
    // clang-format on
    void truncateForDisplay()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(bool, fileMode);
        QFETCH(QString, expected);
        QCOMPARE(TruncateString(text, length, fileMode), expected);
    }
};

QTEST_GUILESS_MAIN(TestTextFormats)
#include "tst_textformats.moc"

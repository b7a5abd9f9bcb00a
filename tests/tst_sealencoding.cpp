// The seal encodes every value as SQLite's quote() renders it (docs/session-seal.md);
// the program renders the samples' values itself. Every rendering is compared here
// with quote() of the same value, so a rendering that differs by one byte fails.

#include "seal/SessionChain.h"
#include "seal/SessionChainEncoding.h"
#include "seal/SqliteSealTables.h"

#include "SessionFileFixture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using Reals = std::vector<double>;
// Registers the vector of doubles as a Qt meta-type, so that QTest::addColumn<Reals> and QFETCH
// can carry a whole list of values as one data row.
Q_DECLARE_METATYPE(Reals)

class TestSealEncoding : public QObject
{
    Q_OBJECT

private slots:
    void realsRenderAsQuoteDoes_data();
    void realsRenderAsQuoteDoes();
    void fileSampleRecordsAreQuotesOfTheStoredValues_data();
    void fileSampleRecordsAreQuotesOfTheStoredValues();
};

namespace {

// Copies the 64 bits into a double with memcpy rather than a pointer cast, which keeps clear of
// aliasing rules. Any bit pattern comes out as some double, so random words reach NaNs, infinities
// and subnormals as well as ordinary values.
double realOfBits(std::uint64_t bits)
{
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// Each row holds a list of reals, and every value in it must render byte for byte as quote()
// renders it.
void TestSealEncoding::realsRenderAsQuoteDoes_data()
{
    QTest::addColumn<Reals>("values");

    // Every value with one decimal up to past the directly rendered range, both signs.
    const long long lastTenths = std::llround(SessionChainEncoding::kShortRealLimit * 10.0 * 1.1);
    Reals tenths;
    tenths.reserve(size_t(2 * lastTenths + 1));
    for (long long k = -lastTenths; k <= lastTenths; ++k)
        tenths.push_back(double(k) / 10.0);
    QTest::newRow("every tenth") << tenths;

    // Negative zero is a distinct double, so its rendering is checked against quote() as well.
    QTest::newRow("zeros") << Reals{0.0, -0.0};
    QTest::newRow("integers stored as reals")
        << Reals{1.0, -1.0, -23.0, 100.0, 99999.0, -100000.0, 123456789.0, 4503599627370496.0, 9007199254740993.0};
    // Powers of ten around 1e15, both signs, up to the largest finite double, cover the range
    // where the rendered form can change.
    QTest::newRow("1e15 and beyond") << Reals{
        1e14,   99999999999999.9,      1e15, -1e15, 999999999999999.0, 1e16, 1.5e17, 1e21, 1e22,
        -1e100, 1.7976931348623157e308};
    // 4.9e-324 is the smallest subnormal and -2.2250738585072014e-308 is the negated smallest
    // normal, so very small magnitudes and subnormals are covered.
    QTest::newRow("tiny") << Reals{0.05, -0.05, 1e-5, -1e-7, 1.25e-300, 4.9e-324, -2.2250738585072014e-308};
    // The two nextafter values are the doubles on either side of -23.1. Rendering them with too
    // few digits would make them collide with -23.1's text.
    QTest::newRow("more decimals") << Reals{-23.15,
                                            -23.123,
                                            0.123456789012345,
                                            -22.999999999999996,
                                            std::nextafter(-23.1, 0.0),
                                            std::nextafter(-23.1, -100.0),
                                            1.0 / 3.0};
    QTest::newRow("not finite") << Reals{std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::quiet_NaN()};

    // The fixed seed makes every run draw the same values, so a failing value can be reproduced.
    std::mt19937_64 random(31);
    Reals bits;
    Reals levels;
    std::uniform_real_distribution<double> level(-80.0, 30.0);
    for (int i = 0; i < 4000; ++i) {
        bits.push_back(realOfBits(random()));
        const double near = level(random);
        levels.push_back(near);
        levels.push_back(std::round(near * 100.0) / 100.0);
        // Adding 1e-12 to a value rounded to tenths leaves it just off the short decimal: -23.1
        // becomes -23.099999999999, which must not render as -23.1.
        levels.push_back(std::round(near * 10.0) / 10.0 + 1e-12);
    }
    QTest::newRow("pseudo-random bits") << bits;
    QTest::newRow("pseudo-random levels") << levels;
}

void TestSealEncoding::realsRenderAsQuoteDoes()
{
    QFETCH(Reals, values);

    // The in-memory database is used only to run quote() on each bound value.
    SQLite::Database memory(":memory:", SQLite::OPEN_READWRITE);
    SQLite::Statement quote(memory, "SELECT quote(?1)");
    SessionChainEncoding encoding;
    std::string rendered;
    // Twice over, the second time as a session's repeated levels are, from what the
    // first kept.
    std::vector<double> twice = values;
    twice.insert(twice.end(), values.begin(), values.end());
    for (const double value : twice) {
        // The one prepared statement is reset before each bind, so it can be stepped again.
        quote.reset();
        quote.bind(1, value);
        QVERIFY(quote.executeStep());
        const std::string expected = quote.getColumn(0).getString();
        // appendReal appends to its argument, so the buffer is emptied before each value.
        rendered.clear();
        encoding.appendReal(rendered, value);
        // The failure message prints the value with 17 significant digits, which is enough to
        // identify the double exactly.
        if (rendered != expected)
            QFAIL(qPrintable(QStringLiteral("%1 rendered %2, quote() gives %3")
                                 .arg(value, 0, 'g', 17)
                                 .arg(QString::fromStdString(rendered), QString::fromStdString(expected))));
    }
}

void TestSealEncoding::fileSampleRecordsAreQuotesOfTheStoredValues_data()
{
    // The sealed columns' values as SQL (timecode, peak channel, then the four levels):
    // whatever storage class another client left in them.
    QTest::addColumn<QString>("values");

    // Each string is the value list for the six sealed columns, inserted as raw SQL, so the
    // storage class each literal gets is the one the record must reflect.
    QTest::newRow("meter levels") << "'10:00:00:00',1,-0.3,-23.1,-23.0,-24.0";
    QTest::newRow("zeros and missing values") << "'10:00:01:00',0,0.0,-0.0,NULL,0";
    QTest::newRow("quotes in texts") << "'it''s ''x''',2,'-23.1','abc','',' '";
    QTest::newRow("text ended by a NUL byte") << "CAST(X'3130003A3030' AS TEXT),3,1.5,2.5,3.5,4.5";
    QTest::newRow("blobs") << "X'00FF10',X'',X'2D32332E31',1.0,2.0,3.0";
    // These are the largest and smallest 64-bit integers, placed in the peak-channel column, with
    // 1e300 among the levels.
    QTest::newRow("integers at their ends") << "NULL,9223372036854775807,-9223372036854775808,12,-12,1e300";
    QTest::newRow("reals with many digits") << "'10:00:02:00',1.5,1e15,-22.999999999999996,0.1,1.25e-300";
}

void TestSealEncoding::fileSampleRecordsAreQuotesOfTheStoredValues()
{
    QFETCH(QString, values);

    SessionFileFixture file;
    // Each row is inserted twice, which checks that both records come back in nId order and that
    // the second renders the same as the first.
    for (int i = 0; i < 2; ++i) {
        file.db->exec(QStringLiteral("INSERT INTO kst_loudness_levels (sReportId,sTimeCode,iPeakChannel,"
                                     "fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) VALUES ('S',%1)")
                          .arg(values)
                          .toStdString());
    }
    // kSampleRecord is an SQL expression, so selecting it lets SQLite itself build the expected
    // text of each record.
    SQLite::Statement quoted(*file.db, std::string("SELECT ") + SessionChain::kSampleRecord
                                           + " FROM kst_loudness_levels WHERE sReportId='S' ORDER BY nId");
    std::vector<std::string> expected;
    while (quoted.executeStep())
        expected.push_back(quoted.getColumn(0).getString());

    SqliteSealTables tables(*file.db);
    std::vector<std::string> records;
    tables.forEachSampleRecord(QStringLiteral("S"),
                               [&records](std::string_view record) { records.emplace_back(record); });
    QCOMPARE(records.size(), size_t(2));
    for (size_t i = 0; i < records.size(); ++i)
        QCOMPARE(QByteArray::fromStdString(records[i]), QByteArray::fromStdString(expected[i]));
}

QTEST_GUILESS_MAIN(TestSealEncoding)
#include "tst_sealencoding.moc"

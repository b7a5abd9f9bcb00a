/*
 * Tests Banner::ExtractBanner with rows that each give a banner text and the serial number and
 * unit name expected from it. The serial is made of the digits between the "Number: " label and
 * the "Unit Name.: " label, and it must fit an int or it becomes 0. The name runs from its label
 * to the next LF, without a trailing CR.
 */
#include "instrument/Banner.h"

#include <QTest>

class TestBanner : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void extractsSerialAndUnitName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("serial");
        QTest::addColumn<QString>("unitName");

        // Leading zeros drop, so 01234 gives 1234. The name stops at the LF, and the following CR
        // is not part of it.
        QTest::newRow("leading zero, LF CR")
            << "Welcome\r\nSerial Number: 01234\r\nUnit Name.: Studio 3\n\rReady" << 1234
            << "Studio 3";
        QTest::newRow("CR LF line end") << "Number: 77\r\nUnit Name.: Edit 1\r\n" << 77 << "Edit 1";
        QTest::newRow("CR CR LF line end") << "Number: 77\r\nUnit Name.: Edit 1\r\r\n" << 77 << "Edit 1";
        QTest::newRow("Latin-1 name") << QString::fromUtf8(u8"Number: 7\r\nUnit Name.: Studie \u00D8~1? \u00C6\u00C5\r\n") << 7
                                      << QString::fromUtf8(u8"Studie \u00D8~1? \u00C6\u00C5");
        QTest::newRow("no digits") << "Number: n/a\r\nUnit Name.: Studio 3\n" << 0 << "Studio 3";
        // Every digit counts, whatever lies between the digits: 12-34 rev 5 gives 12345.
        QTest::newRow("digits gathered across other text")
            << "Number: 12-34 rev 5 Unit Name.: X\n" << 12345 << "X";
        QTest::newRow("largest serial") << "Number: 2147483647Unit Name.: X\n" << 2147483647 << "X";
        // One past the int maximum gives 0, not a wrapped value.
        QTest::newRow("serial out of range") << "Number: 2147483648Unit Name.: X\n" << 0 << "X";
        QTest::newRow("many digits") << "Number: " + QString(400, u'9') + "Unit Name.: X\n" << 0
                                     << "X";
        // A serial that comes after the unit name label is not read.
        QTest::newRow("labels in reverse order")
            << "Unit Name.: Studio 3\nSerial Number: 42\r\n" << 0 << "Studio 3";
        QTest::newRow("no serial label") << "Unit Name.: Studio 3\n" << 0 << "Studio 3";
        QTest::newRow("no unit name label") << "Serial Number: 42\r\n" << 0 << "";
        // Without a closing LF the name is not taken.
        QTest::newRow("name without LF") << "Number: 42 Unit Name.: Stud" << 42 << "";
        QTest::newRow("empty text") << "" << 0 << "";
    }
    // clang-format on
    void extractsSerialAndUnitName()
    {
        QFETCH(QString, text);
        QFETCH(int, serial);
        QFETCH(QString, unitName);
        const TBannerFields fields = Banner::ExtractBanner(text);
        QCOMPARE(fields.iSerialNo, serial);
        QCOMPARE(fields.sUnitName, unitName);
    }
};

QTEST_GUILESS_MAIN(TestBanner)
#include "tst_banner.moc"

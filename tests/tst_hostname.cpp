// The host names and addresses an instrument or a database server may be given by.

#include "instrument/HostName.h"

#include <QTest>

// Drives HostName::isValid with a table in which each row gives a host string and whether it must
// be accepted.
class TestHostName : public QObject
{
    Q_OBJECT

private slots:
    void isValid_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("valid");
        // A label of exactly 63 letters, reused to build the boundary rows below.
        const QString label63(63, u'a');
        // clang-format off
        QTest::newRow("IPv4") << "192.168.10.20" << true;
        QTest::newRow("IPv6") << "fe80::1:2" << true;
        // A bracketed address is refused, even though the same kind of address written bare, as in
        // the row above, is accepted.
        QTest::newRow("IPv6 in brackets") << "[::1]" << false;
        QTest::newRow("name") << "studio-4.example" << true;
        QTest::newRow("Windows name") << "OB_VAN_2" << true;
        QTest::newRow("root dot") << "studio.example." << true;
        QTest::newRow("longest label") << label63 + ".example" << true;
        // One more letter makes the first label 64 characters long.
        QTest::newRow("label too long") << label63 + "a.example" << false;
        // Four 63-letter labels joined by three dots give 255 characters, and the added ".ab"
        // brings the name to 258.
        QTest::newRow("name too long") << QStringList(4, label63).join(u'.') + ".ab" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("only the dot") << "." << false;
        QTest::newRow("empty label") << "studio..example" << false;
        QTest::newRow("leading hyphen") << "-studio" << false;
        QTest::newRow("trailing hyphen") << "studio-.example" << false;
        QTest::newRow("blank") << "studio 4" << false;
        QTest::newRow("port in it") << "studio:23" << false;
        QTest::newRow("user in it") << "op@studio" << false;
        // clang-format on
    }

    void isValid()
    {
        QFETCH(QString, host);
        QFETCH(bool, valid);
        QCOMPARE(HostName::isValid(host), valid);
    }
};

// GUILESS suffices because only a static check runs and no widget is created.
QTEST_GUILESS_MAIN(TestHostName)
#include "tst_hostname.moc"

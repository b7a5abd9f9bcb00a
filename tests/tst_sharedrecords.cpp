/*
 * Checks two shared-record helpers with Qt Test. GetStrArray maps a numeric code to a name in a
 * string table, and TUDPInstrumentInfo's setters parse text into its numeric fields, from which
 * updateValidity derives bValid. The lookup test is data-driven: each row pairs a table and a code
 * with the name expected. The identity tests set fields through the setters and call
 * updateValidity before reading bValid.
 */
#include "settings/SharedRecords.h"

#include <QTest>

class TestSharedRecords : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void lookupFallsBackToLastEntry_data()
    {
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");

        const QStringList peak{"Digital", "True Peak", "Unknown"};
        const QStringList window{"0 Seconds", "3 Seconds", "10 Seconds", "30 Seconds", "Unknown"};
        QTest::newRow("first") << peak << 0 << "Digital";
        // peak has three entries, so code 2 already lands on the last one, the fall-back text.
        QTest::newRow("beyond the names") << peak << 2 << "Unknown";
        QTest::newRow("past the end") << peak << 3 << "Unknown";
        // Any code outside the table, however far below zero, yields the table's last entry.
        QTest::newRow("not received") << peak << -999 << "Unknown";
        QTest::newRow("negative") << window << -1 << "Unknown";
        QTest::newRow("last name") << window << 3 << "30 Seconds";
        QTest::newRow("fall-back itself") << window << 4 << "Unknown";
        // With no entries there is no last one to fall back on, so the result is a null QString.
        QTest::newRow("empty table") << QStringList{} << 0 << QString();
    }
    // clang-format on
    void lookupFallsBackToLastEntry()
    {
        QFETCH(QStringList, table);
        QFETCH(int, code);
        QFETCH(QString, expected);
        QCOMPARE(GetStrArray(code, table), expected);
    }

    void identityKeepsFieldsOnBadNumbers()
    {
        TUDPInstrumentInfo info;
        info.setSerialNo(QStringLiteral("1234"));
        info.setRunVerMajor(QStringLiteral("2"));
        // "12a" and an empty string do not parse as numbers, so the earlier values 1234 and 2 stay
        // in place.
        info.setSerialNo(QStringLiteral("12a"));
        info.setRunVerMajor(QString());
        QCOMPARE(info.iSerialNo, 1234);
        QCOMPARE(info.iRunVerMajor, 2);
        info.updateValidity();
        QVERIFY(info.bValid);

        // A later report with serial number 0 never takes validity back.
        info.setSerialNo(QStringLiteral("0"));
        info.updateValidity();
        QVERIFY(info.bValid);
    }

    void identityNeedsSerialAndMajorVersion()
    {
        TUDPInstrumentInfo info;
        info.setSerialNo(QStringLiteral("0"));
        info.setRunVerMajor(QStringLiteral("3"));
        // A serial number of 0 leaves the identity invalid even with a major version set.
        info.updateValidity();
        QVERIFY(!info.bValid);
    }
};

QTEST_GUILESS_MAIN(TestSharedRecords)
#include "tst_sharedrecords.moc"

/*
 * Checks InstrumentDescription, the bar-separated text that records an instrument's identity.
 * fromIdentity() builds it from a TUDPInstrumentInfo and stored() writes it out. read() splits a
 * stored text into six string fields, isUnknown() tells a placeholder from a real identity, and
 * withTypeName() swaps only the leading name. One test fixes the written format. A data-driven
 * test feeds whole, partial and odd texts through read(), withTypeName() and a read-then-stored
 * round trip.
 */
#include "settings/InstrumentDescription.h"

#include <QTest>

class TestInstrumentDescription : public QObject
{
    Q_OBJECT

private slots:
    void descriptionHasSixSeparatedValues()
    {
        // Each of the six values is followed by a bar, and the run version is written major.minor,
        // so 2 and 15 become "2.15".
        TUDPInstrumentInfo info;
        info.sTypeName = QStringLiteral("LM6");
        info.iTypeNo = 21;
        info.iSerialNo = 40123;
        info.iSoftwarePackage = 7;
        info.iRunVerMajor = 2;
        info.iRunVerMinor = 15;
        info.iFPGAVersion = 9;
        QCOMPARE(InstrumentDescription::fromIdentity(info).stored(), QStringLiteral("LM6|21|40123|7|2.15|9|"));

        // With an empty name the six bars still stand, so the name field reads back empty and no
        // value moves one place to the left.
        info.sTypeName.clear();
        const QString description = InstrumentDescription::fromIdentity(info).stored();
        QCOMPARE(description.count(u'|'), 6);
        QCOMPARE(description.section(u'|', 0, 0), QString());
    }

    // clang-format off
    void readsStoredTexts_data()
    {
        QTest::addColumn<QString>("stored");
        // type name, type number, serial, package, MCU version, FPGA version
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<bool>("unknown");
        QTest::newRow("as stored") << "Mira Vexo Arlo|23|1234|15|1.40|9|"
                                   << QStringList{"Mira Vexo Arlo", "23", "1234", "15", "1.40", "9"} << false;
        QTest::newRow("no closing bar") << "Ember|25|123456|3|1.40|12"
                                        << QStringList{"Ember", "25", "123456", "3", "1.40", "12"} << false;
        QTest::newRow("fewer parts") << "Ember|25" << QStringList{"Ember", "25", "", "", "", ""} << false;
        // With more than six values, the last five are the numbers and everything before them is
        // the name, bar included.
        QTest::newRow("unit name with bars") << QString::fromUtf8(u8"Studie \u00D8|B|0|4321|0|0.0|0|")
                                             << QStringList{QString::fromUtf8(u8"Studie \u00D8|B"), "0", "4321", "0", "0.0", "0"}
                                             << false;
        QTest::newRow("empty") << "" << QStringList{"", "", "", "", "", ""} << true;
        QTest::newRow("Unknown") << "Unknown" << QStringList{"Unknown", "", "", "", "", ""} << true;
        QTest::newRow("Unknown|") << "Unknown|" << QStringList{"Unknown", "", "", "", "", ""} << true;
        QTest::newRow("Unknown, six empty parts") << "Unknown||||||" << QStringList{"Unknown", "", "", "", "", ""} << true;
        QTest::newRow("a type without a name") << "|0|4321|0|0.0|0|" << QStringList{"", "0", "4321", "0", "0.0", "0"}
                                               << false;
        // Only the bare word Unknown, with or without empty values, or an empty text counts as
        // unknown; a model whose name merely begins with that word does not.
        QTest::newRow("a model named Unknown Instrument") << "Unknown Instrument|0|0|0|0.0|0|"
                                                          << QStringList{"Unknown Instrument", "0", "0", "0", "0.0", "0"}
                                                          << false;
    }
    // clang-format on
    void readsStoredTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, parts);
        QFETCH(bool, unknown);
        const InstrumentDescription read = InstrumentDescription::read(stored);
        QCOMPARE((QStringList{read.sTypeName, read.sTypeNo, read.sSerialNo, read.sSoftwarePackage, read.sMcuVersion,
                              read.sFpgaVersion}),
                 parts);
        QCOMPARE(read.isUnknown(), unknown);
        // Only the type name is replaced; every other character of the text stays.
        const qsizetype nameLength = parts.first().size();
        // Example: "Unknown|" becomes "X|", and for the barred unit name the whole name up to its
        // last five values is replaced.
        QCOMPARE(InstrumentDescription::withTypeName(stored, QStringLiteral("X")),
                 QStringLiteral("X") + stored.mid(nameLength));
        // What this program stores reads back whole.
        QCOMPARE(InstrumentDescription::read(read.stored()), read);
    }
};

QTEST_GUILESS_MAIN(TestInstrumentDescription)
#include "tst_instrumentdescription.moc"

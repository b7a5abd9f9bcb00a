/*
 * Checks the list of network instruments kept for the connection dialogue. Adding appends a record
 * built from the given fields and takes the serial number of the active record passed in. Editing
 * changes an existing index but leaves the serial number untouched. Removal hides an entry without
 * shifting the indexes of the others, so count and at keep working by position while
 * visibleIndexes lists only entries not removed.
 */
#include "instrument/NetworkInstrumentList.h"

#include <QTest>

class TestNetworkInstrumentList : public QObject
{
    Q_OBJECT

private slots:
    void addTakesSerialFromActiveRecord()
    {
        NetworkInstrumentList list;
        TInstrumentInfo active;
        active.iSerialNo = 1234;
        // The return value is the count after adding: 1 here, then 2. The true argument appears
        // below as bNetFinderName.
        QCOMPARE(list.AddNetworkInstrument("Studio 3", "10.0.0.7", "operator", "secret", 2323, true, active), 1);
        active.iSerialNo = 0;
        QCOMPARE(list.AddNetworkInstrument("Edit", "edit.local", "u", "p", 23, false, active), 2);

        const TInstrumentInfo &first = list.at(0);
        QCOMPARE(first.sInstrumentName, "Studio 3");
        QCOMPARE(first.sHostName, "10.0.0.7");
        QCOMPARE(first.sUserName, "operator");
        QCOMPARE(first.sPassword, "secret");
        QCOMPARE(first.iPort, 2323);
        QVERIFY(first.bNetFinderName);
        // The serial comes from active at the time of adding, so resetting it to 0 afterwards only
        // affects the second entry.
        QCOMPARE(first.iSerialNo, 1234);
        QVERIFY(first.bValid);
        QVERIFY(!first.bComPort);
        QCOMPARE(list.at(1).iSerialNo, 0);
    }

    void editKeepsSerialAndIgnoresBadIndex()
    {
        NetworkInstrumentList list;
        TInstrumentInfo active;
        active.iSerialNo = 77;
        list.AddNetworkInstrument("A", "a", "ua", "pa", 23, false, active);
        list.AddNetworkInstrument("B", "b", "ub", "pb", 23, false, active);
        list.RemoveNetworkInstrument(1);

        const QList<TInstrumentInfo> before = list.entries();
        // With two entries, index 2 is one past the end and -1 is negative. Both return false and
        // leave the entries unchanged.
        QVERIFY(!list.EditNetworkInstrument(2, "X", "x", "ux", "px", 24, true));
        QVERIFY(!list.EditNetworkInstrument(-1, "X", "x", "ux", "px", 24, true));
        QCOMPARE(list.entries(), before);

        // Editing a removed entry brings it back, with its serial number.
        QVERIFY(list.EditNetworkInstrument(1, "C", "c", "uc", "pc", 2300, true));
        const TInstrumentInfo &edited = list.at(1);
        QCOMPARE(edited.sInstrumentName, "C");
        QCOMPARE(edited.sHostName, "c");
        QCOMPARE(edited.sUserName, "uc");
        QCOMPARE(edited.sPassword, "pc");
        QCOMPARE(edited.iPort, 2300);
        QVERIFY(edited.bNetFinderName);
        QVERIFY(edited.bValid);
        // The edit does not take a serial, so entry 1 keeps the 77 it got when added.
        QCOMPARE(edited.iSerialNo, 77);
        // The edit touches only its own index.
        QCOMPARE(list.at(0), before.at(0));
    }

    void removalHidesEntryAndKeepsIndexes()
    {
        NetworkInstrumentList list;
        // A default record gives every entry the default serial, which these checks do not depend
        // on.
        const TInstrumentInfo active;
        for (const char *name : {"A", "B", "C"})
            list.AddNetworkInstrument(name, "h", "u", "p", 23, false, active);

        QVERIFY(list.RemoveNetworkInstrument(1));
        // Index 3 is past the three entries, so the call fails.
        QVERIFY(!list.RemoveNetworkInstrument(3));
        // The removed entry still counts, so index 2 still reaches C.
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.visibleIndexes(), (QList<int>{0, 2}));
        QCOMPARE(list.at(2).sInstrumentName, "C");
    }
};

QTEST_GUILESS_MAIN(TestNetworkInstrumentList)
#include "tst_networkinstrumentlist.moc"

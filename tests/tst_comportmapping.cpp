// COM numbers and serial devices map one to one.

#include "instrument/ComPortMapping.h"

#include <QTest>

// Checks the two-way mapping between port numbers and device names. On Windows number n is COMn.
// Elsewhere 1–100 are ttyS0–99, 101–200 are ttyUSB0–99 and 201–300 are ttyACM0–99 under /dev, so
// 104 is ttyUSB3.
class TestComPortMapping : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void numbersAndDevices_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("device");
#ifdef Q_OS_WIN
        QTest::newRow("COM1") << 1 << "COM1";
        QTest::newRow("COM10") << 10 << "COM10";
#else
        QTest::newRow("first UART") << 1 << "/dev/ttyS0";
        QTest::newRow("last UART") << 100 << "/dev/ttyS99";
        QTest::newRow("first USB adapter") << 101 << "/dev/ttyUSB0";
        QTest::newRow("USB adapter 3") << 104 << "/dev/ttyUSB3";
        QTest::newRow("first modem-class device") << 201 << "/dev/ttyACM0";
        QTest::newRow("last modem-class device") << 300 << "/dev/ttyACM99";
#endif
    }
    // clang-format on
    void numbersAndDevices()
    {
        QFETCH(int, port);
        QFETCH(QString, device);
        // Each row checks both directions, so a number and a name must map to each other and to
        // nothing else.
        const ComPortMapping mapping;
        QCOMPARE(mapping.deviceForPort(port), device);
        QCOMPARE(mapping.portForDevice(device), port);
    }

    // clang-format off
    void withoutCounterpart_data()
    {
        QTest::addColumn<QString>("device");
        QTest::newRow("empty") << QString();
#ifndef Q_OS_WIN
        // Each row gives no port for the reason its name states: ttyUSB100 is past 99, and ttyS01
        // would be a second spelling of ttyS1.
        QTest::newRow("other kind") << "ttyAMA0";
        QTest::newRow("beyond its range") << "ttyUSB100";
        QTest::newRow("second spelling") << "ttyS01";
        QTest::newRow("no number") << "ttyACM";
        QTest::newRow("pseudo-terminal") << "/dev/pts/3";
#else
        QTest::newRow("no number") << "COM";
        QTest::newRow("zero") << "COM0";
#endif
    }
    // clang-format on
    void withoutCounterpart()
    {
        QFETCH(QString, device);
        // 0 is the answer for a device that has no port number.
        QCOMPARE(ComPortMapping().portForDevice(device), 0);
    }

    void numbersWithoutDevice()
    {
        const ComPortMapping mapping;
        // Zero and negative numbers have no device, and off Windows neither does any number past
        // 300.
        QVERIFY(mapping.deviceForPort(0).isEmpty());
        QVERIFY(mapping.deviceForPort(-1).isEmpty());
#ifndef Q_OS_WIN
        QVERIFY(mapping.deviceForPort(301).isEmpty());
#endif
    }

    // Devices come in the system's order; the list is by number, numbers of each kind
    // compared as numbers (COM10 after COM2), devices without a number left out.
    void portsAreListedByNumber()
    {
        const QStringList devices{"/dev/ttyACM0", "/dev/ttyS10", "/dev/pts/3",  "/dev/ttyUSB1",
                                  "/dev/ttyS2",   "/dev/ttyS0",  "/dev/ttyUSB0"};
        // ttyS10 becomes 11 and so follows ttyS2 at 3, which is a numeric and not a text order;
        // /dev/pts/3 has no number and is dropped.
        const QList<TComPortEntry> expected{{1, "/dev/ttyS0"},     {3, "/dev/ttyS2"},     {11, "/dev/ttyS10"},
                                            {101, "/dev/ttyUSB0"}, {102, "/dev/ttyUSB1"}, {201, "/dev/ttyACM0"}};
        QCOMPARE(ComPortMapping().numberedPorts(devices), expected);
    }

    void replacedMappingIsInForce()
    {
        // Overrides only deviceForPort, so a hit on 9 shows that active() calls through to the
        // installed object.
        struct Fixed : ComPortMapping
        {
            QString deviceForPort(int port) const override
            {
                return port == 9 ? QStringLiteral("/dev/pts/9") : QString();
            }
        } fixed;
        ComPortMapping::setActive(&fixed);
        QCOMPARE(ComPortMapping::active().deviceForPort(9), QStringLiteral("/dev/pts/9"));
        // Passing nullptr goes back to the default mapping, checked against a fresh
        // ComPortMapping, so later tests no longer use fixed.
        ComPortMapping::setActive(nullptr);
        QCOMPARE(ComPortMapping::active().deviceForPort(9), ComPortMapping().deviceForPort(9));
    }
};

QTEST_GUILESS_MAIN(TestComPortMapping)
#include "tst_comportmapping.moc"

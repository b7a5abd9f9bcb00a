#pragma once

// How a COM port number becomes a serial device and back. Operators know their
// ports as "COM" followed by a number. On Windows that is the port's own name. On
// Linux each kind of serial device gets a number range of its own, one to one:
//
//   COM1   .. COM100   /dev/ttyS0   .. /dev/ttyS99    (built-in UARTs)
//   COM101 .. COM200   /dev/ttyUSB0 .. /dev/ttyUSB99  (USB serial adapters)
//   COM201 .. COM300   /dev/ttyACM0 .. /dev/ttyACM99  (USB modem-class devices,
//                                                      such as the instruments)
//
// Other devices get no number. The mapping in force is process-wide and can be
// replaced (tests drive a pseudo-terminal through the same code).

#include <QList>
#include <QString>
#include <QStringList>

struct TComPortEntry
{
    int iPort = 0;   // the COM number
    QString sDevice; // the device behind it, shown beside the number

    friend bool operator==(const TComPortEntry &, const TComPortEntry &) = default;
};

class ComPortMapping
{
public:
    virtual ~ComPortMapping() = default;

    // The device QSerialPort opens for a COM number; empty when the number has none.
    virtual QString deviceForPort(int port) const;
    // The COM number of a device name (as the system lists it, or as a path);
    // 0 when the device has none.
    virtual int portForDevice(const QString &device) const;
    // The serial ports present, each with its number, in ascending number order.
    virtual QList<TComPortEntry> availablePorts() const;
    // The devices of a list (paths as the system lists them) that have a number, each
    // with it, in ascending number order.
    QList<TComPortEntry> numberedPorts(const QStringList &devices) const;

    // The mapping in force; the system's own unless replaced.
    static const ComPortMapping &active();
    // Replaces the mapping in force; nullptr restores the system's own. The caller
    // keeps the mapping alive while it is in force.
    static void setActive(const ComPortMapping *mapping);
};

/*
 * Translates COM numbers to serial device names and back, with one fixed rule per platform. On
 * Windows the number is part of the name; elsewhere a prefix table gives each device family its
 * own block of 100 numbers. availablePorts asks Qt for the ports present and passes their names to
 * numberedPorts, which numbers them through the virtual portForDevice and sorts them. An atomic
 * pointer chooses the mapping that active() returns, with a static system instance as the
 * fallback.
 */
#include "instrument/ComPortMapping.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>
#include <atomic>

namespace {

// Null selects the built-in mapping; the pointer is only stored and swapped, never deleted here.
std::atomic<const ComPortMapping *> g_active{nullptr};

#ifndef Q_OS_WIN
struct DeviceRange
{
    const char *prefix;
    int firstPort;
};

// Each kind of device owns 100 numbers starting at firstPort.
constexpr DeviceRange kRanges[] = {
    {"ttyS", 1},
    {"ttyUSB", 101},
    {"ttyACM", 201},
};
constexpr int kRangeSize = 100;
#endif

} // namespace

QString ComPortMapping::deviceForPort(int port) const
{
#ifdef Q_OS_WIN
    return port > 0 ? QStringLiteral("COM%1").arg(port) : QString();
#else
    for (const DeviceRange &range : kRanges) {
        // Example: port 105 gives index 104 in the ttyS range, which is too large, then index 4 in
        // the ttyUSB range, so the result is /dev/ttyUSB4. Port 0, negative ports and ports above
        // 300 match no range.
        const int index = port - range.firstPort;
        if (index >= 0 && index < kRangeSize)
            return QStringLiteral("/dev/%1%2").arg(QLatin1String(range.prefix)).arg(index);
    }
    return QString();
#endif
}

int ComPortMapping::portForDevice(const QString &device) const
{
#ifdef Q_OS_WIN
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comName.match(device);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
#else
    // Only the file name counts, so "/dev/ttyACM3" and "ttyACM3" both give 203. Prefixes are tried
    // in table order, and the first one that matches decides the result, even when that result is
    // 0.
    const QString name = QFileInfo(device).fileName();
    for (const DeviceRange &range : kRanges) {
        const QString prefix = QLatin1String(range.prefix);
        if (!name.startsWith(prefix))
            continue;
        const QString digits = name.mid(prefix.size());
        // One spelling per number: "ttyS01" is not ttyS1.
        if (digits.isEmpty() || (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))))
            return 0;
        bool ok = false;
        const int index = digits.toInt(&ok);
        if (ok && index >= 0 && index < kRangeSize)
            return range.firstPort + index;
        return 0;
    }
    return 0;
#endif
}

QList<TComPortEntry> ComPortMapping::availablePorts() const
{
    QStringList devices;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
#ifdef Q_OS_WIN
        devices << info.portName();
#else
        devices << info.systemLocation();
#endif
    }
    return numberedPorts(devices);
}

QList<TComPortEntry> ComPortMapping::numberedPorts(const QStringList &devices) const
{
    QList<TComPortEntry> ports;
    for (const QString &device : devices) {
        const int port = portForDevice(device);
        if (port > 0)
            ports.append({port, device});
    }
    // The stable sort keeps the system's listing order among equal numbers, for example two
    // devices with the same name in different directories.
    std::stable_sort(ports.begin(), ports.end(),
                     [](const TComPortEntry &a, const TComPortEntry &b) { return a.iPort < b.iPort; });
    return ports;
}

const ComPortMapping &ComPortMapping::active()
{
    static const ComPortMapping systemMapping;
    const ComPortMapping *mapping = g_active.load();
    return mapping ? *mapping : systemMapping;
}

void ComPortMapping::setActive(const ComPortMapping *mapping)
{
    g_active.store(mapping);
}

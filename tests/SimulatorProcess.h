#pragma once

// The instrument simulator program, run for one test: on a pseudo-terminal, reachable
// as COM7 while it runs, or with --network on a Telnet port of 127.0.0.1. The
// simulator prints where it can be reached as its first line. With --verbose the
// traffic it writes to standard error is kept for the test (traffic()) instead of
// passed on.

#include "instrument/ComPortMapping.h"

#include <QProcess>
#include <QStringList>
#include <QTest>

constexpr int kSimulatorPort = 7;

class SimulatorProcess : public ComPortMapping
{
public:
    explicit SimulatorProcess(const QStringList &arguments)
    {
        m_process.setProcessChannelMode(arguments.contains(QStringLiteral("--verbose"))
                                            ? QProcess::SeparateChannels
                                            : QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VEXO_INSTRUMENT_SIM), arguments);
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000))
            m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        ComPortMapping::setActive(this);
    }
    ~SimulatorProcess() override
    {
        ComPortMapping::setActive(nullptr);
        kill();
    }
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    bool isRunning() const { return !m_device.isEmpty(); }
    // The pseudo-terminal, or "127.0.0.1:<port>" in network mode.
    QString device() const { return m_device; }
    // The Telnet port in network mode.
    quint16 networkPort() const { return m_device.section(u':', 1).toUShort(); }
    // Each line of bytes it received ("<< 40 41 ...") and sent (">> ..."), in hexadecimal.
    QByteArray traffic()
    {
        m_traffic += m_process.readAllStandardError();
        return m_traffic;
    }
    // The instrument is gone at once, as when its cable is pulled.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString deviceForPort(int port) const override
    {
        return port == kSimulatorPort && isSerial() ? m_device : QString();
    }
    int portForDevice(const QString &device) const override
    {
        return isSerial() && device == m_device ? kSimulatorPort : 0;
    }
    QList<TComPortEntry> availablePorts() const override
    {
        if (isSerial())
            return {{kSimulatorPort, m_device}};
        return {};
    }

private:
    bool isSerial() const { return m_device.startsWith(u'/'); }

    QProcess m_process;
    QString m_device;
    QByteArray m_traffic;
};

#define START_SIMULATOR(name, ...)                                                                                     \
    SimulatorProcess name(QStringList{__VA_ARGS__});                                                                   \
    QVERIFY2(name.isRunning(), "the simulator did not start")

#pragma once

// Carries the simulated instrument's bytes over Telnet on 127.0.0.1, the way a network
// instrument is reached: option negotiation, "login: " and "Password: " prompts, a
// banner with the serial number and the unit name, then text lines both ways.

#include "SimulatorConfig.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class TelnetInstrumentServer;

class TelnetTransport : public QObject
{
    Q_OBJECT

public:
    // Login, banner and login faults come from the configuration.
    explicit TelnetTransport(const SimulatorConfig &config, QObject *parent = nullptr);

    // Listens on 127.0.0.1 at the configured port (0: a free one); false (with
    // errorText) when the port cannot be had.
    bool open();
    // "127.0.0.1:<port>" once open.
    QString address() const;
    QString errorText() const { return m_error; }

    // Text for the logged-in client.
    void write(const QByteArray &bytes);
    // Hangs up on the client once what was written has gone out.
    void hangUp();

signals:
    // One command line of the logged-in client, closed with CR whatever line end the
    // client sent, so the instrument reads it as it would from a serial line.
    void received(const QByteArray &bytes);
    // The client's connection has closed.
    void closed();

private:
    TelnetInstrumentServer *m_server;
    quint16 m_port;
    QString m_error;
};

#pragma once

// The logging worker's end of the datagram channel: a UDP socket on the loopback
// address that sends each datagram to the main window's message socket.
//
// It belongs to the worker thread: construct, use and destroy it there (the worker's
// run), as its socket is tied to the thread that creates it. The window accepts only
// datagrams from this sender's own endpoint, so register localAddress() and localPort()
// with the message socket before the first send(). It never waits: the worker paces
// itself by the window's acknowledgements (ILoggingWorker::datagramHandled).

#include "capture/Datagram.h"

#include <QHostAddress>
#include <QUdpSocket>

class DatagramSender
{
public:
    // Binds 127.0.0.1 on a port the system picks, exclusively and with broadcast off.
    // targetPort is the port of the main window's message socket.
    DatagramSender(quint8 workerNumber, quint16 targetPort);

    DatagramSender(const DatagramSender &) = delete;
    DatagramSender &operator=(const DatagramSender &) = delete;

    bool isBound() const;
    QHostAddress localAddress() const;
    quint16 localPort() const;

    // Sends one datagram to 127.0.0.1 at the target port. False when it could not be
    // sent whole, or when there is no target (port 0: the window has no socket).
    bool send(Datagram::Code code, const QString &payload);

private:
    QUdpSocket m_socket;
    quint8 m_workerNumber;
    quint16 m_targetPort;
};

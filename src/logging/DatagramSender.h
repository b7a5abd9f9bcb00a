#pragma once

// The logging worker's end of the datagram channel: a UDP socket on the loopback
// address that sends each datagram to the main window's message socket.
//
// It belongs to the worker thread: construct, use and destroy it there (the worker's
// run), as its socket is tied to the thread that creates it. The window accepts only
// datagrams from this sender's own endpoint, so register localAddress() and localPort()
// with the message socket before the first send().

#include "logging/Datagram.h"

#include <QHostAddress>
#include <QUdpSocket>

class DatagramSender
{
public:
    // Pause after every datagram; it paces the worker to about forty datagrams a second.
    static constexpr int kPauseMs = 25;

    // Binds 127.0.0.1 on a port the system picks, exclusively and with broadcast off.
    // targetPort is the port of the main window's message socket.
    DatagramSender(quint8 workerNumber, quint16 targetPort);

    DatagramSender(const DatagramSender &) = delete;
    DatagramSender &operator=(const DatagramSender &) = delete;

    bool isBound() const;
    QHostAddress localAddress() const;
    quint16 localPort() const;

    // Sends one datagram to 127.0.0.1 at the target port, then puts the calling thread
    // to sleep for kPauseMs, whether or not the send succeeded. False when the datagram
    // could not be sent whole.
    bool send(Datagram::Code code, const QString &payload);
    // The same without the pause, for a caller that holds a lock around the send
    // alone; it calls pause() once the lock is released.
    bool sendWithoutPause(Datagram::Code code, const QString &payload);
    static void pause();

private:
    QUdpSocket m_socket;
    quint8 m_workerNumber;
    quint16 m_targetPort;
};

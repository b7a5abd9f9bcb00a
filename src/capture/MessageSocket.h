#pragma once

// The main window's end of the datagram channel: a UDP server on 127.0.0.1 that hands
// every accepted datagram, decoded, to the window on the thread the socket lives in
// (the user-interface thread).
//
// Only the running worker's own sender is heard: the owner registers the sender's
// endpoint with setAcceptedSender() once the worker has bound it, and clears it when the
// worker is gone. The peer of every datagram is checked; with no sender registered,
// everything is dropped. Without this, any program on the machine could send datagrams
// here and write samples into the operator's database.

#include "capture/Datagram.h"

#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QUdpSocket>
#include <optional>

class MessageSocket : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 kFirstPort = 50001;
    static constexpr quint16 kLastPort = 65500;

    explicit MessageSocket(QObject *parent = nullptr);

    // Binds 127.0.0.1 on the first port from firstPort to lastPort that can be had
    // exclusively; returns that port, or nothing when none could be bound (the socket
    // is then closed). Rebinding drops the previous binding.
    std::optional<quint16> bind(quint16 firstPort = kFirstPort, quint16 lastPort = kLastPort);
    void close();

    bool isBound() const;
    // The bound port, 0 when not bound.
    quint16 port() const;

    // The log lines the window writes after bind().
    static QString portSelectedLogText(quint16 port);
    static QString bindFailedLogText();

    // May be called from any thread, so the worker can register its sender before its
    // first datagram.
    void setAcceptedSender(const QHostAddress &address, quint16 port);
    void clearAcceptedSender();

    // Datagrams wait in the socket and have not been handled yet. A datagram on the
    // loopback waits here as soon as its send returned.
    bool hasPendingDatagrams() const;
    // Handles what waits now, as the socket's own notification would, and says drained.
    // For the end of the program, when no event loop reads the socket any more.
    void handlePendingDatagrams();

signals:
    // One datagram from the registered sender that passed the acceptance test.
    void datagramReceived(const Datagram::Message &message);
    // Every datagram that waited has been handled.
    void drained();

private:
    void readPendingDatagrams();
    bool isFromAcceptedSender(const QHostAddress &address, int port) const;

    QUdpSocket m_socket;
    mutable QMutex m_senderLock;
    std::optional<QHostAddress> m_senderAddress;
    quint16 m_senderPort = 0;
};

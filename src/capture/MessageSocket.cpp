/*
 * Receives datagrams on a loopback UDP port and passes on, decoded, only those from the one
 * registered sender endpoint. bind walks the port range and keeps the first port it can hold. The
 * sender endpoint sits behind its own mutex, because the worker may set it from its thread while
 * the socket's thread checks each datagram against it. Each read pass empties the socket and then
 * emits drained.
 */
#include "capture/MessageSocket.h"

#include <QMutexLocker>
#include <QNetworkDatagram>

MessageSocket::MessageSocket(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &MessageSocket::readPendingDatagrams);
}

std::optional<quint16> MessageSocket::bind(quint16 firstPort, quint16 lastPort)
{
    // The counter is an int because with a lastPort of 65535 a quint16 counter would wrap to 0
    // after the last try, and the loop would never end.
    for (int port = firstPort; port <= lastPort; ++port) {
        // An already bound socket cannot bind again, so each try starts from a closed socket; this
        // also drops a binding left by an earlier call.
        m_socket.close();
        // Exclusive: a port another socket holds counts as taken, and no later socket
        // can share ours and take datagrams away from the window.
        if (m_socket.bind(QHostAddress(QHostAddress::LocalHost), quint16(port), QAbstractSocket::DontShareAddress))
            return quint16(port);
    }
    m_socket.close();
    return std::nullopt;
}

void MessageSocket::close()
{
    m_socket.close();
}

bool MessageSocket::isBound() const
{
    return m_socket.state() == QAbstractSocket::BoundState;
}

quint16 MessageSocket::port() const
{
    return isBound() ? m_socket.localPort() : 0;
}

QString MessageSocket::portSelectedLogText(quint16 port)
{
    return QStringLiteral("UDP Port ") + QString::number(port) + QStringLiteral(" selected.");
}

QString MessageSocket::bindFailedLogText()
{
    return QStringLiteral("Could not bind message socket.");
}

void MessageSocket::setAcceptedSender(const QHostAddress &address, quint16 port)
{
    const QMutexLocker lock(&m_senderLock);
    m_senderAddress = address;
    m_senderPort = port;
}

void MessageSocket::clearAcceptedSender()
{
    const QMutexLocker lock(&m_senderLock);
    m_senderAddress.reset();
    m_senderPort = 0;
}

bool MessageSocket::isFromAcceptedSender(const QHostAddress &address, int port) const
{
    const QMutexLocker lock(&m_senderLock);
    return m_senderAddress && address.isLoopback() && port == m_senderPort
           && address.isEqual(*m_senderAddress, QHostAddress::TolerantConversion);
}

void MessageSocket::readPendingDatagrams()
{
    // Read everything, also what is dropped, so nothing stale waits for the next sender.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        if (!isFromAcceptedSender(datagram.senderAddress(), datagram.senderPort()))
            continue;
        // A datagram that does not decode is dropped without a signal.
        if (const std::optional<Datagram::Message> message = Datagram::decode(datagram.data()))
            emit datagramReceived(*message);
    }
    emit drained();
}

bool MessageSocket::hasPendingDatagrams() const
{
    return m_socket.hasPendingDatagrams();
}

void MessageSocket::handlePendingDatagrams()
{
    // It reads the same way the readyRead notification does, for when no event loop delivers that
    // notification.
    readPendingDatagrams();
}

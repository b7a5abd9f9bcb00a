#include "capture/DatagramSender.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

DatagramSender::DatagramSender(quint8 workerNumber, quint16 targetPort)
    : m_workerNumber(workerNumber)
    , m_targetPort(targetPort)
{
    // Exclusive, so that no other socket can share this endpoint and pass its datagrams
    // off as the worker's.
    if (!m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::DontShareAddress))
        return;
    // Qt enables broadcasting on every UDP socket; this one only ever talks to the
    // loopback.
    const int off = 0;
    ::setsockopt(m_socket.socketDescriptor(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&off),
                 sizeof off);
}

bool DatagramSender::isBound() const
{
    return m_socket.state() == QAbstractSocket::BoundState;
}

QHostAddress DatagramSender::localAddress() const
{
    return m_socket.localAddress();
}

quint16 DatagramSender::localPort() const
{
    return m_socket.localPort();
}

bool DatagramSender::send(Datagram::Code code, const QString &payload)
{
    const QByteArray datagram = Datagram::encode(code, m_workerNumber, payload);
    return isBound() && m_targetPort != 0
           && m_socket.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), m_targetPort) == datagram.size();
}

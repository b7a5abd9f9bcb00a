#include "instrument/TelnetClient.h"

#include <QTcpSocket>

#include <libtelnet.h>

namespace {

const char kTerminalType[] = "dumb";

// Options the client takes part in; libtelnet refuses all others by itself.
const telnet_telopt_t kSupportedOptions[] = {
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

// The instruments document no code page of their own, so their bytes are read as
// Latin-1: every byte is one character and a unit name such as "Studie Ø" arrives as
// the instrument holds it. A bare CR travels as CR NUL; the NUL is protocol, not text.
QString latin1Text(const QByteArray &data)
{
    QString sText;
    sText.reserve(data.size());
    char previous = '\0';
    for (const char c : data) {
        if (c == '\0' && previous == '\r') {
            previous = c;
            continue;
        }
        sText.append(QChar::fromLatin1(c));
        previous = c;
    }
    return sText;
}

QByteArray latin1Bytes(const QString &sText)
{
    QByteArray data;
    data.reserve(sText.size());
    for (const char32_t c : sText.toUcs4())
        data.append(c > 0xFF ? '?' : static_cast<char>(c));
    return data;
}

} // namespace

void TelnetClient::TelnetFree::operator()(telnet_t *telnet) const
{
    telnet_free(telnet);
}

TelnetClient::TelnetClient(QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_bEstablished = true;
        m_bConnected = true;
        emit connected();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &TelnetClient::onSocketDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TelnetClient::onSocketError);
    connect(m_socket, &QTcpSocket::readyRead, this, &TelnetClient::onReadyRead);
}

TelnetClient::~TelnetClient()
{
    // The socket may still report while it is torn down; nobody listens any more.
    m_socket->disconnect(this);
}

void TelnetClient::connectToHost(const QString &sHostName, int iPort)
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_bEstablished = false;
    m_bConnected = false;
    if (iPort < 1 || iPort > 65535) {
        emit connectFailed(tr("Invalid port number: %1").arg(iPort));
        return;
    }
    m_telnet.reset(telnet_init(kSupportedOptions, &TelnetClient::handleTelnetEvent, 0, this));
    m_socket->connectToHost(sHostName, static_cast<quint16>(iPort));
}

void TelnetClient::disconnectFromHost()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->disconnectFromHost();
}

QString TelnetClient::unsendableCharacters(const QString &sText)
{
    QString unsendable;
    for (const char32_t c : sText.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (c > 0xFF && !unsendable.contains(character))
            unsendable += character;
    }
    return unsendable;
}

void TelnetClient::abort()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_bConnected = false;
}

void TelnetClient::sendLine(const QString &sText)
{
    sendText(sText + QStringLiteral("\r\n"));
}

void TelnetClient::sendText(const QString &sText)
{
    if (!m_telnet || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    // telnet_send escapes IAC only; the CR LF written by the caller goes out as it is.
    const QByteArray data = latin1Bytes(sText);
    telnet_send(m_telnet.get(), data.constData(), static_cast<size_t>(data.size()));
}

void TelnetClient::handleTelnetEvent(telnet_t *telnet, telnet_event_t *event, void *userData)
{
    auto *self = static_cast<TelnetClient *>(userData);
    switch (event->type) {
    case TELNET_EV_DATA:
        self->m_receivedData.append(event->data.buffer, static_cast<qsizetype>(event->data.size));
        break;
    case TELNET_EV_SEND:
        self->writeData(QByteArray(event->data.buffer, static_cast<qsizetype>(event->data.size)));
        break;
    case TELNET_EV_TTYPE:
        if (event->ttype.cmd == TELNET_TTYPE_SEND)
            telnet_ttype_is(telnet, kTerminalType);
        break;
    default:
        // Warnings and errors of the parser concern option traffic only; libtelnet
        // resumes reading data after them.
        break;
    }
}

void TelnetClient::writeData(const QByteArray &data)
{
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(data);
}

void TelnetClient::onReadyRead()
{
    const QByteArray data = m_socket->readAll();
    if (!m_telnet || data.isEmpty())
        return;
    m_receivedData.clear();
    telnet_recv(m_telnet.get(), data.constData(), static_cast<size_t>(data.size()));
    if (!m_receivedData.isEmpty())
        emit textReceived(latin1Text(m_receivedData));
}

void TelnetClient::onSocketError()
{
    // Errors of an established connection end in disconnected(); only a connection
    // that never came about is reported as a failure.
    if (!m_bEstablished)
        emit connectFailed(m_socket->errorString());
}

void TelnetClient::onSocketDisconnected()
{
    m_bConnected = false;
    m_bEstablished = false;
    emit disconnected();
}

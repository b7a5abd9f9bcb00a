/*
 * Chooses the wording shown when a connection test fails. A port outside 1 to 65535 gets a range
 * message, the common errors of the Telnet client's socket get the program's translated wording,
 * and any other failure keeps the text the system reported.
 */
#include "ui/dialogs/instrument/ConnectionFailureText.h"

#include "instrument/TelnetClient.h"

#include <QCoreApplication>
#include <QTcpSocket>

namespace {

QString translated(const char *source)
{
    return QCoreApplication::translate("ConnectionFailureText", source);
}

// This returns the untranslated source text, marked for extraction. Any other error gives nullptr,
// which sends the caller on to the system text.
const char *wordingOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QT_TRANSLATE_NOOP("ConnectionFailureText", "The instrument refused the connection.");
    case QAbstractSocket::HostNotFoundError:
        return QT_TRANSLATE_NOOP("ConnectionFailureText", "The host name could not be found.");
    case QAbstractSocket::SocketTimeoutError:
        return QT_TRANSLATE_NOOP("ConnectionFailureText", "The instrument did not answer in time.");
    case QAbstractSocket::NetworkError:
        return QT_TRANSLATE_NOOP("ConnectionFailureText", "The network could not be reached.");
    case QAbstractSocket::RemoteHostClosedError:
        return QT_TRANSLATE_NOOP("ConnectionFailureText", "The instrument closed the connection.");
    case QAbstractSocket::SocketAccessError:
        return QT_TRANSLATE_NOOP("ConnectionFailureText", "The computer did not allow the connection.");
    default:
        return nullptr;
    }
}

} // namespace

QString ConnectionFailureText(const TelnetClient &telnet, int iPort, const QString &sSystemText)
{
    // The client refuses such a port before it touches its socket.
    if (iPort < 1 || iPort > 65535)
        return translated(QT_TRANSLATE_NOOP("ConnectionFailureText", "The port number must lie between 1 and 65535."));
    // The client reports a failure as text only; the error of its socket tells which.
    if (const auto *socket = telnet.findChild<const QAbstractSocket *>()) {
        // findChild returns the client's first QAbstractSocket child, searching recursively. Its
        // error() is that socket's last error, so an error it does not map, or a client with no
        // such child, falls through to sSystemText.
        if (const char *wording = wordingOf(socket->error()))
            return translated(wording);
    }
    return sSystemText;
}

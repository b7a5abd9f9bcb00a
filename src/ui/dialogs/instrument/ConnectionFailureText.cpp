#include "ui/dialogs/instrument/ConnectionFailureText.h"

#include "core/MessageCatalogue.h"
#include "instrument/TelnetClient.h"

#include <QTcpSocket>

namespace {

struct Wording
{
    const char16_t *english;
    const char16_t *danish;
};

QString inLanguage(const Wording &wording, int iLNG)
{
    return QString::fromUtf16(iLNG == Catalogue::kDanish ? wording.danish : wording.english);
}

const Wording *wordingOf(QAbstractSocket::SocketError error)
{
    static const Wording refused{u"The instrument refused the connection.", u"Instrumentet afviste forbindelsen."};
    static const Wording notFound{u"The host name could not be found.", u"Værtsnavnet blev ikke fundet."};
    static const Wording timedOut{u"The instrument did not answer in time.", u"Instrumentet svarede ikke i tide."};
    static const Wording network{u"The network could not be reached.", u"Netværket kunne ikke nås."};
    static const Wording closed{u"The instrument closed the connection.", u"Instrumentet lukkede forbindelsen."};
    static const Wording denied{u"The computer did not allow the connection.", u"Computeren tillod ikke forbindelsen."};
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return &refused;
    case QAbstractSocket::HostNotFoundError:
        return &notFound;
    case QAbstractSocket::SocketTimeoutError:
        return &timedOut;
    case QAbstractSocket::NetworkError:
        return &network;
    case QAbstractSocket::RemoteHostClosedError:
        return &closed;
    case QAbstractSocket::SocketAccessError:
        return &denied;
    default:
        return nullptr;
    }
}

} // namespace

QString ConnectionFailureText(const TelnetClient &telnet, int iPort, const QString &sSystemText, int iLNG)
{
    // The client refuses such a port before it touches its socket.
    if (iPort < 1 || iPort > 65535) {
        static const Wording badPort{u"The port number must lie between 1 and 65535.",
                                     u"Portnummeret skal ligge mellem 1 og 65535."};
        return inLanguage(badPort, iLNG);
    }
    // The client reports a failure as text only; the error of its socket tells which.
    if (const auto *socket = telnet.findChild<const QAbstractSocket *>()) {
        if (const Wording *wording = wordingOf(socket->error()))
            return inLanguage(*wording, iLNG);
    }
    return sSystemText;
}

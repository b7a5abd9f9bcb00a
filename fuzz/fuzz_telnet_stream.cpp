// The byte stream a network instrument sends, as the Telnet client and the login
// dialogue receive it over a real loopback connection: option negotiation (any IAC
// sequence, subnegotiation included), prompts and banner, delivered in chunks whose
// sizes the input chooses, and the connection closed at the end.
// The client must hand on only ASCII text, answer with a bounded number of bytes,
// and see the connection end.
//
// The login's 250 ms answer pauses are longer than one run, so answers that a prompt
// starts are dropped by the next run's StartLogin, as they are when a login is retried.

#include "instrument/NetworkLogin.h"
#include "instrument/ReceiveBuffer.h"
#include "instrument/TelnetClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void runEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs events until done() or a second has passed; false on the time-out.
template <typename Done>
bool runUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 1000)
            return false;
        runEvents();
        QThread::usleep(50);
    }
    return true;
}

struct Rig
{
    QTcpServer server;
    TelnetClient client;
    TReceiveBuffer rx;
    NetworkLogin login{client, rx};
    bool bAsciiOnly = true;

    Rig()
    {
        require(server.listen(QHostAddress::LocalHost));
        QObject::connect(&client, &TelnetClient::textReceived, [this](const QString &chunk) {
            for (QChar ch : chunk)
                bAsciiOnly = bAsciiOnly && ch.unicode() < 128;
        });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_telnet_stream";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Rig rig;

    if (size < 1)
        return 0;
    const size_t largest = 1 + data[0] % 32;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    rig.bAsciiOnly = true;
    rig.login.StartLogin(QStringLiteral("operator"), QStringLiteral("secret"));
    rig.client.connectToHost(QStringLiteral("127.0.0.1"), rig.server.serverPort());
    require(rig.server.waitForNewConnection(1000));
    QTcpSocket *peer = rig.server.nextPendingConnection();
    require(peer != nullptr);
    require(runUntil([] { return rig.client.isConnected(); }));

    qint64 answered = 0;
    qsizetype pos = 0;
    while (pos < stream.size()) {
        const qsizetype length = 1 + static_cast<uint8_t>(stream.at(pos)) % largest;
        peer->write(stream.mid(pos, length));
        peer->flush();
        pos += length;
        for (int i = 0; i < 3; ++i) {
            runEvents();
            answered += peer->readAll().size();
        }
    }
    peer->disconnectFromHost();
    require(runUntil([] { return !rig.client.isConnected(); }));
    answered += peer->readAll().size();
    delete peer;

    // Every answer is a refusal or the terminal type, a few bytes per command received.
    require(answered <= 16 * stream.size() + 64);
    require(rig.bAsciiOnly);
    rig.rx.takeText();
    rig.login.ClearLoginComplete();
    return 0;
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// How the loopback Telnet server behaves.
struct TelnetServerOptions
{
    enum class Fault {
        None,
        NoPrompt,     // negotiates, then stays silent
        SplitPrompts, // each prompt in two deliveries: its first three letters, then the rest
        RefuseLogin,  // closes the connection after the banner whatever the credentials
    };

    QByteArray aUserName = "operator";
    QByteArray aPassword = "secret";
    QByteArray aLoginPrompt = "login: ";
    QByteArray aPasswordPrompt = "Password: ";
    QByteArray aBanner = "\r\nSerial Number: 01234\r\nUnit Name.: Studio 3\n\r";
    // Offer and ask for options the way a Unix telnetd does, and prompt only once
    // the client has answered all of them.
    bool bNegotiate = true;
    // Send the login prompt in the same write as the first option requests, without
    // waiting for the answers.
    bool bPromptWithNegotiation = false;
    // Time the instrument takes to check the credentials before the banner.
    int iBannerDelayMs = 0;
    // For this long after listen() the listen queue is kept full, so a client's TCP
    // handshake is not answered until its connect attempt is retried after that (the
    // system retries after one second, then three). Set before listen().
    int iHandshakeDelayMs = 0;
    Fault fault = Fault::None;
};

// What one client did in its session, byte for byte as it arrived.
struct TelnetSessionRecord
{
    QByteArray aTerminalType;      // the name of the client's TTYPE IS, if it sent one
    QList<QByteArray> negotiation; // every IAC WILL/WONT/DO/DONT <option> the client sent
    QList<QByteArray> lines;       // data lines with their terminator (CR LF, CR NUL, CR or LF), in order
    bool bLoggedIn = false;
};

// A Telnet server on 127.0.0.1 that plays a network instrument: option negotiation
// as a standard telnetd sends it (raw bytes, so a client is checked against the
// real thing), "login: " and "Password: " prompts, and a banner with the serial
// number and the unit name. A wrong user name or password is refused the way the
// instruments refuse it: the banner comes, then the connection closes. After a
// login every line the client sends is reported, and text can be sent back.
class TelnetInstrumentServer : public QObject
{
    Q_OBJECT

public:
    explicit TelnetInstrumentServer(QObject *parent = nullptr);
    ~TelnetInstrumentServer() override;

    // Applies to the sessions accepted from now on.
    void setOptions(const TelnetServerOptions &options) { m_options = options; }

    // Listens on 127.0.0.1; port 0 picks a free port.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // Why listen() failed.
    QString errorString() const;

    QList<TelnetSessionRecord> sessions() const;

    // Sends text to every client that has logged in (IAC doubled).
    void sendToClients(const QByteArray &data);
    // Closes every connection, after the text already sent has gone out.
    void disconnectClients();

signals:
    // A line from a logged-in client, without its line end.
    void lineReceived(const QByteArray &line);
    // A client's connection has closed, whichever side closed it.
    void sessionClosed();

private:
    class Session;

    void acceptConnections();

    QTcpServer *m_server;
    // The connection that fills the listen queue while handshakes are held back.
    QTcpSocket *m_queuePlug = nullptr;
    TelnetServerOptions m_options;
    QList<Session *> m_sessions;
};

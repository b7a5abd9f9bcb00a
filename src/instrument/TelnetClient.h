#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QTcpSocket;
struct telnet_t;
union telnet_event_t;

// A Telnet client for the instruments' network access. The protocol is libtelnet's:
// the client accepts only the terminal-type option and answers the server's request
// with the terminal type "dumb"; every other option the server offers or asks for is
// refused (WONT/DONT), so the link stays a plain NVT line. Text goes both ways in the
// instruments' 8-bit code page, Latin-1: each received data byte is one character
// (bytes above 127 too; IAC doubling is undone by the protocol), and a character
// outside it is sent as "?" (unsendableCharacters finds them first, so the operator
// can be told before anything is sent).
//
// The object and its signals belong to the thread it lives in, which must run an
// event loop; isConnected() may be read from any thread.
class TelnetClient : public QObject
{
    Q_OBJECT

public:
    explicit TelnetClient(QObject *parent = nullptr);
    ~TelnetClient() override;

    bool isConnected() const { return m_bConnected.load(); }

    // The characters of sText that cannot be sent (outside Latin-1), each once, in
    // order; empty when all can.
    static QString unsendableCharacters(const QString &sText);

public slots:
    // Opens a new Telnet session; the port is given with every connection. The
    // option state of an earlier session is forgotten.
    void connectToHost(const QString &sHostName, int iPort);
    void disconnectFromHost();
    // Drops the connection at once, also one still being made.
    void abort();
    // Writes the text followed by the line terminator CR LF.
    void sendLine(const QString &sText);
    // Writes the text as it is, for commands that carry their own terminator.
    void sendText(const QString &sText);

signals:
    void connected();
    void disconnected();
    // The connection could not be made (host not found, refused, bad port ...).
    void connectFailed(const QString &sMessage);
    // The text of one read from the socket, the protocol's own bytes taken out, each
    // data byte read as its Latin-1 character.
    void textReceived(const QString &sChunk);

private:
    struct TelnetFree
    {
        void operator()(telnet_t *telnet) const;
    };

    static void handleTelnetEvent(telnet_t *telnet, telnet_event_t *event, void *userData);
    void onReadyRead();
    void onSocketError();
    void onSocketDisconnected();
    void writeData(const QByteArray &data);

    QTcpSocket *m_socket;
    std::unique_ptr<telnet_t, TelnetFree> m_telnet;
    QByteArray m_receivedData; // the data bytes of the read being handled
    bool m_bEstablished = false;
    std::atomic_bool m_bConnected{false};
};

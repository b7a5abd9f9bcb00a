/*
 * A local telnet server for tests that plays the login front end of an instrument. Each accepted
 * connection becomes a Session that parses the client's bytes one at a time through a telnet
 * command state machine. The Session first offers the options a Unix telnetd asks for and waits
 * until each is answered. It then prompts for a user name and password, and after a delayed banner
 * forwards each line through the server's lineReceived signal. Data sent to clients goes only to
 * logged-in sessions, with IAC bytes doubled. Options can inject faults, a banner delay and a
 * handshake delay, and each session records its negotiation replies, terminal type and raw lines.
 */
#include "TelnetInstrumentServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace {

constexpr char kIAC = char(255);
constexpr char kDONT = char(254);
constexpr char kDO = char(253);
constexpr char kWONT = char(252);
constexpr char kWILL = char(251);
constexpr char kSB = char(250);
constexpr char kSE = char(240);

constexpr char kEcho = 1;
constexpr char kSGA = 3;
constexpr char kTTYPE = 24;
constexpr char kNAWS = 31;
constexpr char kTSPEED = 32;
constexpr char kLFLOW = 33;
constexpr char kXDISPLOC = 35;
constexpr char kNEW_ENVIRON = 39;

constexpr char kTTypeIs = 0;
constexpr char kTTypeSend = 1;

// Pause between the first three bytes of a split prompt and the rest.
constexpr int kSplitGapMs = 100;

QByteArray command(char verb, char option)
{
    return QByteArray{} + kIAC + verb + option;
}

// What a Unix telnetd asks for and offers when a client connects.
const QList<QByteArray> &openingRequests()
{
    // Built once. The requests are sent concatenated in this order, and each one becomes an
    // outstanding request that must be answered.
    static const QList<QByteArray> requests{
        command(kDO, kTTYPE), command(kDO, kTSPEED), command(kDO, kXDISPLOC), command(kDO, kNEW_ENVIRON),
        command(kDO, kNAWS),  command(kWILL, kEcho), command(kWILL, kSGA),    command(kDO, kLFLOW),
    };
    return requests;
}

// The option whose request this answer settles, as the request's bytes.
QByteArray requestAnswered(char verb, char option)
{
    // A client's WILL or WONT answers our DO, and its DO or DONT answers our WILL. For example,
    // IAC WONT NAWS settles the request IAC DO NAWS.
    switch (verb) {
    case kWILL:
    case kWONT:
        return command(kDO, option);
    default:
        return command(kWILL, option);
    }
}

QByteArray escapeIAC(const QByteArray &data)
{
    QByteArray escaped = data;
    // A data byte equal to IAC would otherwise read as a command start. For example, FF 41 goes
    // out as FF FF 41.
    escaped.replace(QByteArray(1, kIAC), QByteArray(2, kIAC));
    return escaped;
}

} // namespace

class TelnetInstrumentServer::Session : public QObject
{
public:
    Session(QTcpSocket *socket, const TelnetServerOptions &options, TelnetInstrumentServer *server)
        : QObject(server)
        , m_socket(socket)
        , m_options(options)
        , m_server(server)
    {
        // The session owns the socket and deletes it with itself. The session in turn is a child
        // of the server.
        m_socket->setParent(this);
        // Turns off send coalescing so that short prompts and negotiation bytes leave at once.
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_socket, &QTcpSocket::readyRead, this, &Session::onReadyRead);
        connect(m_socket, &QTcpSocket::disconnected, m_server, &TelnetInstrumentServer::sessionClosed);
        open();
    }

    const TelnetSessionRecord &record() const { return m_record; }

    void send(const QByteArray &data)
    {
        if (m_record.bLoggedIn && m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(escapeIAC(data));
    }

    void close()
    {
        m_phase = Phase::Closed;
        m_socket->disconnectFromHost();
    }

private:
    enum class Phase { Negotiating, AwaitUser, AwaitPassword, LoggedIn, Closed };
    enum class Parse { Data, Iac, Verb, Sub, SubIac };

    void open()
    {
        // Without negotiation the prompt goes through prompt(), so the prompt fault options still
        // apply.
        if (!m_options.bNegotiate) {
            prompt(m_options.aLoginPrompt, Phase::AwaitUser);
            return;
        }
        QByteArray opening;
        for (const QByteArray &request : openingRequests()) {
            opening += request;
            m_outstanding.insert(request);
        }
        // The prompt goes out in the same write as the requests and bypasses prompt() and its
        // faults. Because the phase is no longer Negotiating, promptWhenSettled will not prompt
        // again.
        if (m_options.bPromptWithNegotiation) {
            m_socket->write(opening + m_options.aLoginPrompt);
            m_phase = Phase::AwaitUser;
            return;
        }
        // The phase stays Negotiating, so the prompt comes later from promptWhenSettled.
        m_socket->write(opening);
    }

    void prompt(const QByteArray &text, Phase next)
    {
        // The phase changes even when no prompt is written, so a line the client sends anyway is
        // still accepted.
        m_phase = next;
        switch (m_options.fault) {
        case TelnetServerOptions::Fault::NoPrompt:
            return;
        case TelnetServerOptions::Fault::SplitPrompts: {
            // The socket is guarded by a QPointer, and the timer is tied to this session. The
            // deferred write is therefore skipped if either is gone.
            m_socket->write(text.left(3));
            m_socket->flush();
            QPointer<QTcpSocket> socket = m_socket;
            const QByteArray rest = text.mid(3);
            QTimer::singleShot(kSplitGapMs, this, [socket, rest] {
                if (socket)
                    socket->write(rest);
            });
            return;
        }
        default:
            m_socket->write(text);
        }
    }

    void onReadyRead()
    {
        // The parser state lives in members, so a command split across two reads still parses.
        const QByteArray data = m_socket->readAll();
        for (const char c : data)
            take(c);
    }

    void take(char c)
    {
        switch (m_parse) {
        case Parse::Data:
            if (c == kIAC)
                m_parse = Parse::Iac;
            else
                takeData(c);
            return;
        case Parse::Iac:
            // IAC IAC is an escaped data byte 255.
            if (c == kIAC) {
                takeData(c);
                m_parse = Parse::Data;
            } else if (c == kWILL || c == kWONT || c == kDO || c == kDONT) {
                m_verb = c;
                m_parse = Parse::Verb;
            } else if (c == kSB) {
                m_sub.clear();
                m_parse = Parse::Sub;
            } else {
                // Any other command byte after IAC is dropped without effect.
                m_parse = Parse::Data;
            }
            return;
        case Parse::Verb:
            m_parse = Parse::Data;
            takeNegotiation(m_verb, c);
            return;
        case Parse::Sub:
            if (c == kIAC)
                m_parse = Parse::SubIac;
            else
                m_sub.append(c);
            return;
        case Parse::SubIac:
            // IAC SE ends the subnegotiation. IAC followed by anything else is kept as one byte,
            // so IAC IAC in the payload yields a single 255.
            if (c == kSE) {
                m_parse = Parse::Data;
                takeSubnegotiation();
            } else {
                m_sub.append(c);
                m_parse = Parse::Sub;
            }
            return;
        }
    }

    void takeNegotiation(char verb, char option)
    {
        // Every reply is recorded, including ones that were never asked for. Those leave
        // m_outstanding unchanged.
        m_record.negotiation.append(command(verb, option));
        m_outstanding.remove(requestAnswered(verb, option));
        // Asks the client for its terminal name. The prompt is held until the IS reply arrives.
        if (verb == kWILL && option == kTTYPE) {
            m_socket->write(QByteArray{} + kIAC + kSB + kTTYPE + kTTypeSend + kIAC + kSE);
            m_bTerminalTypeAsked = true;
        }
        promptWhenSettled();
    }

    void takeSubnegotiation()
    {
        // The payload after TTYPE and IS is the terminal name. Other subnegotiations are ignored
        // but may still release the prompt.
        if (m_sub.size() >= 2 && m_sub.at(0) == kTTYPE && m_sub.at(1) == kTTypeIs) {
            m_record.aTerminalType = m_sub.mid(2);
            m_bTerminalTypeAsked = false;
        }
        promptWhenSettled();
    }

    void promptWhenSettled()
    {
        // Only the Negotiating phase prompts here, so the login prompt is given at most once.
        if (m_phase == Phase::Negotiating && m_outstanding.isEmpty() && !m_bTerminalTypeAsked)
            prompt(m_options.aLoginPrompt, Phase::AwaitUser);
    }

    // A line ends at CR or LF, as at a terminal: clients end their lines with CR LF,
    // CR NUL or a bare CR. The LF or NUL right after a CR belongs to the same line end.
    void takeData(char c)
    {
        // The flag is cleared on every byte. For "ab\r\n", the CR ends the line, records "ab\r"
        // and passes "ab" on. The LF is then appended to that record instead of starting a new,
        // empty line.
        if (std::exchange(m_bAfterCR, false) && (c == '\n' || c == '\0')) {
            m_record.lines.last().append(c);
            return;
        }
        m_line.append(c);
        if (c != '\n' && c != '\r')
            return;
        m_bAfterCR = c == '\r';
        // The record keeps the raw line with its terminator, and the chop removes the terminator
        // before the line is used.
        m_record.lines.append(m_line);
        QByteArray line = std::exchange(m_line, QByteArray());
        line.chop(1);
        takeLine(line);
    }

    void takeLine(const QByteArray &line)
    {
        switch (m_phase) {
        case Phase::AwaitUser:
            // Any line, including an empty one, is taken as the user name.
            m_userName = line;
            prompt(m_options.aPasswordPrompt, Phase::AwaitPassword);
            return;
        case Phase::AwaitPassword: {
            const bool bAccepted = m_options.fault != TelnetServerOptions::Fault::RefuseLogin
                                   && m_userName == m_options.aUserName && line == m_options.aPassword;
            // Lines typed during the banner delay are ignored because the phase is Closed until
            // answerLogin runs.
            m_phase = Phase::Closed;
            QTimer::singleShot(m_options.iBannerDelayMs, this, [this, bAccepted] { answerLogin(bAccepted); });
            return;
        }
        case Phase::LoggedIn:
            emit m_server->lineReceived(line);
            return;
        default:
            return;
        }
    }

    void answerLogin(bool bAccepted)
    {
        // If the client left during the delay, nothing is written.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        // The banner is sent on refusal too, and then the connection is dropped.
        m_socket->write(m_options.aBanner);
        if (!bAccepted) {
            m_socket->disconnectFromHost();
            return;
        }
        m_phase = Phase::LoggedIn;
        // Only from here does send() deliver data to this client.
        m_record.bLoggedIn = true;
    }

    QTcpSocket *m_socket;
    // A per-session copy, so changing the server's options later leaves open sessions as they are.
    const TelnetServerOptions m_options;
    TelnetInstrumentServer *m_server;
    TelnetSessionRecord m_record;
    Phase m_phase = Phase::Negotiating;
    Parse m_parse = Parse::Data;
    // The WILL, WONT, DO or DONT byte waiting for its option byte.
    char m_verb = 0;
    QByteArray m_sub;
    QByteArray m_line;
    bool m_bAfterCR = false;
    QByteArray m_userName;
    // Opening requests not yet answered, as their exact bytes.
    QSet<QByteArray> m_outstanding;
    bool m_bTerminalTypeAsked = false;
};

TelnetInstrumentServer::TelnetInstrumentServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TelnetInstrumentServer::acceptConnections);
}

TelnetInstrumentServer::~TelnetInstrumentServer() = default;

bool TelnetInstrumentServer::listen(quint16 port)
{
    // A backlog of 0 has to be set before listening. The server listens only on the loopback
    // address.
    const int delay = m_options.iHandshakeDelayMs;
    if (delay > 0)
        m_server->setListenBacklogSize(0);
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    if (delay > 0) {
        // With a queue of length 0 the system completes one handshake and then drops
        // every connect request until that connection is accepted.
        m_server->pauseAccepting();
        // This connection takes the single handshake slot while accepting is paused, so other
        // clients cannot finish connecting.
        m_queuePlug = new QTcpSocket(this);
        m_queuePlug->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
        // After the delay the plug is dropped and accepting resumes, so queued connections start
        // to be handed out.
        QTimer::singleShot(delay, this, [this] {
            m_queuePlug->abort();
            m_server->resumeAccepting();
        });
    }
    return true;
}

quint16 TelnetInstrumentServer::port() const
{
    return m_server->serverPort();
}

QString TelnetInstrumentServer::errorString() const
{
    return m_server->errorString();
}

QList<TelnetSessionRecord> TelnetInstrumentServer::sessions() const
{
    QList<TelnetSessionRecord> records;
    // Records are returned by value, one for each session in m_sessions.
    for (const Session *session : m_sessions)
        records.append(session->record());
    return records;
}

void TelnetInstrumentServer::sendToClients(const QByteArray &data)
{
    // Each session itself drops data until it is logged in and connected.
    for (Session *session : m_sessions)
        session->send(data);
}

void TelnetInstrumentServer::disconnectClients()
{
    for (Session *session : m_sessions)
        session->close();
}

void TelnetInstrumentServer::acceptConnections()
{
    // Drains every pending connection, since one signal can stand for several. Each new session
    // copies the options as they are now.
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        m_sessions.append(new Session(socket, m_options, this));
}

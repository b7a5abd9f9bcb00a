/*
 * Keeps one libpq connection that LISTENs on the sessions channel and turns what arrives on it
 * into Qt signals, driven entirely by socket notifiers and timers in the event loop. watch()
 * stores the connection string and calls connectNow(), which starts a nonblocking connect with
 * keepalives. While the state is Connecting the notifiers call advanceConnect(); once LISTEN is
 * sent (Subscribing) they call readSocket(), which moves to Listening when its result arrives.
 * Every failure found goes through fail(), which drops the link and notifiers, enters Waiting and
 * arms the single-shot retry timer with a wait that doubles; stop() ends everything.
 */
#include "station/SessionListWatcher.h"

#include "postgres/ServerArchiveLayout.h"
#include "store/ServerConnInfo.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <postgresql/libpq-fe.h>

namespace {

// A server that vanished without closing the connection sends nothing, so nothing would
// be read; the keepalives of every server connection find it out (ServerConnInfo).
// clang-format off
constexpr const char *kKeywords[] = {"dbname", "keepalives", "keepalives_idle", "keepalives_interval",
                                     "keepalives_count", nullptr};
// clang-format on

// libpq times no connection it is polled for: the connection string's connect_timeout
// is the watcher's to keep.
int connectTimeoutS(const QByteArray &conninfo)
{
    // Starts from the shared default; a connect_timeout that is missing, unparsable, zero or
    // negative keeps it. For example "connect_timeout=15" gives 15 s, while "connect_timeout=0" or
    // "connect_timeout=abc" (atoi gives 0) keep the default.
    int iSeconds = ServerConnInfo::kConnectTimeoutS;
    // PQconninfoParse takes both keyword=value strings and URLs, and returns null when the string
    // cannot be parsed.
    PQconninfoOption *options = PQconninfoParse(conninfo.constData(), nullptr);
    if (!options)
        return iSeconds;
    for (const PQconninfoOption *option = options; option->keyword; ++option) {
        if (std::strcmp(option->keyword, "connect_timeout") == 0 && option->val) {
            const int iGiven = std::atoi(option->val);
            if (iGiven > 0)
                iSeconds = iGiven;
        }
    }
    // The parsed array belongs to the caller and must be freed with PQconninfoFree.
    PQconninfoFree(options);
    return iSeconds;
}

// Notice processor that discards every notice.
void ignoreNotice(void *, const char *) {}

QString messageOf(const PGconn *connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

// Leaves the pointer null. Deleting later rather than now keeps a notifier whose activated signal
// is running from being destroyed under it, and disabling it first stops it firing again before
// the deletion happens.
void dropNotifier(std::unique_ptr<QSocketNotifier> &notifier)
{
    // It may be the one whose signal is being handled.
    if (notifier) {
        notifier->setEnabled(false);
        notifier.release()->deleteLater();
    }
}

} // namespace

// Owns the PGconn and finishes it in its destructor, so resetting m_link closes the socket and
// frees the connection, a failed one included; copying is deleted so it is finished only once.
struct SessionListWatcher::Link
{
    explicit Link(PGconn *connection)
        : connection(connection)
    {
    }
    ~Link() { PQfinish(connection); }
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    PGconn *connection;
};

// Both timers are single-shot: a retry runs connectNow() once, and the connect timeout turns into
// one fail(), which arms the next retry itself.
SessionListWatcher::SessionListWatcher(QObject *parent)
    : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_connectTimeout.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &SessionListWatcher::connectNow);
    connect(&m_connectTimeout, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("The database server did not answer within %1 s.").arg(m_iConnectTimeoutS));
    });
}

SessionListWatcher::~SessionListWatcher()
{
    stop();
}

void SessionListWatcher::setRetryWaits(int iFirstMs, int iLastMs)
{
    m_iFirstRetryMs = iFirstMs;
    // The last wait is never below the first: (500, 100) gives 500 and 500. The current wait
    // restarts at the first.
    m_iLastRetryMs = std::max(iFirstMs, iLastMs);
    m_iRetryMs = m_iFirstRetryMs;
}

void SessionListWatcher::watch(const QString &sConnInfo)
{
    // Drops any earlier connection, so only one server is watched at a time, and the doubling
    // starts again from the first wait.
    stop();
    m_sConnInfo = sConnInfo;
    m_iRetryMs = m_iFirstRetryMs;
    connectNow();
}

void SessionListWatcher::stop()
{
    // Timers are stopped first so neither fires afterwards into a dropped link; the notifiers go
    // before the link because they watch its socket. Calling it again when already stopped changes
    // nothing.
    m_retry.stop();
    m_connectTimeout.stop();
    dropNotifier(m_readable);
    dropNotifier(m_writable);
    m_link.reset();
    m_state = State::Stopped;
}

void SessionListWatcher::connectNow()
{
    const QByteArray conninfo = m_sConnInfo.toUtf8();
    const QByteArray idle = QByteArray::number(ServerConnInfo::kKeepalivesIdleS);
    const QByteArray interval = QByteArray::number(ServerConnInfo::kKeepalivesIntervalS);
    const QByteArray count = QByteArray::number(ServerConnInfo::kKeepalivesCount);
    // Matched to kKeywords by position, both ending in null. The whole string is passed as dbname
    // with expand_dbname set (the last argument), so libpq expands it into its own keywords. The
    // byte arrays must outlive the PQconnectStartParams call.
    const char *values[] = {conninfo.constData(), "1",    idle.constData(), interval.constData(),
                            count.constData(),    nullptr};
    // Null only when libpq has no memory; parameters it cannot use give CONNECTION_BAD at once.
    m_link = std::make_unique<Link>(PQconnectStartParams(kKeywords, values, 1));
    if (!m_link->connection) {
        fail(QStringLiteral("Out of memory for a connection to the database server."));
        return;
    }
    if (PQstatus(m_link->connection) == CONNECTION_BAD) {
        fail(messageOf(m_link->connection));
        return;
    }
    // The server's messages come as results or failures; libpq would print them too.
    PQsetNoticeProcessor(m_link->connection, ignoreNotice, nullptr);
    // libpq's nonblocking connect begins by waiting until the socket is writable, then asks
    // PQconnectPoll what to wait for next.
    m_state = State::Connecting;
    m_iConnectTimeoutS = connectTimeoutS(conninfo);
    m_connectTimeout.start(m_iConnectTimeoutS * 1000);
    watchSocket(false, true);
}

void SessionListWatcher::advanceConnect()
{
    PGconn *connection = m_link->connection;
    // Each poll says whether to wait for reading or writing next; watchSocket enables exactly that
    // one notifier.
    switch (PQconnectPoll(connection)) {
    case PGRES_POLLING_READING:
        watchSocket(true, false);
        return;
    case PGRES_POLLING_WRITING:
        watchSocket(false, true);
        return;
    case PGRES_POLLING_OK:
        break;
    default:
        fail(messageOf(connection));
        return;
    }
    m_connectTimeout.stop();
    // The channel is the one that writers of sessions notify on.
    const QByteArray listen = QByteArrayLiteral("LISTEN ") + ServerArchiveLayout::kSessionsChannel;
    // Nonblocking mode keeps PQsendQuery and PQflush from holding the thread; the query must be
    // flushed whole, otherwise the attempt fails.
    if (PQsetnonblocking(connection, 1) != 0 || PQsendQuery(connection, listen.constData()) != 1
        || PQflush(connection) != 0) {
        fail(messageOf(connection));
        return;
    }
    // Subscribing lasts until the LISTEN result is read; until then changes could still go
    // unheard, so listening() waits for it.
    m_state = State::Subscribing;
    watchSocket(true, false);
}

void SessionListWatcher::readSocket()
{
    PGconn *connection = m_link->connection;
    // Reads whatever has arrived without blocking; 0 means the connection failed.
    if (PQconsumeInput(connection) != 1) {
        fail(messageOf(connection));
        return;
    }
    // The server ending the connection (shut down, or the connection terminated) comes
    // as an error result though nothing was asked.
    bool bSubscribed = false;
    // PQisBusy of 0 means PQgetResult will not block; a null result ends the current command's
    // results. Any result other than COMMAND_OK fails the connection, the error the server sends
    // when it ends the connection included.
    while (PQisBusy(connection) == 0) {
        PGresult *result = PQgetResult(connection);
        if (!result)
            break;
        const ExecStatusType status = PQresultStatus(result);
        const QString sError = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        if (status != PGRES_COMMAND_OK) {
            fail(sError);
            return;
        }
        // A COMMAND_OK that arrives while Subscribing is the reply to LISTEN.
        bSubscribed = m_state == State::Subscribing;
    }
    QStringList reportIds;
    // Notifications come in arrival order, and each one's payload is taken as a report id; each
    // must be freed with PQfreemem.
    while (PGnotify *notification = PQnotifies(connection)) {
        reportIds.append(QString::fromUtf8(notification->extra));
        PQfreemem(notification);
    }
    // The connection can end without an error result, for example when the socket closes, so its
    // status is checked as well.
    if (PQstatus(connection) == CONNECTION_BAD) {
        fail(messageOf(connection));
        return;
    }
    // The retry wait is reset only here, so attempts that fail without ever reaching Listening
    // keep doubling. listening() is emitted before the ids read in the same call.
    if (bSubscribed) {
        m_state = State::Listening;
        m_iRetryMs = m_iFirstRetryMs;
        emit listening();
    }
    if (!reportIds.isEmpty())
        emit sessionsChanged(reportIds);
}

void SessionListWatcher::watchSocket(bool bRead, bool bWrite)
{
    // PQsocket returns -1 when the connection has no socket.
    const qintptr socket = PQsocket(m_link->connection);
    if (socket < 0) {
        fail(messageOf(m_link->connection));
        return;
    }
    // Connecting may move to another address of the host, on another socket.
    if (!m_readable || m_readable->socket() != socket) {
        dropNotifier(m_readable);
        dropNotifier(m_writable);
        m_readable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        m_writable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
        connect(m_readable.get(), &QSocketNotifier::activated, this, [this] {
            if (m_state == State::Connecting)
                advanceConnect();
            else
                readSocket();
        });
        connect(m_writable.get(), &QSocketNotifier::activated, this, &SessionListWatcher::advanceConnect);
    }
    // Exactly the requested directions stay enabled; the other one is switched off.
    m_readable->setEnabled(bRead);
    m_writable->setEnabled(bWrite);
}

void SessionListWatcher::fail(const QString &sMessage)
{
    // This can run from inside a notifier's own signal, hence dropNotifier rather than deleting
    // directly.
    m_connectTimeout.stop();
    dropNotifier(m_readable);
    dropNotifier(m_writable);
    m_link.reset();
    m_state = State::Waiting;
    // The retry uses the current wait and then doubles it up to the cap: with the defaults, 1000,
    // 2000, 4000, 8000, 16000, 32000, then 60000 ms each time. The signal comes last, after the
    // retry is armed, so a slot that calls stop() or watch() cancels or replaces it.
    m_retry.start(m_iRetryMs);
    m_iRetryMs = std::min(2 * m_iRetryMs, m_iLastRetryMs);
    emit connectionLost(sMessage);
}

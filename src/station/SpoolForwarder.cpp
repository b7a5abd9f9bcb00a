/*
 * Runs one thread that drains the spool to the server. wake() sets a flag the thread waits on,
 * forwardAll reads the oldest writes in batches, forwardBatch cuts each batch to what fits one
 * transaction, and removeForwarded drops from the spool only what the server committed. On a
 * failure, run() marks the forwarder failing, reports it once, lengthens the statement limit after
 * a time-out and sleeps a doubling pause before the next round. Writes refused for good, and the
 * later writes of a session whose start was refused, go through keep() to the recovery file and
 * out of the spool. m_lock guards the flags shared with callers of wake, waitUntilForwarded and
 * stop, and m_changed signals each change to them.
 */
#include "station/SpoolForwarder.h"

#include "postgres/PostgresSessionStore.h"
#include "store/ServerConnInfo.h"
#include "store/SessionRow.h"
#include "store/dbResultSet.h"
#include "store/dbSqlFilter.h"

#include <QDate>

#include <algorithm>

// The thread starts in the body, once every member it reads is set. m_bWoken starts true, so the
// first round forwards whatever the spool already holds without a call to wake().
SpoolForwarder::SpoolForwarder(SessionSpool &spool, const TDatabaseServer &server, Callbacks callbacks,
                               std::chrono::milliseconds statementLimit)
    : m_spool(spool)
    , m_sConnInfo(server.connectionString(ServerConnInfo::kForwardingConnectTimeoutS))
    , m_callbacks(std::move(callbacks))
    , m_server(std::make_unique<PostgresSessionStore>())
    , m_firstStatementLimit(statementLimit)
    , m_statementLimit(statementLimit)
{
    m_server->setStatementLimit(m_statementLimit);
    m_thread = std::thread([this] { run(); });
}

SpoolForwarder::~SpoolForwarder()
{
    // Joins the thread before the members it uses are destroyed.
    stop();
}

void SpoolForwarder::wake()
{
    {
        const std::lock_guard lock(m_lock);
        m_bWoken = true;
        // Cleared here so that a waitUntilForwarded call after new writes does not return on an
        // emptiness found before them.
        m_bEmpty = false;
    }
    m_changed.notify_all();
}

bool SpoolForwarder::waitUntilForwarded(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_lock);
    // Also returns when the server fails, so a caller does not sit out the whole timeout on a
    // server that is down; the result still tells which case it was.
    m_changed.wait_for(lock, timeout, [this] { return m_bEmpty || m_bFailing; });
    return m_bEmpty;
}

void SpoolForwarder::stop()
{
    {
        const std::lock_guard lock(m_lock);
        m_bStop = true;
    }
    m_changed.notify_all();
    // A server that does not answer would hold the end of the program for as long as it
    // hangs.
    m_server->interrupt();
    // A second stop(), as from the destructor after an explicit one, finds the thread already
    // joined and skips the join.
    if (m_thread.joinable())
        m_thread.join();
}

void SpoolForwarder::run()
{
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, [this] { return m_bWoken || m_bStop; });
            if (m_bStop)
                return;
            // Cleared before forwarding, so a wake() during the round sets it again and forces
            // another round.
            m_bWoken = false;
        }
        QString sError;
        if (forwardAll(sError)) {
            // A full round resets the retry pause to its shortest.
            m_pause = kFirstPause;
            continue;
        }
        // A statement cut short by stop() says nothing about the server.
        bool bWasFailing = false;
        {
            const std::lock_guard lock(m_lock);
            if (m_bStop)
                return;
            // The old value tells whether this failure is the first since the server last
            // answered.
            bWasFailing = std::exchange(m_bFailing, true);
        }
        if (m_server->lastErrorWasTimeout()) {
            // Doubles on each time-out, capped at the larger of the first limit and the longest
            // forwarding limit. With a first limit of 2 s and a longest of 30 s, the steps are 2,
            // 4, 8, 16, then 30 s; serverAnswered restores the first limit.
            m_statementLimit = std::min(
                m_statementLimit * 2,
                std::max(m_firstStatementLimit,
                         std::chrono::milliseconds(ServerConnInfo::kLongestForwardingStatementTimeoutMs)));
            m_server->setStatementLimit(m_statementLimit);
        }
        // Wakes waitUntilForwarded, which returns on m_bFailing as well as on m_bEmpty.
        m_changed.notify_all();
        // Told once; the rounds after it fail alike.
        if (!bWasFailing)
            m_callbacks.serverAnswers(false, sError);
        if (!pauseAfterFailure())
            return;
    }
}

bool SpoolForwarder::pauseAfterFailure()
{
    std::unique_lock lock(m_lock);
    // New writes do not shorten the pause: a server that is down is not asked faster
    // because the logger goes on.
    const bool bStopped = m_changed.wait_for(lock, m_pause, [this] { return m_bStop; });
    // Doubles for the next failure: 100, 200, 400, 800, 1600, 3200, then 5000 ms.
    m_pause = std::min(m_pause * 2, kLongestPause);
    // Makes run() start the next round at once, without a wake().
    m_bWoken = true;
    return !bStopped;
}

bool SpoolForwarder::forwardAll(QString &sError)
{
    // The connection is kept across rounds and opened again only once it is lost.
    if (!m_server->Connected() && !m_server->Open(m_sConnInfo)) {
        sError = m_server->lastError();
        return false;
    }
    // Read once per forwarder. keep() updates this cached copy alongside the spool, so
    // followsRefusedStart never reads the spool per write.
    if (!m_refusals) {
        QHash<QString, SessionSpool::Refusal> refusals;
        if (!m_spool.refusals(refusals, sError))
            return false;
        m_refusals = std::move(refusals);
    }
    for (;;) {
        {
            const std::lock_guard lock(m_lock);
            // Stopping counts as success, so run() neither reports a failure nor pauses.
            if (m_bStop)
                return true;
        }
        QList<SpooledWrite> writes;
        if (!m_spool.oldest(kBatchSize, writes, sError))
            return false;
        if (writes.isEmpty()) {
            bool bEmpty = false;
            {
                const std::lock_guard lock(m_lock);
                // A write appended after the read wakes the thread again.
                m_bEmpty = !m_bWoken;
                bEmpty = m_bEmpty;
            }
            if (bEmpty && m_callbacks.emptied)
                m_callbacks.emptied();
            m_changed.notify_all();
            return true;
        }
        // A follower of a refused start at the head would leave forwardBatch an empty batch, so it
        // goes to the recovery file here, one write at a time.
        if (followsRefusedStart(writes.constFirst())) {
            if (!keep(writes.constFirst(), QString(), sError))
                return false;
            continue;
        }
        if (forwardBatch(writes, sError)) {
            // forwardBatch may have cut the list, so its last element is the last write the server
            // committed; everything through its sequence number leaves the spool.
            if (!removeForwarded(writes.constLast().nSeq, sError))
                return false;
            for (const SpooledWrite &write : std::as_const(writes))
                m_callbacks.forwarded(write);
        } else if (!m_server->lastErrorRefusesForGood() || !forwardOneByOne(writes, sError)) {
            return false;
        }
    }
}

bool SpoolForwarder::forwardBatch(QList<SpooledWrite> &writes, QString &sError)
{
    if (writes.constFirst().kind == SpooledWrite::Kind::EndSession) {
        // Alone, after every sample before it: the server seals what it holds.
        writes.resize(1);
        if (m_server->EndSession(writes.constFirst().session))
            return true;
        sError = m_server->lastError();
        return false;
    }
    // Up to the first end, and up to the first write that follows a refused start.
    const auto end = std::find_if(writes.cbegin(), writes.cend(), [this](const SpooledWrite &write) {
        return write.kind == SpooledWrite::Kind::EndSession || followsRefusedStart(write);
    });
    // For example, start, sample, sample, end, sample is cut to the first three.
    writes.resize(end - writes.cbegin());
    const auto unnumbered = std::find_if(writes.cbegin(), writes.cend(), [](const SpooledWrite &write) {
        // A sample numbered 0 or below has no number yet, so its session's last number must come
        // from the server.
        return write.kind == SpooledWrite::Kind::InsertSample && write.iSampleNumber <= 0;
    });
    if (unnumbered != writes.cend()) {
        // What comes before is forwarded first, so the server's count is complete.
        if (unnumbered != writes.cbegin()) {
            writes.resize(unnumbered - writes.cbegin());
        } else {
            // Reached only when the unnumbered sample heads the oldest writes, so every write
            // spooled before it has already left the spool.
            if (!numberSamples(unnumbered->sample.sReportID, sError))
                return false;
            // Read again so the batch carries the numbers the spool just gave, then cut anew by
            // the recursive call.
            if (!m_spool.oldest(kBatchSize, writes, sError))
                return false;
            return forwardBatch(writes, sError);
        }
    }
    if (m_server->ForwardWrites(writes))
        return true;
    sError = m_server->lastError();
    return false;
}

bool SpoolForwarder::forwardOneByOne(const QList<SpooledWrite> &writes, QString &sError)
{
    for (const SpooledWrite &write : writes) {
        // A start refused a moment ago takes its session's later writes with it.
        if (followsRefusedStart(write)) {
            if (!keep(write, QString(), sError))
                return false;
            continue;
        }
        const bool bSent = write.kind == SpooledWrite::Kind::EndSession ? m_server->EndSession(write.session)
                                                                        : m_server->ForwardWrites({write});
        if (bSent) {
            if (!removeForwarded(write.nSeq, sError))
                return false;
            m_callbacks.forwarded(write);
            continue;
        }
        sError = m_server->lastError();
        // A refusal for good goes to the recovery file with the server's message. Any other
        // failure ends the round and leaves this write and those after it in the spool.
        if (!m_server->lastErrorRefusesForGood() || !keep(write, m_server->lastError(), sError))
            return false;
    }
    return true;
}

bool SpoolForwarder::removeForwarded(qint64 nThroughSeq, QString &sError)
{
    if (!m_spool.removeThrough(nThroughSeq, sError))
        return false;
    // A commit proves the server answers, which ends a failing stretch.
    serverAnswered();
    return true;
}

void SpoolForwarder::serverAnswered()
{
    // Undoes any lengthening that run() made after time-outs.
    if (m_statementLimit != m_firstStatementLimit) {
        m_statementLimit = m_firstStatementLimit;
        m_server->setStatementLimit(m_statementLimit);
    }
    bool bWasFailing = false;
    {
        const std::lock_guard lock(m_lock);
        bWasFailing = std::exchange(m_bFailing, false);
    }
    // The recovery is told once, and only after a failure was told.
    if (bWasFailing)
        m_callbacks.serverAnswers(true, QString());
}

bool SpoolForwarder::followsRefusedStart(const SpooledWrite &write) const
{
    // A start itself is always offered to the server, whatever its session's record says.
    if (write.kind == SpooledWrite::Kind::InsertSession)
        return false;
    // Requires m_refusals to be loaded, which forwardAll does before any caller of this method
    // runs.
    const auto refusal = m_refusals->constFind(write.reportId());
    return refusal != m_refusals->cend() && refusal->bStartRefused;
}

bool SpoolForwarder::keep(const SpooledWrite &write, const QString &sRefusal, QString &sError)
{
    const QString sReportID = write.reportId();
    // A session without a record gets a default one.
    SessionSpool::Refusal refusal = m_refusals->value(sReportID);
    if (refusal.sRecoveryFile.isEmpty())
        refusal.sRecoveryFile = SpoolRecovery::fileName(m_spool.fileName(), QDate::currentDate());
    if (write.kind == SpooledWrite::Kind::InsertSession)
        refusal.bStartRefused = true;
    // A sample's session started on the server: its header comes from there.
    const auto header = [this](const QString &sSession, TSessionInfo &session, QString &sHeaderError) {
        TdbResultSet sessions;
        if (m_server->RetreiveSessionList(sessions, TSqlFilter{QStringLiteral("sReportId=?"), {sSession}})) {
            sessions.first();
            session = SessionRow::Read(sessions);
            return true;
        }
        sHeaderError = m_server->lastError();
        // A header the server does not hold is written bare, with the report id.
        return sHeaderError.isEmpty();
    };
    // The write is stored in the file before it is forgotten in the spool. A crash between the two
    // leaves it in both, and SpoolRecovery's sample count keeps a sample from being stored twice.
    if (!m_recovery.keep(write, refusal, header, sError))
        return false;
    if (!m_spool.removeKept(write.nSeq, sReportID, refusal, sError))
        return false;
    // The cached copy follows what the spool now records.
    m_refusals->insert(sReportID, refusal);
    // Empty for a write that only follows a refused start, so nothing is reported for those.
    if (!sRefusal.isEmpty()) {
        // Refusing is answering: the writes behind it go on.
        serverAnswered();
        m_callbacks.refused(write, sRefusal, refusal.sRecoveryFile);
    }
    return true;
}

bool SpoolForwarder::numberSamples(const QString &sReportID, QString &sError)
{
    const int iLast = m_server->LastSampleNumber(sReportID);
    if (iLast < 0) {
        sError = m_server->lastError();
        return false;
    }
    // For example, a last number of 41 makes the spool number that session's samples from 42.
    return m_spool.numberSamples(sReportID, iLast + 1, sError);
}

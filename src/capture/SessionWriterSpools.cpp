// The session writer's servers: every row bound for one is committed to the server's
// local spool first, and forwarders of their own take the rows from there to the server,
// together with the spools other loggers of that server left behind.

#include "capture/SessionWriter.h"

#include "station/SessionSpool.h"
#include "station/SpoolForwarder.h"

#include <QDir>
#include <QSysInfo>

#include <algorithm>

// Waits for every forwarder, own and left, to empty its spool before the deadline, and returns
// true only if each one reports it did, so one slow or failing server makes the result false.
bool TSessionWriter::forwardSpools(std::chrono::steady_clock::time_point deadline)
{
    // Forwarders live as long as the writer; the writer thread may add one meanwhile.
    std::vector<SpoolForwarder *> forwarders;
    {
        const std::lock_guard lock(m_spoolsLock);
        for (const auto &[sServer, spool] : m_spools) {
            forwarders.push_back(spool.forwarder.get());
            for (const ServerSpool &left : spool.left)
                forwarders.push_back(left.forwarder.get());
        }
    }
    bool bForwarded = true;
    // Each wait gets only what remains of the shared deadline, clamped at zero: with 500 ms left
    // and a first wait that uses all of it, every later forwarder is asked with 0 ms.
    for (SpoolForwarder *forwarder : forwarders) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                                - std::chrono::steady_clock::now());
        // The call stands before the && so every forwarder is still waited on after an earlier one
        // returned false.
        bForwarded = forwarder->waitUntilForwarded(std::max(left, std::chrono::milliseconds(0))) && bForwarded;
    }
    return bForwarded;
}

// Stops every forwarder, own and left, before any spool is counted, all under the spools lock, and
// then reports through leftInSpool each spool that still has rows or cannot be read.
void TSessionWriter::leaveSpools()
{
    const std::lock_guard lock(m_spoolsLock);
    for (auto &[sServer, spool] : m_spools) {
        spool.forwarder->stop();
        for (ServerSpool &left : spool.left)
            left.forwarder->stop();
    }
    for (auto &[sServer, spool] : m_spools) {
        std::vector<SessionSpool *> spools{spool.spool.get()};
        for (ServerSpool &left : spool.left)
            spools.push_back(left.spool.get());
        for (SessionSpool *waiting : spools) {
            qint64 iWrites = 0;
            QString sError;
            // A spool that cannot be read now is read by the next writer all the same.
            if (!waiting->waiting(iWrites, sError))
                iWrites = -1;
            // A positive count and the -1 of an unreadable spool are both reported; only a spool
            // known to be empty is passed over.
            if (iWrites != 0)
                emit leftInSpool(sServer, QDir::toNativeSeparators(waiting->fileName()), iWrites);
        }
    }
}

// Writes one batch to the spool of the first operation's server, so every operation in it is
// expected to share that server. The batch must not be empty, as front() is read unconditionally,
// and a batch led by ForwardSpool writes nothing and succeeds.
bool TSessionWriter::spool(const std::vector<Operation> &operations, QString &sError)
{
    const Operation &first = operations.front();
    if (first.kind == Operation::Kind::ForwardSpool)
        return true;
    ServerSpool *server = spoolOf(*first.location.server, sError);
    if (!server)
        return false;
    // The numbers are taken once the writes are in the spool.
    QHash<QString, int> lastSampleNumbers = m_lastSampleNumbers;
    QList<SpooledWrite> writes;
    writes.reserve(qsizetype(operations.size()));
    for (const Operation &operation : operations) {
        SpooledWrite &write = writes.emplaceBack();
        write.dtHandedOver = operation.dtHandedOver;
        write.session = operation.session;
        write.sample = operation.sample;
        switch (operation.kind) {
        case Operation::Kind::InsertSession:
            write.kind = SpooledWrite::Kind::InsertSession;
            write.sLoggerHost = QSysInfo::machineHostName();
            lastSampleNumbers.insert(write.session.sReportID, 0);
            break;
        case Operation::Kind::UpdateSession:
            write.kind = SpooledWrite::Kind::EndSession;
            break;
        case Operation::Kind::InsertSample: {
            write.kind = SpooledWrite::Kind::InsertSample;
            // A session another writer began is numbered when it is forwarded, after what
            // the server holds of it.
            const auto last = lastSampleNumbers.constFind(operation.sample.sReportID);
            // A new session starts at 0, so its first sample gets 1 and the next 2. A report ID
            // never seen here gets 0, and since 0 is not stored, every sample of that session gets
            // 0.
            write.iSampleNumber = last == lastSampleNumbers.cend() ? 0 : *last + 1;
            if (write.iSampleNumber > 0)
                lastSampleNumbers.insert(write.sample.sReportID, write.iSampleNumber);
            break;
        }
        case Operation::Kind::ForwardSpool:
            break;
        }
    }
    if (!server->spool->append(writes, sError))
        return false;
    // The copy replaces the counts only after the append succeeded, so a failed batch leaves the
    // next one numbered as if it never happened.
    m_lastSampleNumbers = std::move(lastSampleNumbers);
    server->forwarder->wake();
    return true;
}

// Servers are keyed by display name. An unknown one gets its spool opened, a forwarder and the
// spools other loggers of that server left, all outside the spools lock, which is held only for
// the lookup and the insert. Returns null with sError when the spool cannot be opened.
TSessionWriter::ServerSpool *TSessionWriter::spoolOf(const TDatabaseServer &server, QString &sError)
{
    const QString sServer = server.displayName();
    {
        const std::lock_guard lock(m_spoolsLock);
        const auto found = m_spools.find(sServer);
        if (found != m_spools.end())
            return &found->second;
    }
    QString sFolder;
    {
        const std::lock_guard lock(m_lock);
        sFolder = m_sSpoolFolder;
    }
    auto spool = std::make_unique<SessionSpool>();
    if (!spool->open(sFolder, sServer, sError))
        return nullptr;
    auto forwarder = forwarderOf(*spool, server, false);
    // The spool just opened is passed so that it is not also taken as a left spool.
    std::vector<ServerSpool> left = takeLeftSpools(server, sFolder, spool->fileName());
    const std::lock_guard lock(m_spoolsLock);
    ServerSpool &added = m_spools[sServer];
    added.spool = std::move(spool);
    added.forwarder = std::move(forwarder);
    added.left = std::move(left);
    return &added;
}

// Turns the forwarder's events into the writer's signals, each tagged with the server's display
// name; only a left spool (bLeft) also gets the emptied callback.
std::unique_ptr<SpoolForwarder> TSessionWriter::forwarderOf(SessionSpool &spool, const TDatabaseServer &server,
                                                            bool bLeft)
{
    const QString sServer = server.displayName();
    SpoolForwarder::Callbacks callbacks;
    callbacks.forwarded = [this](const SpooledWrite &write) {
        // Any write other than a sample, that is a session's insert or its end, is reported as a
        // stored session.
        if (write.kind == SpooledWrite::Kind::InsertSample)
            emit sampleStored(write.sample.sReportID, write.sample.sTimeCode);
        else
            emit sessionStored(write.session.sReportID);
    };
    callbacks.serverAnswers = [this, sServer](bool bAnswers, const QString &sServerError) {
        // The flag is inverted: loggingLocally is true while the server does not answer.
        emit loggingLocally(sServer, !bAnswers, sServerError);
    };
    callbacks.refused = [this, sServer](const SpooledWrite &, const QString &sServerError,
                                        const QString &sRecoveryFile) {
        emit writeRefused(sServer, sServerError, sRecoveryFile);
    };
    if (bLeft) {
        callbacks.emptied = [this, sServer, sFile = spool.fileName()] {
            emit leftSpoolForwarded(sServer, QDir::toNativeSeparators(sFile));
        };
    }
    std::chrono::milliseconds statementLimit;
    {
        const std::lock_guard lock(m_lock);
        // The limit is read once here, so a later change reaches only forwarders made after it.
        statementLimit = m_statementLimit;
    }
    return std::make_unique<SpoolForwarder>(spool, server, std::move(callbacks), statementLimit);
}

// Opens each of the server's spool files in sFolder other than sOwnFile and gives each one with
// rows waiting a forwarder of its own. Taken files and failures with a reason are announced
// through leftSpoolForwarding, with -1 as the count of a failure.
std::vector<TSessionWriter::ServerSpool> TSessionWriter::takeLeftSpools(const TDatabaseServer &server,
                                                                        const QString &sFolder, const QString &sOwnFile)
{
    const QString sServer = server.displayName();
    std::vector<ServerSpool> left;
    for (const QString &sFile : SessionSpool::filesOf(sFolder, sServer)) {
        if (sFile == sOwnFile)
            continue;
        auto spool = std::make_unique<SessionSpool>();
        QString sError;
        // Another running logger's spool is its own to forward.
        if (!spool->openLeft(sFile, sError)) {
            // An empty sError means the spool is skipped without a word.
            if (!sError.isEmpty())
                emit leftSpoolForwarding(sServer, QDir::toNativeSeparators(sFile), -1, sError);
            continue;
        }
        qint64 iWrites = 0;
        if (!spool->waiting(iWrites, sError)) {
            emit leftSpoolForwarding(sServer, QDir::toNativeSeparators(sFile), -1, sError);
            continue;
        }
        // An empty spool is left for the next logger that needs a spool of its own.
        if (iWrites == 0)
            continue;
        emit leftSpoolForwarding(sServer, QDir::toNativeSeparators(sFile), iWrites, QString());
        ServerSpool &taken = left.emplace_back();
        // The forwarder is made from the spool before the pointer moves into the entry; moving a
        // unique_ptr keeps the object's address.
        taken.forwarder = forwarderOf(*spool, server, true);
        taken.spool = std::move(spool);
    }
    return left;
}

#include "capture/SessionWriter.h"

#include "settings/SettingsFile.h"
#include "station/SessionSpool.h"
#include "station/SpoolForwarder.h"
#include "store/RecoveryMerge.h"
#include "store/dbSQLite.h"
#include "text/JulianDate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <vector>

namespace {

// Between two attempts on a locked file.
constexpr std::chrono::milliseconds kRetryPause{100};

} // namespace

TSessionWriter::TSessionWriter(QObject *parent)
    : QObject(parent)
    , m_sSpoolFolder(SettingsLocation::dataFolder())
    , m_thread([this] { run(); })
{
}

TSessionWriter::~TSessionWriter()
{
    finish(kFinishWait);
}

void TSessionWriter::insertSession(const StoreLocation &location, const TSessionInfo &session)
{
    Operation operation;
    operation.kind = Operation::Kind::InsertSession;
    operation.location = location;
    operation.session = session;
    enqueue(std::move(operation));
}

void TSessionWriter::insertSample(const StoreLocation &location, const TSampleRow &sample)
{
    Operation operation;
    operation.kind = Operation::Kind::InsertSample;
    operation.location = location;
    operation.sample = sample;
    enqueue(std::move(operation));
}

void TSessionWriter::updateSession(const StoreLocation &location, const TSessionInfo &session)
{
    Operation operation;
    operation.kind = Operation::Kind::UpdateSession;
    operation.location = location;
    operation.session = session;
    enqueue(std::move(operation));
}

void TSessionWriter::setSpoolFolder(const QString &sFolder)
{
    const std::lock_guard lock(m_lock);
    m_sSpoolFolder = sFolder;
}

void TSessionWriter::setStatementLimit(std::chrono::milliseconds limit)
{
    const std::lock_guard lock(m_lock);
    m_statementLimit = limit;
}

void TSessionWriter::forwardSpoolOf(const StoreLocation &location)
{
    if (!location.isServer())
        return;
    Operation operation;
    operation.kind = Operation::Kind::ForwardSpool;
    operation.location = location;
    enqueue(std::move(operation));
}

void TSessionWriter::enqueue(Operation operation)
{
    operation.dtHandedOver = JulianDate::now();
    {
        const std::lock_guard lock(m_lock);
        if (m_bFinished)
            return;
        m_queue.push_back(std::move(operation));
    }
    m_changed.notify_all();
}

bool TSessionWriter::waitUntilWritten(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    {
        std::unique_lock lock(m_lock);
        if (!m_changed.wait_until(lock, deadline, [this] { return m_queue.empty(); }))
            return false;
    }
    return forwardSpools(deadline);
}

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
    for (SpoolForwarder *forwarder : forwarders) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                                - std::chrono::steady_clock::now());
        bForwarded = forwarder->waitUntilForwarded(std::max(left, std::chrono::milliseconds(0))) && bForwarded;
    }
    return bForwarded;
}

void TSessionWriter::finish(std::chrono::milliseconds wait)
{
    auto deadline = std::chrono::steady_clock::now() + wait;
    {
        std::unique_lock lock(m_lock);
        if (m_bFinished)
            return;
        m_bFinished = true;
        m_bStopWhenDone = true;
        m_changed.notify_all();
        // A long queue that is being written is waited for, however long it is: only a
        // file that takes nothing for the whole wait (locked) sends the rest to recovery,
        // where a session would be split from its own samples.
        for (std::size_t left = m_queue.size(); !m_queue.empty(); left = m_queue.size()) {
            if (!m_changed.wait_until(lock, deadline, [this, left] { return m_queue.size() < left; })) {
                m_bGiveUp = true;
                break;
            }
            deadline = std::chrono::steady_clock::now() + wait;
        }
    }
    m_changed.notify_all();
    m_thread.join();
    // What a server has not taken by then waits in its spool for the next start.
    forwardSpools(std::min(deadline, std::chrono::steady_clock::now() + kForwardWait));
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
            if (iWrites != 0)
                emit leftInSpool(sServer, QDir::toNativeSeparators(waiting->fileName()), iWrites);
        }
    }
}

void TSessionWriter::run()
{
    for (;;) {
        std::vector<Operation> operations;
        {
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_bStopWhenDone || m_bGiveUp; });
            if (m_bGiveUp || m_queue.empty())
                break;
            operations = nextOperations();
        }
        const Outcome outcome = perform(operations);
        if (outcome == Outcome::Busy) {
            if (!std::exchange(m_bBusy, true))
                emit busyChanged(true);
            std::unique_lock lock(m_lock);
            m_changed.wait_for(lock, kRetryPause, [this] { return m_bGiveUp; });
            continue;
        }
        if (std::exchange(m_bBusy, false))
            emit busyChanged(false);
        const Operation &operation = operations.front();
        if (outcome == Outcome::Stored && operation.kind == Operation::Kind::InsertSample) {
            for (const Operation &stored : operations)
                emit sampleStored(stored.sample.sReportID, stored.sample.sTimeCode);
        } else if (outcome == Outcome::Stored && operation.kind != Operation::Kind::ForwardSpool) {
            emit sessionStored(operation.session.sReportID);
        } else if (outcome == Outcome::Spooled && operation.kind != Operation::Kind::InsertSample) {
            emit sessionSpooled(operation.session.sReportID);
        }
        if (operation.kind == Operation::Kind::UpdateSession && !m_unstored.isEmpty())
            writeRecovery();
        {
            const std::lock_guard lock(m_lock);
            m_queue.erase(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(operations.size()));
        }
        m_changed.notify_all();
    }

    // Still waiting for a lock when the program ends: what is left goes where the
    // failed rows go, and the session rows there are the sessions as they were last
    // handed over, not as they were last attempted.
    {
        const std::lock_guard lock(m_lock);
        for (const Operation &operation : m_queue) {
            if (operation.kind == Operation::Kind::ForwardSpool)
                continue;
            if (operation.kind != Operation::Kind::InsertSample)
                m_latestSession.insert(operation.session.sReportID, operation.session);
            if (operation.kind == Operation::Kind::UpdateSession)
                m_endedSessions.insert(operation.session.sReportID);
            m_unstored.append(operation);
        }
        m_queue.clear();
    }
    m_changed.notify_all();
    if (std::exchange(m_bBusy, false))
        emit busyChanged(false);
    if (!m_unstored.isEmpty())
        writeRecovery();
    m_database.reset();
}

std::vector<TSessionWriter::Operation> TSessionWriter::nextOperations() const
{
    const Operation &first = m_queue.front();
    std::vector<Operation> operations{first};
    // A commit to a file or a spool costs a sync to the disk, however few rows it
    // carries: samples that came faster than that are stored together, or the queue
    // would only grow.
    if (first.kind != Operation::Kind::InsertSample)
        return operations;
    for (auto next = m_queue.cbegin() + 1; next != m_queue.cend() && int(operations.size()) < kBatchSamples; ++next) {
        if (next->kind != Operation::Kind::InsertSample || next->location != first.location
            || next->sample.sReportID != first.sample.sReportID)
            break;
        operations.push_back(*next);
    }
    return operations;
}

TSessionWriter::Outcome TSessionWriter::perform(const std::vector<Operation> &operations)
{
    const Operation &operation = operations.front();
    if (operation.kind == Operation::Kind::ForwardSpool) {
        QString sError;
        // A spool that cannot be opened now is tried again by the server's next row.
        spoolOf(*operation.location.server, sError);
        return Outcome::Stored;
    }
    if (operation.kind != Operation::Kind::InsertSample)
        m_latestSession.insert(operation.session.sReportID, operation.session);
    if (operation.kind == Operation::Kind::UpdateSession)
        m_endedSessions.insert(operation.session.sReportID);
    // A new session tries the chosen file again.
    if (operation.kind == Operation::Kind::InsertSession)
        m_bFailed = false;
    if (m_bFailed) {
        m_unstored.append(QList<Operation>(operations.cbegin(), operations.cend()));
        return Outcome::Kept;
    }

    QString sError;
    if (operation.location.isServer()) {
        if (spool(operations, sError))
            return Outcome::Spooled;
    } else if (!QFileInfo::exists(operation.location.sFile)) {
        // A connection keeps writing into a file that was deleted under it, where
        // nobody will ever find the rows.
        m_database.reset();
        sError = QStringLiteral("The database file does not exist any more.");
    } else if (openOn(operation.location, sError) && store(operations)) {
        return Outcome::Stored;
    } else if (m_database && m_database->lastErrorWasBusy()) {
        return Outcome::Busy;
    } else {
        if (m_database)
            sError = m_database->lastError();
        m_database.reset();
    }
    m_bFailed = true;
    if (keepsRecordsOf(operation))
        m_sRecordsSession.clear();
    // The samples stored together were rolled back together: all of them are kept.
    m_unstored.append(QList<Operation>(operations.cbegin(), operations.cend()));
    // Made now, so the operator learns at once where the rows will be. Failing here
    // is told when the rows are due.
    QString sRecoveryError;
    ensureRecoveryFile(operation.location.sFile, sRecoveryError);
    emit writeFailed(operation.location.displayName(), sError, m_sRecoveryFile);
    return Outcome::Kept;
}

bool TSessionWriter::keepsRecordsOf(const Operation &operation) const
{
    return !m_sRecordsSession.isEmpty() && operation.reportId() == m_sRecordsSession
           && operation.location == m_recordsLocation;
}

bool TSessionWriter::store(const std::vector<Operation> &operations)
{
    const Operation &operation = operations.front();
    SampleRecords *records = keepsRecordsOf(operation) ? &m_sampleRecords : nullptr;
    switch (operation.kind) {
    case Operation::Kind::InsertSession:
        if (!m_database->InsertSession(operation.session))
            return false;
        m_recordsLocation = operation.location;
        m_sRecordsSession = operation.session.sReportID;
        m_sampleRecords.clear();
        return true;
    case Operation::Kind::UpdateSession:
        return m_database->EndSession(operation.session, records);
    case Operation::Kind::InsertSample: {
        if (operations.size() == 1)
            return m_database->InsertSample(operation.sample, records);
        QList<TSampleRow> samples;
        samples.reserve(qsizetype(operations.size()));
        for (const Operation &sample : operations)
            samples.append(sample.sample);
        return m_database->InsertSamples(samples, records);
    }
    case Operation::Kind::ForwardSpool:
        // Only a server has a spool.
        break;
    }
    return false;
}

bool TSessionWriter::openOn(const StoreLocation &location, QString &sError)
{
    if (m_database && m_databaseLocation == location && m_database->Connected())
        return true;
    m_database.reset();
    auto file = std::make_unique<TdbSQLite>();
    file->setBusyTimeoutMs(static_cast<int>(kLockWait.count()));
    // A locked file is busy, not failed: the connection is kept for the retry.
    if (!file->OpenSQLiteDB(location.sFile) && !file->lastErrorWasBusy()) {
        sError = file->lastError();
        return false;
    }
    m_database = std::move(file);
    m_databaseLocation = location;
    return m_database->Connected();
}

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
    m_lastSampleNumbers = std::move(lastSampleNumbers);
    server->forwarder->wake();
    return true;
}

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
    std::vector<ServerSpool> left = takeLeftSpools(server, sFolder, spool->fileName());
    const std::lock_guard lock(m_spoolsLock);
    ServerSpool &added = m_spools[sServer];
    added.spool = std::move(spool);
    added.forwarder = std::move(forwarder);
    added.left = std::move(left);
    return &added;
}

std::unique_ptr<SpoolForwarder> TSessionWriter::forwarderOf(SessionSpool &spool, const TDatabaseServer &server,
                                                            bool bLeft)
{
    const QString sServer = server.displayName();
    SpoolForwarder::Callbacks callbacks;
    callbacks.forwarded = [this](const SpooledWrite &write) {
        if (write.kind == SpooledWrite::Kind::InsertSample)
            emit sampleStored(write.sample.sReportID, write.sample.sTimeCode);
        else
            emit sessionStored(write.session.sReportID);
    };
    callbacks.serverAnswers = [this, sServer](bool bAnswers, const QString &sServerError) {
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
        statementLimit = m_statementLimit;
    }
    return std::make_unique<SpoolForwarder>(spool, server, std::move(callbacks), statementLimit);
}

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
        taken.forwarder = forwarderOf(*spool, server, true);
        taken.spool = std::move(spool);
    }
    return left;
}

void TSessionWriter::writeRecovery()
{
    QString sError;
    if (!ensureRecoveryFile(m_unstored.constFirst().location.sFile, sError)) {
        emit recoveryFailed(sError);
        return;
    }

    TdbSQLite recovery;
    QStringList sessions;
    for (const Operation &operation : std::as_const(m_unstored)) {
        if (!sessions.contains(operation.reportId()))
            sessions << operation.reportId();
    }
    int iSamples = 0;
    bool bNewSession = false;
    const auto write = [&] {
        if (!recovery.OpenSQLiteDB(m_sRecoveryFile))
            return false;
        // The session row first, as in any database: the samples need it to be found.
        for (const QString &sReportID : std::as_const(sessions)) {
            if (m_recoveredSessions.contains(sReportID))
                continue;
            TSessionInfo session = m_latestSession.value(sReportID);
            session.sReportID = sReportID;
            if (!recovery.InsertSession(session))
                return false;
            // So that the next opening of that database finds them wherever the file
            // lies. Without the record a file is still found beside its database.
            const auto bound = std::find_if(m_unstored.cbegin(), m_unstored.cend(), [&](const Operation &operation) {
                return operation.reportId() == sReportID;
            });
            QString sTargetError;
            if (bound != m_unstored.cend() && !bound->location.isServer())
                RecoveryMerge::recordTarget(m_sRecoveryFile, sReportID, bound->location.sFile, sTargetError);
            m_recoveredSessions.insert(sReportID);
            bNewSession = true;
        }
        for (const Operation &operation : std::as_const(m_unstored)) {
            if (operation.kind != Operation::Kind::InsertSample)
                continue;
            if (!recovery.InsertSample(operation.sample))
                return false;
            ++iSamples;
        }
        // A session whose end came is sealed there, as it would have been here.
        for (const QString &sReportID : std::as_const(sessions)) {
            if (!m_latestSession.contains(sReportID))
                continue;
            const TSessionInfo &latest = m_latestSession[sReportID];
            if (!(m_endedSessions.contains(sReportID) ? recovery.EndSession(latest) : recovery.UpdateSession(latest)))
                return false;
        }
        return true;
    };
    if (!write()) {
        // Written again into a new file next time, so no row is there twice.
        emit recoveryFailed(recovery.lastError().isEmpty() ? m_sRecoveryFile : recovery.lastError());
        m_sRecoveryFile.clear();
        return;
    }
    m_unstored.clear();
    // A later update of a session already there is no news to the operator.
    if (bNewSession || iSamples > 0)
        emit recoveryWritten(m_sRecoveryFile, iSamples);
}

bool TSessionWriter::ensureRecoveryFile(const QString &sFailedFile, QString &sError)
{
    if (!m_sRecoveryFile.isEmpty() && QFileInfo::exists(m_sRecoveryFile))
        return true;
    m_recoveredSessions.clear();
    m_sRecoveryFile = createRecoveryFile(sFailedFile, sError);
    return !m_sRecoveryFile.isEmpty();
}

QString TSessionWriter::createRecoveryFile(const QString &sFailedFile, QString &sError) const
{
    const QString sBaseName = RecoveryMerge::baseName(
        sFailedFile, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
    const QStringList folders = RecoveryMerge::folders(sFailedFile);
    for (const QString &sFolder : folders) {
        if (sFolder.isEmpty() || !QDir(sFolder).exists())
            continue;
        for (int attempt = 1; attempt < 100; ++attempt) {
            const QString sName = attempt == 1 ? sBaseName : sBaseName + QStringLiteral(" (%1)").arg(attempt);
            const QString sFile = QDir(sFolder).filePath(sName + QStringLiteral(".DB3"));
            TdbSQLite database;
            const TCreateDBResult result = database.CreateSQLiteDB(sFile);
            if (result == TCreateDBResult::Created)
                return sFile;
            sError = database.lastError();
            if (result == TCreateDBResult::Failed)
                break;
        }
    }
    return {};
}

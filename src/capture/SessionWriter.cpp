// The session writer's queue and thread, and its writes into a session file: rows
// handed over in order, samples of one session batched, a locked file retried, and
// after a failure for good the session kept in memory. Its server spools and its
// recovery file are in files of their own (SessionWriterSpools, SessionWriterRecovery).

#include "capture/SessionWriter.h"

#include "settings/SettingsFile.h"
#include "station/SessionSpool.h"
#include "station/SpoolForwarder.h"
#include "store/dbSQLite.h"
#include "text/JulianDate.h"

#include <QFileInfo>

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
    leaveSpools();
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

    keepWhatIsLeft();
}

void TSessionWriter::keepWhatIsLeft()
{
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

#pragma once

// The store of the logging session, a file or a server (StoreLocation, handed over with
// every row): the session row, its samples and its updates go, in the order they were
// handed over, through one queue to a thread of its own with its own connection. The user-interface thread only enqueues, so the window
// never waits for the file.
//
// - A file another program holds locked delays the writes; they are retried until the
//   lock goes, never dropped. busyChanged tells the window while they wait.
// - Any other failure (the file deleted, the disk full, the medium gone) is a failure
//   for good: from then on what belongs to that session is kept in memory, and a new
//   database file is made for it at once ("<name> - recovered <date> <time>.DB3",
//   beside the failed file where that folder still takes one, else in the documents,
//   home or temporary folder); writeFailed tells the window, naming that file. When
//   the session ends (its update) or the writer finishes, the rows not stored are
//   written into it, together with the session row; recoveryWritten says where. A new
//   session tries the chosen file again.
// - Every row is its own transaction, so a crash loses at most the row being written;
//   only samples of one session that wait behind one another (they came faster than
//   the disk takes a commit) are stored together, up to kBatchSamples in a
//   transaction, in the file or the spool of a server. Such a batch is stored whole or
//   not at all: retried whole while the file is locked, kept whole after a failure
//   for good.
//
// A server is never waited for: every row bound for it is committed first to the local
// spool of that server (SessionSpool, in the spool folder), and a forwarder of its own
// (SpoolForwarder) takes the rows from there to the server in order, each sample with
// its number in its session, and drops them from the spool once the server has
// committed them. A server that is away or slow, drops the connection, or refuses the
// login or a write for a reason that passes only delays them (loggingLocally tells the
// window); a logger started while it is away logs into the spool from the first row. A
// row the server refuses for good (a value it cannot take, a constraint or trigger of
// the station's) does not hold up the rows behind it: it goes to the spool's recovery
// file, a session file beside the spool, with the later rows of its session when it
// was the session's start (writeRefused tells the window). A spool a crash left behind
// is forwarded when the writer first meets its server again: its own, and every other
// spool of that server in the folder that no running logger holds (several loggers of
// one server may have died while it was away), each by a forwarder of its own
// (leftSpoolForwarding and leftSpoolForwarded tell of them). Only the spool failing
// (the disk full, the folder gone) is a failure for good, handled as a file's is.
// sampleStored and sessionStored tell of rows the server has committed. The session's
// end reaches the server after all its samples, and the server seals the session as it
// holds it.
//
// Call everything on the thread that created the writer; its signals arrive there,
// queued.

#include "seal/SampleRecords.h"
#include "settings/SharedRecords.h"
#include "store/SampleRow.h"
#include "store/ServerConnInfo.h"
#include "store/StoreLocation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class SessionSpool;
class SessionStore;
class SpoolForwarder;
class TdbSQLite;
struct TDatabaseServer;

class TSessionWriter : public QObject
{
    Q_OBJECT

public:
    // How long one statement waits for another program's lock before the writer
    // reports the file busy and tries again.
    static constexpr std::chrono::milliseconds kLockWait{200};
    // How long finishing waits for a locked file (one that takes no row meanwhile)
    // before the rest goes to recovery.
    static constexpr std::chrono::milliseconds kFinishWait{10000};
    // The most samples stored in one transaction, in a file or a server's spool: a
    // commit waits for the disk, so samples that came meanwhile are stored together, in
    // few enough that the window sees them arrive.
    static constexpr int kBatchSamples = 250;
    // How long finishing waits at most for the servers to take what waits in their
    // spools: the rows are safe there, and the end of the program is not held up by a
    // server that hangs.
    static constexpr std::chrono::milliseconds kForwardWait{5000};

    // Writes wait in the spool folder (by default the settings' folder) for servers.
    explicit TSessionWriter(QObject *parent = nullptr);
    // Finishes as finish() does, with kFinishWait.
    ~TSessionWriter() override;
    TSessionWriter(const TSessionWriter &) = delete;
    TSessionWriter &operator=(const TSessionWriter &) = delete;

    void insertSession(const StoreLocation &location, const TSessionInfo &session);
    void insertSample(const StoreLocation &location, const TSampleRow &sample);
    // The session's end: its row is rewritten and the session sealed as stored (both
    // in one transaction), and rows that could not be stored are written to the
    // recovery file now.
    void updateSession(const StoreLocation &location, const TSessionInfo &session);

    // Where the spools of servers lie; set before the first row for a server.
    void setSpoolFolder(const QString &sFolder);
    // How long a forwarder's statement waits for its server before the server counts as
    // away (ServerConnInfo's by default); set before the first row for a server.
    void setStatementLimit(std::chrono::milliseconds limit);
    // Forwards what a crash left in the server's spool now, without waiting for a row
    // bound for it.
    void forwardSpoolOf(const StoreLocation &location);

    // Waits until everything handed over has been stored (for a server: committed
    // there), or kept in memory after a failure for good. False when the time ran out
    // first (the file stayed locked), or a server's rows wait in its spool because the
    // server failed.
    bool waitUntilWritten(std::chrono::milliseconds timeout);

    // The end: waits for the queue to be written, as long as it takes while rows go on
    // being written and up to `wait` without one, and up to `wait` (at most kForwardWait)
    // for the spools to be forwarded; what is still waiting then for a file (it stays
    // locked) or was kept after a failure goes into the recovery file, and what waits
    // for a server stays in its spool for the next start (leftInSpool tells of it).
    // Stops the threads, cutting a statement a server does not answer short; later
    // calls hand nothing over.
    void finish(std::chrono::milliseconds wait = kFinishWait);

signals:
    // Writes are waiting for another program's lock on the file (true), or go on (false).
    void busyChanged(bool bBusy);
    void sampleStored(const QString &sReportID, const QString &sTimeCode);
    // A session's row is in the file: written at its start, or rewritten at its end.
    void sessionStored(const QString &sReportID);
    // A session's start or end bound for a server is in the server's local spool, to be
    // forwarded (sessionStored follows once the server committed it).
    void sessionSpooled(const QString &sReportID);
    // Writes to the file or server (sLocation, as the operator knows it) failed for
    // good; the session goes on into memory, bound for sRecoveryFile (empty when no
    // folder took one yet: the session's end tries again).
    void writeFailed(const QString &sLocation, const QString &sError, const QString &sRecoveryFile);
    // The rows not stored, iSamples samples among them, are in sRecoveryFile.
    void recoveryWritten(const QString &sRecoveryFile, int iSamples);
    // Not even the recovery file could be written; the rows stay in memory and the
    // next session end tries again.
    void recoveryFailed(const QString &sError);
    // The server (sServer, as the operator knows it) failed to take rows, with its
    // message: they are kept in its spool until it answers (bLocally true); or it took
    // them again (false, sError empty).
    void loggingLocally(const QString &sServer, bool bLocally, const QString &sError);
    // The server (sServer) refused a row for good with sError: it is in the session file
    // sRecoveryFile, with the later rows of its session when it was the session's
    // start, and the rows behind it go on to the server.
    void writeRefused(const QString &sServer, const QString &sError, const QString &sRecoveryFile);
    // A spool of the server (sServer) that another logger left, sSpoolFile, holds
    // iWrites writes: they are forwarded now. Or it could not be opened (iWrites -1,
    // sError), and what it holds stays there.
    void leftSpoolForwarding(const QString &sServer, const QString &sSpoolFile, qint64 iWrites, const QString &sError);
    // Everything the spool sSpoolFile another logger left held is on the server.
    void leftSpoolForwarded(const QString &sServer, const QString &sSpoolFile);
    // At the end (finish): iWrites rows bound for the server (sServer) were not taken by
    // it and stay in its spool sSpoolFile, which the next writer of that server forwards
    // (-1 when the spool could not be read to count them).
    void leftInSpool(const QString &sServer, const QString &sSpoolFile, qint64 iWrites);

private:
    struct Operation
    {
        // ForwardSpool opens the server's spool and forwards it, writing nothing.
        enum class Kind { InsertSession, InsertSample, UpdateSession, ForwardSpool };
        Kind kind = Kind::InsertSample;
        StoreLocation location;
        // A Julian Date; what a server keeps as the row's time.
        double dtHandedOver = 0.0;
        TSessionInfo session;
        TSampleRow sample;
        QString reportId() const { return kind == Kind::InsertSample ? sample.sReportID : session.sReportID; }
    };
    enum class Outcome { Stored, Spooled, Busy, Kept };
    // A server's spool and the forwarder that empties it.
    struct ServerSpool
    {
        std::unique_ptr<SessionSpool> spool;
        std::unique_ptr<SpoolForwarder> forwarder;
        // The server's spools other loggers left, taken over with the writer's own.
        std::vector<ServerSpool> left;
    };

    // The queue, its thread and the session file (SessionWriter.cpp).
    void enqueue(Operation operation);
    void run();
    // What the thread did not store when it stopped is kept for the recovery file.
    void keepWhatIsLeft();
    // The operation at the head of the queue, with the samples behind it that are
    // stored in the same transaction. Called with m_lock held.
    std::vector<Operation> nextOperations() const;
    // One operation, or samples of one session stored together (all or none).
    Outcome perform(const std::vector<Operation> &operations);
    // On the writer's connection as it is open, keeping the records of the session's
    // samples for its seal.
    bool store(const std::vector<Operation> &operations);
    // Whether the kept records are those of every sample the operation's session has
    // in the operation's file.
    bool keepsRecordsOf(const Operation &operation) const;
    // The writer's connection, opened on the file unless it is open there; false
    // with the reason in sError, or with the connection busy (lastErrorWasBusy()).
    bool openOn(const StoreLocation &location, QString &sError);

    // The servers' spools and their forwarders (SessionWriterSpools.cpp).
    // Waits until the deadline for every spool to be forwarded; false when one is not.
    bool forwardSpools(std::chrono::steady_clock::time_point deadline);
    // At the end: stops the forwarders and tells what each spool still holds.
    void leaveSpools();
    // Into the spool of the operations' server, in one transaction; false with the
    // reason in sError.
    bool spool(const std::vector<Operation> &operations, QString &sError);
    // The server's spool, opened and forwarded from the first call on, together with
    // the spools of the server no running logger holds.
    ServerSpool *spoolOf(const TDatabaseServer &server, QString &sError);
    // Forwards the spool to the server, telling of what it forwards; bLeft for a spool
    // another logger left, which is told of once it is empty.
    std::unique_ptr<SpoolForwarder> forwarderOf(SessionSpool &spool, const TDatabaseServer &server, bool bLeft);
    // Takes over and forwards the server's spools in sFolder no running program holds,
    // but the writer's own spool sOwnFile.
    std::vector<ServerSpool> takeLeftSpools(const TDatabaseServer &server, const QString &sFolder,
                                            const QString &sOwnFile);

    // The recovery file (SessionWriterRecovery.cpp).
    void writeRecovery();
    // The sessions' rows, the unstored samples and the sessions' ends into the recovery
    // file; false at the first that fails.
    bool writeRecoveryInto(TdbSQLite &recovery, const QStringList &sessions, int &iSamples, bool &bNewSession);
    // The recovery file, made when there is none (or it has gone); false with the
    // reason in sError when no folder takes one.
    bool ensureRecoveryFile(const QString &sFailedFile, QString &sError);
    QString createRecoveryFile(const QString &sFailedFile, QString &sError) const;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Operation> m_queue;
    bool m_bStopWhenDone = false;
    bool m_bGiveUp = false;
    bool m_bFinished = false;
    QString m_sSpoolFolder;
    std::chrono::milliseconds m_statementLimit{ServerConnInfo::kForwardingStatementTimeoutMs};

    // Opened by the writer thread; the threads that wait read them.
    std::mutex m_spoolsLock;
    std::map<QString, ServerSpool> m_spools;

    // Only the writer thread touches these.
    std::unique_ptr<SessionStore> m_database;
    StoreLocation m_databaseLocation;
    bool m_bBusy = false;
    bool m_bFailed = false;
    QList<Operation> m_unstored;
    QHash<QString, TSessionInfo> m_latestSession;
    // The sessions whose end was handed over: the recovery file seals them.
    QSet<QString> m_endedSessions;
    QString m_sRecoveryFile;
    QSet<QString> m_recoveredSessions;
    // The records of the samples of the last session this writer began in its file,
    // so that its end seals them without reading them back; forgotten when a write
    // of that session fails. A session begun elsewhere (before a restart) is sealed
    // from its rows.
    StoreLocation m_recordsLocation;
    QString m_sRecordsSession;
    SampleRecords m_sampleRecords;
    // The number of the last sample handed over of each session this writer began on a
    // server.
    QHash<QString, int> m_lastSampleNumbers;

    std::thread m_thread;
};

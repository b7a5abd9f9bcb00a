#pragma once

// Forwards one server's spool (SessionSpool) to the server on a thread of its own: the
// oldest writes first, sessions' starts and samples in batches of one transaction each,
// a session's end through EndSession after everything before it. A write leaves the
// spool only once the server has committed it; should the program die between the two,
// the next forwarder sends it again and the server keeps it once.
//
// A server that cannot be reached, refuses the login or a write, drops the connection,
// holds a lock too long or does not answer a statement within the statement limit
// (ServerConnInfo) is tried again after a pause that doubles from kFirstPause up to
// kLongestPause; meanwhile the spool takes whatever the writer hands over, behind what it
// holds, so the order stays the order of hand-over.
//
// A write the server refuses for good (ServerRefusal: a value it cannot take, a
// constraint or trigger of the station's, or its key taken by a row that is not this
// write's, PostgresSessionStore::ForwardWrites) would hold every write behind it: it
// goes to the spool's recovery file instead (SpoolRecovery), and so do the later
// writes of a session whose start was refused, which depend on it. A batch refused so
// is sent again write by write, to find the writes refused; each write reaches either
// the server or the file, once.
//
// The callbacks run on the forwarder's thread.

#include "station/SessionSpool.h"
#include "station/SpoolRecovery.h"
#include "store/DatabaseServer.h"
#include "store/ServerConnInfo.h"
#include "store/SpooledWrite.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class PostgresSessionStore;

class SpoolForwarder
{
public:
    static constexpr std::chrono::milliseconds kFirstPause{100};
    static constexpr std::chrono::milliseconds kLongestPause{5000};
    // The most writes one transaction carries while the spool catches up.
    static constexpr int kBatchSize = 500;

    struct Callbacks
    {
        // A write is committed on the server.
        std::function<void(const SpooledWrite &write)> forwarded;
        // The server took writes again (true), or failed to (false, with its message).
        std::function<void(bool bAnswers, const QString &sError)> serverAnswers;
        // The server refused the write for good, with its message; it is kept in
        // sRecoveryFile, with the later writes of its session when it was the start.
        std::function<void(const SpooledWrite &write, const QString &sError, const QString &sRecoveryFile)> refused;
        // Optional: the spool was found empty after a round of forwarding; a spool nothing
        // is appended to is told so once.
        std::function<void()> emptied;
    };

    // Starts forwarding what the spool holds. The spool must outlive the forwarder.
    // statementLimit is how long a statement waits for the server at first.
    SpoolForwarder(SessionSpool &spool, const TDatabaseServer &server, Callbacks callbacks,
                   std::chrono::milliseconds statementLimit =
                       std::chrono::milliseconds(ServerConnInfo::kForwardingStatementTimeoutMs));
    // Stops as stop() does.
    ~SpoolForwarder();
    SpoolForwarder(const SpoolForwarder &) = delete;
    SpoolForwarder &operator=(const SpoolForwarder &) = delete;

    // The spool holds new writes.
    void wake();
    // Waits until the spool is empty, or the server failed since it last took writes;
    // true when the spool is empty.
    bool waitUntilForwarded(std::chrono::milliseconds timeout);
    // Ends the thread, cutting the statement under way short (a connection being made
    // ends within its connect time-out); the spool keeps what was not committed.
    void stop();

private:
    void run();
    // Forwards until the spool is empty (true) or a write fails (false, sError).
    bool forwardAll(QString &sError);
    // Sends the batch, or as much of its head as goes in one transaction (writes is cut
    // to that); false with sError when the server did not commit it.
    bool forwardBatch(QList<SpooledWrite> &writes, QString &sError);
    // The batch the server refused for good, write by write: the writes it takes are
    // forwarded, those it refuses for good kept aside.
    bool forwardOneByOne(const QList<SpooledWrite> &writes, QString &sError);
    // Forgets the writes up to nThroughSeq, which the server committed.
    bool removeForwarded(qint64 nThroughSeq, QString &sError);
    // Tells of a server that failed before and answers now.
    void serverAnswered();
    // The write belongs to a session whose start went to the recovery file.
    bool followsRefusedStart(const SpooledWrite &write) const;
    // Keeps the write in the recovery file, and forgets it in the spool. sRefusal is
    // the server's message when the server refused it, empty when it follows its
    // session's start.
    bool keep(const SpooledWrite &write, const QString &sRefusal, QString &sError);
    // Numbers the spooled samples of a session begun by another writer after those the
    // server holds.
    bool numberSamples(const QString &sReportID, QString &sError);
    bool pauseAfterFailure();

    SessionSpool &m_spool;
    const QString m_sConnInfo;
    const Callbacks m_callbacks;
    std::unique_ptr<PostgresSessionStore> m_server;
    std::chrono::milliseconds m_pause = kFirstPause;
    const std::chrono::milliseconds m_firstStatementLimit;
    std::chrono::milliseconds m_statementLimit;
    SpoolRecovery m_recovery;
    // The spool's refused sessions, read once it is first forwarded.
    std::optional<QHash<QString, SessionSpool::Refusal>> m_refusals;

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bWoken = true;
    bool m_bStop = false;
    bool m_bEmpty = false;
    bool m_bFailing = false;

    std::thread m_thread;
};

#pragma once

// Forwards one server's spool (SessionSpool) to the server on a thread of its own: the
// oldest writes first, sessions' starts and samples in batches of one transaction each,
// a session's end through EndSession after everything before it. A write leaves the
// spool only once the server has committed it; should the program die between the two,
// the next forwarder sends it again and the server keeps it once.
//
// A server that cannot be reached, refuses the login or a write, drops the connection or
// holds a lock too long is tried again after a pause that doubles from kFirstPause up to
// kLongestPause; meanwhile the spool takes whatever the writer hands over, behind what it
// holds, so the order stays the order of hand-over.
//
// The callbacks run on the forwarder's thread.

#include "database/DatabaseServer.h"
#include "database/SpooledWrite.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class PostgresSessionStore;
class SessionSpool;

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
    };

    // Starts forwarding what the spool holds. The spool must outlive the forwarder.
    SpoolForwarder(SessionSpool &spool, const TDatabaseServer &server, Callbacks callbacks);
    // Stops as stop() does.
    ~SpoolForwarder();
    SpoolForwarder(const SpoolForwarder &) = delete;
    SpoolForwarder &operator=(const SpoolForwarder &) = delete;

    // The spool holds new writes.
    void wake();
    // Waits until the spool is empty, or the server failed since it last took writes;
    // true when the spool is empty.
    bool waitUntilForwarded(std::chrono::milliseconds timeout);
    // Ends the thread once the statement under way has returned; the spool keeps the rest.
    void stop();

private:
    void run();
    // Forwards until the spool is empty (true) or a write fails (false, sError).
    bool forwardAll(QString &sError);
    bool forwardBatch(QList<SpooledWrite> &writes, QString &sError);
    // Numbers the spooled samples of a session begun by another writer after those the
    // server holds.
    bool numberSamples(const QString &sReportID, QString &sError);
    bool pauseAfterFailure();

    SessionSpool &m_spool;
    const QString m_sConnInfo;
    const Callbacks m_callbacks;
    std::unique_ptr<PostgresSessionStore> m_server;
    std::chrono::milliseconds m_pause = kFirstPause;

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bWoken = true;
    bool m_bStop = false;
    bool m_bEmpty = false;
    bool m_bFailing = false;

    std::thread m_thread;
};

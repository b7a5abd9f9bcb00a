#pragma once

// Bounds how long a connection to the server waits for an answer. A server whose
// processes hang (stopped, swapped out, a machine that froze) still has its kernel
// acknowledge what is sent, so neither TCP keepalives nor the user time-out ever fire,
// and the server's own statement_timeout cannot run: libpq would wait for ever. When a
// statement passes its bound, or the owner asks for it to end (cut), the watchdog shuts
// the connection's socket down from its own thread, so the blocked call returns at once
// with a broken connection; the connection is then closed and opened anew.
//
// Thread-safe: the connection's thread arms and disarms it, any thread may cut.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class StatementWatchdog
{
public:
    StatementWatchdog();
    ~StatementWatchdog();
    StatementWatchdog(const StatementWatchdog &) = delete;
    StatementWatchdog &operator=(const StatementWatchdog &) = delete;

    // The socket of the open connection, or -1 when it is closed. Cleared before the
    // socket is closed, so that a number the system hands out again is never shut.
    void setSocket(int iSocket);
    // Work on the connection begins, or the server just answered: unless it is disarmed
    // or armed again within `limit`, the socket is shut down.
    void arm(std::chrono::milliseconds limit);
    void disarm();
    // The socket was shut down since the last arm, because the bound passed or on cut().
    bool fired() const;
    // Ends the work under way now, and any on this connection until it is closed.
    void cut();

private:
    void run();
    // With m_lock held.
    void shutDown();

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    int m_iSocket = -1;
    bool m_bArmed = false;
    bool m_bFired = false;
    bool m_bCut = false;
    bool m_bStop = false;
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_thread;
};

#include "postgres/StatementWatchdog.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

StatementWatchdog::StatementWatchdog()
    : m_thread([this] { run(); })
{
}

StatementWatchdog::~StatementWatchdog()
{
    {
        const std::lock_guard lock(m_lock);
        m_bStop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void StatementWatchdog::setSocket(int iSocket)
{
    {
        const std::lock_guard lock(m_lock);
        m_iSocket = iSocket;
        // A connection opened after the cut ends as well: its owner is on its way out.
        if (iSocket >= 0 && m_bCut)
            shutDown();
        if (iSocket < 0)
            m_bCut = false;
    }
    m_changed.notify_all();
}

void StatementWatchdog::arm(std::chrono::milliseconds limit)
{
    {
        const std::lock_guard lock(m_lock);
        if (!m_bArmed)
            m_bFired = m_bCut;
        m_bArmed = true;
        m_deadline = std::chrono::steady_clock::now() + limit;
    }
    m_changed.notify_all();
}

void StatementWatchdog::disarm()
{
    {
        const std::lock_guard lock(m_lock);
        m_bArmed = false;
    }
    m_changed.notify_all();
}

bool StatementWatchdog::fired() const
{
    const std::lock_guard lock(m_lock);
    return m_bFired;
}

void StatementWatchdog::cut()
{
    {
        const std::lock_guard lock(m_lock);
        m_bCut = true;
        shutDown();
    }
    m_changed.notify_all();
}

void StatementWatchdog::run()
{
    std::unique_lock lock(m_lock);
    while (!m_bStop) {
        // Without a socket the connection is still being made: its connect time-out
        // bounds that, and the statements after it are bounded again.
        if (!m_bArmed || m_iSocket < 0) {
            m_changed.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < m_deadline) {
            m_changed.wait_until(lock, m_deadline);
            continue;
        }
        shutDown();
        m_bArmed = false;
    }
}

void StatementWatchdog::shutDown()
{
    // A connection still being made has no socket yet; its connect time-out bounds it.
    if (m_iSocket < 0)
        return;
    m_bFired = true;
#ifdef Q_OS_WIN
    ::shutdown(static_cast<SOCKET>(m_iSocket), SD_BOTH);
#else
    ::shutdown(m_iSocket, SHUT_RDWR);
#endif
}

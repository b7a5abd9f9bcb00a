// The logging worker's flow toward the window: status reports, datagrams and log lines,
// paced by the window's acknowledgements so that its socket never overflows, and the
// window's park and unpark.

#include "capture/LoggingThread.h"

#include "capture/Datagram.h"
#include "capture/DatagramSender.h"

namespace {

// Datagrams the worker may send before the window has acknowledged them. The window's
// socket holds many times as many, and a window that keeps up never holds the worker.
constexpr qint64 kDatagramsAhead = 32;
// A window that has acknowledged nothing for this long is busy, or a datagram was
// lost on the way: the worker counts afresh rather than stall the session.
constexpr std::chrono::milliseconds kAcknowledgementWait{1000};

} // namespace

void TLoggingThread::datagramHandled()
{
    {
        const std::lock_guard lock(m_lock);
        ++m_iDatagramsHandled;
    }
    m_wakeCondition.notify_all();
}

void TLoggingThread::park()
{
    // The ready worker already sleeps until its state changes.
}

void TLoggingThread::unpark()
{
    wake();
}

void TLoggingThread::report(int code)
{
    emit statusReported(code);
}

void TLoggingThread::sendDatagram(quint8 code, const QString &payload)
{
    if (!m_sender)
        return;
    waitForTheWindow();
    if (m_sender->send(static_cast<Datagram::Code>(code), payload)) {
        const std::lock_guard lock(m_lock);
        ++m_iDatagramsSent;
    }
}

void TLoggingThread::waitForTheWindow()
{
    std::unique_lock lock(m_lock);
    // A closing worker is no longer heard, nor acknowledged.
    const auto mayGoOn = [this] {
        return m_iDatagramsSent - m_iDatagramsHandled < kDatagramsAhead || iThreadState == Closing;
    };
    if (!m_wakeCondition.wait_for(lock, kAcknowledgementWait, mayGoOn))
        m_iDatagramsHandled = m_iDatagramsSent;
}

void TLoggingThread::sendLog(LogLevel level, const QString &text)
{
    sendDatagram(Datagram::Log, Datagram::logPayload(level, text));
}

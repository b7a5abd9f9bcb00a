/*
 * Turns SIGTERM and SIGINT on Unix, or console control events on Windows, into the requested
 * signal on the object's thread. On Unix the handler writes one byte into a socket pair, and a
 * QSocketNotifier on the other end reads it and emits. On Windows the handler posts a queued call.
 * Both paths keep process-wide state, so only one instance can work at a time.
 */
#include "TerminationRequests.h"

#include <QMetaObject>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The self-pipe: a signal handler may only write a byte; the event loop reads it.
int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // write is async-signal-safe, and its result is ignored because a handler can do nothing more.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
}
#else
TerminationRequests *g_instance = nullptr;

BOOL WINAPI onConsoleEvent(DWORD)
{
    // The console handler runs on a separate thread, so a queued call makes requested fire on the
    // object's own thread.
    if (g_instance)
        QMetaObject::invokeMethod(g_instance, &TerminationRequests::requested, Qt::QueuedConnection);
    return TRUE;
}
#endif

} // namespace

TerminationRequests::TerminationRequests(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    // If the socket pair cannot be made, no handler is installed and the signals keep their
    // default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_pipe[1], &byte, 1);
        emit requested();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
#else
    g_instance = this;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#endif
}

TerminationRequests::~TerminationRequests()
{
#ifdef Q_OS_UNIX
    // The handlers are reset before the descriptors close, so a late signal cannot write to a
    // closed descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
#else
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    g_instance = nullptr;
#endif
}

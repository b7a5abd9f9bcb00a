#pragma once

// What the main window's side of the logging channels needs of the logging worker.
// The worker that owns the instrument connection implements it; the window only
// attaches it to its TLoggingController and never owns it (the worker frees itself
// when its run ends).
//
// Reports travel as the signal statusReported; the controller receives them through a
// queued connection, so they are handled on the user-interface thread in the order
// they were emitted, whichever thread emits them, and never run inside the emitter.
// Attach the worker before its thread runs: what it emits before that is not heard.

#include "capture/ThreadMessages.h"

#include <QHostAddress>
#include <QObject>

class ILoggingWorker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A command from the window (start, stop, disconnect, reload timecode control,
    // toggle pause). Called on the user-interface thread; it must not wait for the
    // worker thread.
    virtual void postCommand(ThreadCommand::Code command) = 0;

    // The window parks the worker when it reports that it is ready (it only waits for
    // a command then) and unparks it before every start or disconnect command. Both
    // are called on the user-interface thread; the worker decides how a parked worker
    // waits, as long as unpark() lets it see the next command.
    virtual void park() = 0;
    virtual void unpark() = 0;

    // The window has handled one more of the datagrams this worker sent (accepted and
    // reacted to, the sample handed to the session writer). The worker paces its
    // datagrams by these acknowledgements, so that it never runs more than a few ahead
    // of the window and its socket never overflows, without holding back a window that
    // keeps up. Called on the user-interface thread, only while the worker is the
    // current one; it must not wait for the worker thread.
    virtual void datagramHandled() = 0;

signals:
    // A status report (ThreadReport codes). May be emitted from any thread, also from
    // the worker's destructor.
    void statusReported(int code);

    // The endpoint of the worker's datagram sender. Emit it on the worker thread as
    // soon as the sender is bound and before its first datagram: the controller
    // registers it with the message socket at once, from that thread, so the first
    // datagram is already heard. Datagrams from any other endpoint are dropped.
    void senderBound(const QHostAddress &address, quint16 port);

    // The instrument did not start logging as asked: why, in terms of what it sent.
    // Emitted before the report StartFailed, from any thread.
    void startFailed(const QString &sReason);
};

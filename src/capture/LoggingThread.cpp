// The logging worker's state machine: its construction and end, the window's commands,
// the states it passes through and the passes of its run. The links, the instrument's
// sequences, the receive loop and the flow toward the window are in files of their own
// (LoggingThreadSerial, -Network, -Sequences, -Receive, -WindowFlow), all of this class.

#include "capture/LoggingThread.h"

#include "capture/Datagram.h"
#include "capture/DatagramSender.h"
#include "capture/WorkerFailureText.h"
#include "instrument/NetworkLogin.h"
#include "instrument/TelnetClient.h"
#include "settings/SettingsFile.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <exception>

TLoggingThread::TLoggingThread(int iThreadNumber, const TSettings &settings, quint16 iUDPPort,
                               const TSessionInfo &rSessionInfo, const TLoggingThreadTimings &timings, QObject *parent)
    : ILoggingWorker(parent)
    , iThreadNumber(iThreadNumber)
    , m_settings(settings)
    , iUDPPort(iUDPPort)
    , m_timings(timings)
    , rSessionInfo(rSessionInfo)
    , rActiveNetworkCFG(settings.rActiveNetworkCFG)
    , iTimeSource(settings.iTimesource)
    , Telnet(new TelnetClient(this))
    , m_login(new NetworkLogin(*Telnet, m_rx, this))
{
    TCCtrl.SyncRTC = settings.TCCtrl.SyncRTC;
    COM.setTimings(timings.serial);

    // The login dialogue is connected first, so a chunk is stored before the worker
    // wakes to look for it.
    connect(Telnet, &TelnetClient::textReceived, this, [this] { wake(); });
    connect(Telnet, &TelnetClient::disconnected, this, &TLoggingThread::loseLink);
    connect(Telnet, &TelnetClient::connectFailed, this, [this](const QString &sMessage) {
        const QMutexLocker lock(&m_failureLock);
        m_sConnectFailure = sMessage;
        m_bConnectFailed = true;
    });
    // A connection the operator has left (or the program closing) must not wait for
    // the instrument, except to take its leave of it.
    COM.setCancelCheck([this] { return state() == Closing && !m_bTakingLeave; });
    COM.setOnRXString([this](const QString &line) {
        m_rx.AppendReceivedText(line);
        wake();
    });

    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("logging worker"));
    connect(m_thread.get(), &QThread::finished, this, &QObject::deleteLater);
    // Runs once the creating handler has returned and attached the worker.
    QMetaObject::invokeMethod(
        this, [this] { m_thread->start(); }, Qt::QueuedConnection);
}

TLoggingThread::~TLoggingThread()
{
    if (m_thread->isRunning()) {
        // Destroyed before its run ended (the program is closing): the run must not
        // wait for this thread any more, and ends as on a disconnect.
        m_bAbandoned = true;
        setState(Closing);
        m_thread->wait();
    }
    Telnet->disconnect(this);
    Telnet->disconnectFromHost();
    report(ThreadReport::Closed);
}

// Commands ------------------------------------------------------------------------

void TLoggingThread::postCommand(ThreadCommand::Code command)
{
    switch (command) {
    case ThreadCommand::StartLogging:
    case ThreadCommand::StopLogging: {
        // Closing is final, and so is a lost link: a start or stop that crosses the
        // worker's own decision to close, or the end of its link, must not keep it
        // running (nor claim a session on a link that is gone).
        {
            const std::lock_guard lock(m_lock);
            if (iThreadState == Closing || m_bLinkLost)
                break;
            const bool bSessionRuns = m_bSessionOpen && (iThreadState == Logging || iThreadState == WaitingForStart);
            if (command == ThreadCommand::StopLogging && bSessionRuns) {
                // What was received until now belongs to the session, what comes later
                // does not: the receive loop handles the one and ends the session.
                m_rx.seal();
                m_bStopRequested = true;
            } else {
                iThreadState = command == ThreadCommand::StartLogging ? Logging : Ready;
            }
            m_bWake = true;
        }
        m_wakeCondition.notify_all();
        break;
    }
    case ThreadCommand::Disconnect:
        setState(Closing);
        break;
    case ThreadCommand::ReloadTimecodeControl: {
        bool autostart = false;
        {
            const QMutexLocker lock(&m_timecodeLock);
            ReloadTimecodeControl(m_settings.TCCtrl, TCCtrl);
            autostart = TCCtrl.Enabled && TCCtrl.EnabledStart;
        }
        if (!autostart)
            transition(WaitingForStart, Logging);
        // A paused instrument stays paused: the window must go on showing that, not
        // "logging".
        const int shownPause = m_iShownPause.load();
        report(state() == Logging && shownPause != 0 ? shownPause : state());
        break;
    }
    case ThreadCommand::TogglePause:
        ++m_iPendingPauseToggles;
        wake();
        break;
    }
}

// State ---------------------------------------------------------------------------

void TLoggingThread::setState(int value)
{
    {
        const std::lock_guard lock(m_lock);
        iThreadState = value;
        m_bWake = true;
    }
    m_wakeCondition.notify_all();
}

bool TLoggingThread::transition(int from, int to)
{
    bool changed = false;
    {
        const std::lock_guard lock(m_lock);
        changed = iThreadState.compare_exchange_strong(from, to);
        m_bWake = m_bWake || changed;
    }
    if (changed)
        m_wakeCondition.notify_all();
    return changed;
}

void TLoggingThread::loseLink()
{
    {
        const std::lock_guard lock(m_lock);
        // A link the worker closes itself on the way out is no lost link.
        if (iThreadState == Closing)
            return;
        m_bLinkLost = true;
        iThreadState = Connecting;
        m_bWake = true;
    }
    m_wakeCondition.notify_all();
}

void TLoggingThread::wake()
{
    {
        const std::lock_guard lock(m_lock);
        m_bWake = true;
    }
    m_wakeCondition.notify_all();
}

void TLoggingThread::waitForWake(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_lock);
    m_wakeCondition.wait_for(lock, timeout, [this] { return m_bWake; });
    m_bWake = false;
}

void TLoggingThread::pauseUnlessClosing(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_lock);
    m_wakeCondition.wait_for(lock, duration, [this] { return iThreadState == Closing; });
}

bool TLoggingThread::timecodeControlAutostart()
{
    const QMutexLocker lock(&m_timecodeLock);
    return TCCtrl.Enabled && TCCtrl.EnabledStart;
}

// Run and connect -----------------------------------------------------------------

void TLoggingThread::run()
{
    DatagramSender sender(static_cast<quint8>(iThreadNumber), iUDPPort);
    emit senderBound(sender.localAddress(), sender.localPort());
    m_sender = &sender;

    // Kept across the sessions of one connection.
    QString sLastTimeCode;
    bool bPauseNotified = false;
    while (state() != Closing) {
        try {
            runPass(sLastTimeCode, bPauseNotified);
        } catch (const std::exception &failure) {
            setState(Closing);
            sendLog(LogLevel::Error, WorkerFailureText::ofException(failure));
            if (Telnet->isConnected())
                disconnectTelnet();
            report(state());
            break;
        }
        if (state() != Ready && state() != Logging)
            break;
    }
    report(state());
    m_sender = nullptr;
    // Here rather than in the destructor: leaving command mode waits for the
    // instrument, which the user-interface thread must not.
    if (isSerial())
        leaveSerialLink();
}

void TLoggingThread::runPass(QString &sLastTimeCode, bool &bPauseNotified)
{
    if (state() == Created)
        connectInstrument();
    report(state());

    {
        std::unique_lock lock(m_lock);
        // A link lost as the connection became ready left the state at Ready.
        m_wakeCondition.wait(lock, [this] { return iThreadState != Ready || m_bLinkLost; });
        if (m_bLinkLost && iThreadState == Ready)
            iThreadState = Connecting;
    }

    if (state() == Logging) {
        startLogging();
        if (state() == Logging && timecodeControlAutostart())
            transition(Logging, WaitingForStart);
        report(state());
    }
    // The operator is waiting for a session, or for one to be started: say why none
    // comes. A link lost while logging ends the session as a silence would.
    if (m_bLinkLost && state() == Connecting && !sessionOpen())
        report(ThreadReport::LinkLost);

    receiveLoop(sLastTimeCode, bPauseNotified);

    report(ThreadReport::LoggingStopped);
    m_bTakingLeave = true;
    stopInstrumentLogging();
    m_bTakingLeave = false;
    if (Telnet->isConnected() && state() == Closing)
        disconnectTelnet();
}

void TLoggingThread::connectInstrument()
{
    setState(Connecting);
    report(ThreadReport::Connecting);

    const bool ok = isSerial() ? connectSerialInstrument() : connectNetworkInstrument();
    if (!ok)
        setState(Closing);

    sendLog(LogLevel::Info,
            QStringLiteral("ConnectInstrument: ") + (ok ? QStringLiteral("True") : QStringLiteral("False")));
    sendDatagram(Datagram::InstrumentName, Datagram::textPayload(sInstrumentName));
    sendDatagram(Datagram::SerialNumber, QString::number(iSerialNumber));
}

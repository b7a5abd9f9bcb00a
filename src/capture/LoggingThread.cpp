#include "capture/LoggingThread.h"

#include "capture/Datagram.h"
#include "capture/DatagramSender.h"
#include "capture/SerialPortClaims.h"
#include "instrument/InstrumentModels.h"
#include "instrument/NetworkLogin.h"
#include "instrument/TelnetClient.h"
#include "settings/SettingsFile.h"
#include "text/ExceptionText.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>

#include <exception>
#include <optional>
#include <typeinfo>
#include <utility>

#if defined(__GNUC__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace {

// Vectors of the instrument's DSP.
constexpr quint32 kVectorA1 = 14;
constexpr quint32 kVectorA2 = 15;
constexpr quint32 kVectorPause = 13; // also the last of the start sequence A
constexpr quint32 kVectorB = 62;
constexpr quint32 kMinimumPackageForSequenceA = 14;
constexpr qint32 kScreenSetupMenu = 3;
constexpr qint32 kScreenQuickStart = 5;
constexpr quint32 kScreenLoudnessActive = 14;
constexpr quint32 kScreenLoudness = 15;

const QString kTextStop = QStringLiteral(".SP15,19");
const QString kTextStart = QStringLiteral(".SP15,18");
const QString kLogStop = QStringLiteral("@ATLogStop");

// How often the worker looks whether a refusing instrument has closed the link.
constexpr std::chrono::milliseconds kRefusalPoll{10};

// Datagrams the worker may send before the window has acknowledged them. The window's
// socket holds many times as many, and a window that keeps up never holds the worker.
constexpr qint64 kDatagramsAhead = 32;
// A window that has acknowledged nothing for this long is busy, or a datagram was
// lost on the way: the worker counts afresh rather than stall the session.
constexpr std::chrono::milliseconds kAcknowledgementWait{1000};

int rounds(std::chrono::milliseconds total, std::chrono::milliseconds step)
{
    return step.count() > 0 ? static_cast<int>(total / step) : 0;
}

void sleepFor(std::chrono::milliseconds duration)
{
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}

QString typeNameOf(const std::exception &failure)
{
    const char *name = typeid(failure).name();
#if defined(__GNUC__)
    int status = 0;
    char *demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        const QString text = QString::fromLatin1(demangled);
        std::free(demangled);
        return text;
    }
#endif
    return QString::fromLatin1(name);
}

QString failureText(const QString &typeName, const QString &message)
{
    return typeName + QStringLiteral(" error raised, with message : ") + message;
}

// What the instrument sent, for the log line of a start that failed: each line quoted,
// the characters that are not printable as escapes, and not more than fits a line.
QString receivedText(const QStringList &lines, const QString &sUnfinished)
{
    constexpr qsizetype kMostCharacters = 240;
    QStringList quoted;
    for (const QString &line : lines + (sUnfinished.isEmpty() ? QStringList() : QStringList{sUnfinished})) {
        QString text;
        for (const QChar c : line) {
            if (c == u'\r')
                text += QStringLiteral("\\r");
            else if (c == u'\n')
                text += QStringLiteral("\\n");
            else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
            else
                text += c;
        }
        quoted << u'"' + text + u'"';
    }
    if (quoted.isEmpty())
        return QStringLiteral("nothing");
    QString text = quoted.join(QStringLiteral(", "));
    if (!sUnfinished.isEmpty())
        text += QStringLiteral(" (the last without its line end)");
    return text.size() > kMostCharacters ? text.left(kMostCharacters) + QStringLiteral("...") : text;
}

} // namespace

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

// Outputs -------------------------------------------------------------------------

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

bool TLoggingThread::callOnUiThread(const std::function<void()> &work)
{
    if (m_bAbandoned)
        return false;
    const auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        this,
        [work, done] {
            work();
            done->release();
        },
        Qt::QueuedConnection);
    // A destructor that waits for this thread keeps the user-interface thread from
    // ever running the work; it marks the worker abandoned first.
    while (!done->tryAcquire(1, 50)) {
        if (m_bAbandoned)
            return false;
    }
    return true;
}

void TLoggingThread::disconnectTelnet()
{
    callOnUiThread([this] { Telnet->disconnectFromHost(); });
}

// Model classes -------------------------------------------------------------------

bool TLoggingThread::isSerial() const
{
    return rActiveNetworkCFG.bComPort;
}

bool TLoggingThread::isMemoryMapped() const
{
    // A network instrument is never identified over the serial link.
    return isSerial() && InstrumentModels::isMemoryMapped(COM.ksMeterInfo().TypeNo);
}

bool TLoggingThread::isHardwareType3Or4() const
{
    return isSerial() && InstrumentModels::isHardwareType3Or4(COM.ksMeterInfo().HWID);
}

bool TLoggingThread::isHardwareType3() const
{
    return isSerial() && InstrumentModels::isHardwareType3(COM.ksMeterInfo().HWID);
}

bool TLoggingThread::usesSequenceA() const
{
    return isHardwareType3Or4() && COM.ksMeterInfo().SoftwarePackage >= kMinimumPackageForSequenceA;
}

// Run -----------------------------------------------------------------------------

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
            sendLog(LogLevel::Error, failureText(typeNameOf(failure), ExceptionText::What(failure)));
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
    if (isSerial()) {
        m_bTakingLeave = true;
        COM.Close();
        if (std::exchange(m_bPortClaimed, false))
            SerialPortClaims::release(rActiveNetworkCFG.iPort);
    }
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

// Connecting ----------------------------------------------------------------------

void TLoggingThread::connectInstrument()
{
    setState(Connecting);
    report(ThreadReport::Connecting);

    bool ok = false;
    if (isSerial()) {
        ok = connectSerial();
        const TksMeterInfo &info = COM.ksMeterInfo();
        TUDPInstrumentInfo identity;
        identity.sTypeName = info.TypeName;
        identity.iTypeNo = info.TypeNo;
        identity.iSerialNo = info.SerialNo;
        identity.iSoftwarePackage = info.SoftwarePackage;
        identity.iRunVerMajor = info.RunVerMajor;
        identity.iRunVerMinor = info.RunVerMinor;
        identity.iFPGAVersion = info.FPGAVersion;
        const QString text = Datagram::identityPayload(identity);
        sendLog(LogLevel::Info, text);
        sendDatagram(Datagram::Identity, text);
        if (ok) {
            if (!isMemoryMapped()) {
                transition(Connecting, Ready);
            } else if (COM.SendCMD(kLogStop, true)) {
                InstrumentMemory.InitLogging();
                transition(Connecting, Ready);
            } else if (state() != Closing) {
                report(ThreadReport::NotLoggingCapable);
                setState(Closing);
            }
        }
    } else {
        ok = connectNetwork();
        if (ok) {
            // All a network instrument tells of itself is its banner.
            TUDPInstrumentInfo identity;
            identity.sTypeName = sInstrumentName;
            identity.iSerialNo = iSerialNumber;
            sendDatagram(Datagram::Identity, Datagram::identityPayload(identity));
        }
    }
    if (!ok)
        setState(Closing);

    sendLog(LogLevel::Info,
            QStringLiteral("ConnectInstrument: ") + (ok ? QStringLiteral("True") : QStringLiteral("False")));
    sendDatagram(Datagram::InstrumentName, Datagram::textPayload(sInstrumentName));
    sendDatagram(Datagram::SerialNumber, QString::number(iSerialNumber));
}

bool TLoggingThread::connectSerial()
{
    COM.setPort(rActiveNetworkCFG.iPort);
    // A worker of an earlier connection may still be saying goodbye on this port.
    // A failure that the operator's disconnect caused (the waits give up then) is no
    // news to them: they have left this connection.
    const auto fail = [this](int code) {
        if (state() != Closing)
            report(code);
        return false;
    };
    m_bPortClaimed = SerialPortClaims::claim(rActiveNetworkCFG.iPort, m_timings.portWait,
                                             [this] { return state() == Closing; });
    if (!m_bPortClaimed || !COM.Open())
        return fail(ThreadReport::PortNotOpened);
    if (!COM.ConnectToMeter())
        return fail(ThreadReport::NoInstrument);
    sInstrumentName = COM.ksMeterInfo().TypeName;
    iSerialNumber = COM.ksMeterInfo().SerialNo;

    if (isMemoryMapped()) {
        const bool read = InstrumentMemory.DeAllocatePresetMemory() && InstrumentMemory.ReadMainMemoryPool()
                          && InstrumentMemory.ReadScreenInfo() && InstrumentMemory.SPIReadPreset()
                          && InstrumentMemory.GetLoudnessConfig(rSessionInfo.rLoudnessSetup);
        if (!read) {
            if (state() != Closing)
                sendLog(LogLevel::Error, QStringLiteral("Main Memory Pool Read Error."));
            return fail(ThreadReport::NotLoggingCapable);
        }
    }
    if (TCCtrl.SyncRTC && isHardwareType3Or4())
        COM.SetRTC();
    COM.SetCommandMode(false);
    report(ThreadReport::Connected);
    return true;
}

bool TLoggingThread::connectNetwork()
{
    enum class Login { Ok, Refused, NoResponse };
    Login result = Login::NoResponse;

    if (!Telnet->isConnected()) {
        {
            const QMutexLocker lock(&m_failureLock);
            m_bConnectFailed = false;
            m_sConnectFailure.clear();
        }
        const TInstrumentInfo cfg = rActiveNetworkCFG;
        callOnUiThread([this, cfg] {
            m_login->StartLogin(cfg.sUserName, cfg.sPassword);
            Telnet->connectToHost(cfg.sHostName, cfg.iPort);
        });
        const auto connectFailed = [this] {
            const QMutexLocker lock(&m_failureLock);
            return m_bConnectFailed;
        };
        // A disconnect (or the window closing) ends the wait at once.
        QElapsedTimer waited;
        waited.start();
        while (!m_login->LoginComplete() && !connectFailed() && state() != Closing
               && waited.elapsed() < m_timings.loginWait.count())
            waitForWake(m_timings.loginPoll);
        if (state() == Closing) {
            // The operator has left this connection: nothing to report about it.
            disconnectTelnet();
            return false;
        }
        const bool failed = !m_login->LoginComplete() && connectFailed();
        std::optional<TBannerFields> banner;
        if (m_login->LoginComplete()) {
            // The client's events run on the window's thread; this one only waits.
            banner = JudgeCompletedLogin(
                *Telnet, *m_login, [] { sleepFor(kRefusalPoll); }, m_timings.loginRefusalWait);
            result = banner ? Login::Ok : Login::Refused;
        } else if (failed) {
            QString sFailure;
            {
                const QMutexLocker lock(&m_failureLock);
                sFailure = m_sConnectFailure;
            }
            sendLog(LogLevel::Error, failureText(QStringLiteral("ConnectionError"), sFailure));
        }
        if (banner) {
            iSerialNumber = banner->iSerialNo;
            sInstrumentName = banner->sUnitName;
        }
        m_login->SetRXData(QStringLiteral(" "));
    }

    switch (result) {
    case Login::Ok:
        transition(Connecting, Ready);
        report(ThreadReport::Connected);
        SendTextCommand(kTextStop, false);
        SendTextCommand(kTextStop, false);
        return true;
    case Login::Refused:
        setState(Closing);
        report(ThreadReport::LoginRefused);
        sendLog(LogLevel::Warning, QStringLiteral("Incorrect instrument username or password."));
        return false;
    case Login::NoResponse:
        break;
    }
    report(ThreadReport::NoLoginResponse);
    sendLog(LogLevel::Warning, QStringLiteral("Instrument is not responding to login request."));
    setState(Closing);
    return false;
}

// Starting and stopping -----------------------------------------------------------

void TLoggingThread::startLogging()
{
    // Lines still waiting were sent before this start (the last ones of the previous
    // session, or of a stopped instrument); their timecodes are not this session's.
    m_rx.clear();
    callOnUiThread([this] {
        const QMutexLocker lock(&m_timecodeLock);
        ReloadTimecodeControl(m_settings.TCCtrl, TCCtrl);
    });
    if (isMemoryMapped())
        startMemoryMapped();
    else
        startTextCommand();
}

void TLoggingThread::startMemoryMapped()
{
    COM.Close();
    if (COM.LastMessage() == QLatin1String("COM Close Error.")) {
        setState(Closing);
        report(ThreadReport::NoInstrument);
        sendLog(LogLevel::Error, QStringLiteral("Could not reopen COM. (") + QString::number(rActiveNetworkCFG.iPort)
                                     + QStringLiteral(")"));
        return;
    }
    COM.Open();
    iLastScreenNo = 1;
    if (!COM.GetScreenNo(iLastScreenNo))
        return;
    if (iLastScreenNo == kScreenSetupMenu || iLastScreenNo == kScreenQuickStart) {
        report(ThreadReport::InstrumentInSetup);
        setState(Closing);
        return;
    }

    const bool sequenceA = usesSequenceA();
    if (sequenceA) {
        COM.CallVector(kVectorA1);
        COM.CallVector(kVectorA2);
    } else {
        COM.CallVector(kVectorB);
    }
    report(ThreadReport::LoggingStarted);

    if (!SendLoudnessSetup()) {
        sendLog(LogLevel::Error, QStringLiteral("Invalid initialization data received from instrument. (")
                                     + m_rx.pendingText() + QStringLiteral(")"));
        return;
    }

    const quint32 screen = InstrumentMemory.ReadScreenInfo() && InstrumentMemory.DisplayRec().Active == 0
                               ? kScreenLoudnessActive
                               : kScreenLoudness;
    const bool screenSet = isHardwareType3() || COM.SetScreenNo(screen);
    // Each step only after the one before succeeded. A start the instrument did not
    // take shows as silence and ends in the time-out, so the result is not needed.
    const auto vectors = [this, sequenceA] {
        return sequenceA ? COM.CallVector(kVectorA1) && COM.CallVector(kVectorA2) && COM.CallVector(kVectorPause)
                         : COM.CallVector(kVectorB);
    };
    if (screenSet && vectors())
        COM.StartLogging(InstrumentMemory.LoggingDataAddress());
}

void TLoggingThread::startTextCommand()
{
    for (int i = 0; i < 3; ++i) {
        SendTextCommand(kTextStop, false);
        pauseUnlessClosing(m_timings.stopCommandPause);
    }
    pauseUnlessClosing(m_timings.startCommandPause);

    QString sReply;
    if (!SendTextCommand(kTextStart, true, &sReply)) {
        const QString sReason = QStringLiteral("No reply line to the start command within %1 ms; received: ")
                                    .arg(m_timings.replyWait.count())
                                + receivedText({}, m_rx.pendingText()) + u'.';
        if (transition(Logging, Connecting)) {
            sendLog(LogLevel::Error, sReason);
            emit startFailed(sReason);
            report(ThreadReport::StartFailed);
        }
        return;
    }
    report(ThreadReport::LoggingStarted);

    // The initialization line is the first line that holds an initialization record.
    // What comes before it is no configuration: the command's reply, and behind a
    // Telnet server's terminal also the echo of the command, in the packet of the
    // initialization line or in one of their own. The reply itself may be it, from an
    // instrument that sends no "OK".
    QStringList received;
    std::optional<QString> next = sReply;
    const int polls = rounds(m_timings.initWait, m_timings.initPoll);
    for (int sleeps = 0;;) {
        // A stop or disconnect meanwhile ends the start; nothing is overwritten.
        if (state() != Logging)
            return;
        if (!next && m_rx.hasCompleteText())
            next = m_rx.takeFirstLine();
        if (next) {
            const QString sLine = *std::exchange(next, std::nullopt);
            if (!HoldsInitRecord(sLine)) {
                received << sLine;
                continue;
            }
            ParseInitData(sLine, rSessionInfo);
            if (!SendLoudnessSetup())
                failStart(QStringLiteral("Invalid initialization data received from instrument. (") + sLine + u')');
            // The data lines that came with it stay for the receive loop.
            return;
        }
        if (sleeps++ >= polls) {
            failStart(QStringLiteral("No initialization data received from instrument within %1 ms of the start "
                                     "command; received: ")
                          .arg(m_timings.initWait.count())
                      + receivedText(received, m_rx.pendingText()) + u'.');
            return;
        }
        sleepFor(m_timings.initPoll);
    }
}

void TLoggingThread::failStart(const QString &sReason)
{
    if (!transition(Logging, TimedOut))
        return;
    sendLog(LogLevel::Error, sReason);
    emit startFailed(sReason);
    report(ThreadReport::StartFailed);
}

bool TLoggingThread::SendLoudnessSetup()
{
    if (!rSessionInfo.rLoudnessSetup.bValid)
        return false;
    sendDatagram(Datagram::Configuration, Datagram::configurationPayload(rSessionInfo.rLoudnessSetup));
    iPeakCount = 0;
    {
        const std::lock_guard lock(m_lock);
        m_bSessionOpen = true;
    }
    return true;
}

void TLoggingThread::stopInstrumentLogging()
{
    if (isMemoryMapped()) {
        COM.SendCMD(kLogStop, true);
        if (!isHardwareType3())
            COM.SetScreenNo(static_cast<quint32>(iLastScreenNo));
    } else {
        SendTextCommand(kTextStop, false);
        SendTextCommand(kTextStop, false);
    }
}

bool TLoggingThread::SendTextCommand(const QString &sText, bool bWantReply, QString *sReply)
{
    m_rx.clear();
    if (isSerial()) {
        if (!bWantReply) {
            COM.SendCMD(sText);
            return true;
        }
        QString sLine;
        const bool bAnswered = COM.SendCMD(sText, sLine);
        if (sReply)
            *sReply = sLine;
        return bAnswered;
    }

    if (!Telnet->isConnected())
        return false;
    const QString sLine = sText + QStringLiteral("\r");
    if (!callOnUiThread([this, sLine] { Telnet->sendText(sLine); }))
        return false;
    if (!bWantReply)
        return true;
    const int polls = rounds(m_timings.replyWait, m_timings.replyPoll);
    for (int poll = 0; poll < polls && state() != Closing; ++poll) {
        if (m_rx.hasCompleteText()) {
            // What came after the reply (the initialization line after the start
            // command's "OK"), in its chunk or in one of its own, is the next line, not
            // part of the reply.
            const QString sLine = m_rx.takeFirstLine();
            if (sReply)
                *sReply = sLine;
            return true;
        }
        sleepFor(m_timings.replyPoll);
    }
    return false;
}

// Receiving -----------------------------------------------------------------------

void TLoggingThread::receiveLoop(QString &sLastTimeCode, bool &bPauseNotified)
{
    const auto logging = [](int s) { return s == Logging || s == WaitingForStart; };
    while (logging(state())) {
        QElapsedTimer silence;
        silence.start();
        for (;;) {
            const bool bStopping = stopRequested();
            if (!bStopping)
                sendPendingPauseToggles();
            if (m_rx.hasCompleteText())
                break;
            const int current = state();
            if (!logging(current))
                break;
            // Everything received before the stop is handled.
            if (bStopping) {
                transition(current, Ready);
                break;
            }
            if (silence.elapsed() > m_timings.receiveTimeout.count()) {
                if (transition(current, TimedOut))
                    report(ThreadReport::Timeout);
                break;
            }
            waitForWake(m_timings.receivePoll);
        }
        if (m_rx.hasCompleteText())
            handleText(m_rx.takeText(), sLastTimeCode, bPauseNotified);
    }
    closeSession();
    // A toggle that did not reach the instrument before logging stopped is dropped, and
    // so is text that arrived after the last one handled: it belongs to no session now.
    m_iPendingPauseToggles = 0;
    m_rx.clear();
}

bool TLoggingThread::sessionOpen()
{
    const std::lock_guard lock(m_lock);
    return m_bSessionOpen;
}

void TLoggingThread::closeSession()
{
    const std::lock_guard lock(m_lock);
    m_bSessionOpen = false;
    m_bStopRequested = false;
}

bool TLoggingThread::stopRequested()
{
    const std::lock_guard lock(m_lock);
    return m_bStopRequested;
}

void TLoggingThread::sendPendingPauseToggles()
{
    for (int toggles = m_iPendingPauseToggles.exchange(0); toggles > 0; --toggles) {
        if (isSerial())
            COM.CallVectorWhileListening(kVectorPause);
    }
}

void TLoggingThread::handleText(const QString &sRXData, QString &sLastTimeCode, bool &bPauseNotified)
{
    const QList<TLoudnessDataRec> records = ParseLoudnessData(sRXData, iTimeSource);
    for (const TLoudnessDataRec &record : records) {
        // Past the stop timecode, or after a disconnect, no record of the text belongs
        // to the session.
        if (state() == Ready || state() == Closing)
            break;
        if (!record.bValid)
            continue;

        bool bChecked = false;
        // The sample at the start timecode is the programme's first and is stored, so
        // the start check comes before the sample is handled.
        if (state() == WaitingForStart) {
            TTimecodeAction action = TTimecodeAction::None;
            {
                const QMutexLocker lock(&m_timecodeLock);
                if (TCCtrl.Enabled) {
                    action = CheckSampleTimecode(TCCtrl, true, record.sTimeCode);
                    bChecked = true;
                }
            }
            applyTimecodeAction(action);
        }

        if (record.iPeakChannel > 0)
            ++iPeakCount;
        if (record.bPaused) {
            if (!bPauseNotified) {
                report(ThreadReport::Paused);
                bPauseNotified = true;
                m_iShownPause = ThreadReport::Paused;
            }
            sendDatagram(Datagram::Timecode, Datagram::timecodePayload(record.sTimeCode));
        } else if (state() == WaitingForStart) {
            sendDatagram(Datagram::Timecode, Datagram::timecodePayload(record.sTimeCode));
        } else if (record.sTimeCode != sLastTimeCode) {
            if (bPauseNotified) {
                report(state());
                bPauseNotified = false;
                m_iShownPause = 0;
            }
            sLastTimeCode = record.sTimeCode;
            sendSample(record);
        } else {
            sendDatagram(Datagram::Timecode, Datagram::timecodePayload(record.sTimeCode));
            if (!bPauseNotified) {
                report(ThreadReport::WaitingForTC);
                bPauseNotified = true;
                m_iShownPause = ThreadReport::WaitingForTC;
            }
        }

        if (!bChecked) {
            TTimecodeAction action = TTimecodeAction::None;
            {
                const QMutexLocker lock(&m_timecodeLock);
                if (TCCtrl.Enabled)
                    action = CheckSampleTimecode(TCCtrl, state() == WaitingForStart, record.sTimeCode);
            }
            applyTimecodeAction(action);
        }
    }
}

void TLoggingThread::applyTimecodeAction(TTimecodeAction action)
{
    switch (action) {
    case TTimecodeAction::None:
        break;
    case TTimecodeAction::StartLogging:
        if (!transition(WaitingForStart, Logging))
            break;
        report(ThreadReport::Logging);
        // The instrument's logging display comes back; it is logging already.
        if (isMemoryMapped()) {
            if (!usesSequenceA())
                COM.CallVectorWhileListening(kVectorB);
            else if (COM.CallVectorWhileListening(kVectorA1) && COM.CallVectorWhileListening(kVectorA2))
                COM.CallVectorWhileListening(kVectorPause);
        }
        break;
    case TTimecodeAction::StopLogging:
        transition(Logging, Ready);
        break;
    case TTimecodeAction::ReportWaitingForStop:
        report(ThreadReport::WaitingForStopTC);
        break;
    }
}

void TLoggingThread::sendSample(const TLoudnessDataRec &record)
{
    const TLoudnessSetup &setup = rSessionInfo.rLoudnessSetup;
    TLoudnessData data;
    data.sTimeCode = record.sTimeCode;
    data.nMeterPeakLimit = setup.fMeterPeakLevel;
    data.nMeterLowLimit = setup.fGateLevel;
    data.nLoudnessHi = record.nLoudnessHi;
    data.nLoudnessLow = record.nLoudnessLow;
    data.nInstantaneousPeak = record.nInstantaneousPeak;
    data.iMeterTimeInterval = setup.iSlidingWindow;
    data.iPeakChannel = record.iPeakChannel;
    data.nLoudnessIntegrating = record.nIntegrating;
    data.iPeakCount = iPeakCount;
    const QString payload = Datagram::samplePayload(data);
    waitForTheWindow();
    // The window stops hearing the worker when it disconnects; a sample sent after
    // that would be lost, so none is.
    const std::lock_guard lock(m_lock);
    if (iThreadState != Closing && m_sender && m_sender->send(Datagram::Sample, payload))
        ++m_iDatagramsSent;
}

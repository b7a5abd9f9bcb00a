#pragma once

// The logging worker: owns the connection to one instrument while the operator is
// connected. It connects over the serial link or Telnet, identifies the instrument,
// waits in the ready state until it is told to start, starts the instrument's
// logging, turns the data lines into samples, applies timecode control and reports
// everything to the main window as status reports and datagrams. It never touches
// the session database or the user interface.
//
// Threads and lifetime. The object lives on the user-interface thread, where it is
// created; its run executes on a thread of its own, which the event loop starts as
// soon as the creating handler returns. So create it and attach it to the
// TLoggingController in the same handler, and everything it reports is heard. When
// the run ends the object deletes itself (deleteLater on the user-interface thread);
// a QPointer to it sees it go. The destructor reports Closed once more.
//
// - Commands arrive through postCommand() on the user-interface thread and only
//   change shared state (one atomic state number guarded by one mutex, so a waiting
//   worker wakes at once). Reloading the timecode control runs there directly.
// - In the ready state the worker sleeps on a condition variable; the start and
//   disconnect commands wake it. Parking needs nothing more: a parked worker is one
//   asleep in that state, and unpark() only wakes it to look at its state again.
// - The Telnet client and its login dialogue live on the user-interface thread,
//   which delivers their data. The worker runs their calls there (posted, and waits
//   for them without running events itself) and polls their thread-safe flags.
// - The serial link's port lives on the link's own I/O thread; its listener only
//   stores each line in the receive buffer. Every command on the link is issued by
//   the worker thread, the pause toggle included: the command only counts a toggle,
//   which the receive loop sends between two texts with
//   TksMeterCom::CallVectorWhileListening, so no data line is purged or taken for
//   the reply and no two threads issue commands on the link at once.
// - The state transitions the worker makes on its own (connected, waiting for the
//   start timecode, start and stop timecode reached, time-out, link lost) are made
//   only from the state they leave, so a stop or disconnect command that arrives at
//   the same moment is never overwritten.
// - A lost Telnet link is final: no start or stop command revives the connection.
//   Lost before a session began (ready, or starting), it is reported as LinkLost, so
//   the operator learns why nothing is logged.
// - Once the disconnect command is in, no further sample datagram leaves the
//   worker; every one sent before is already waiting at the window's socket.
// - Once it is closing (a disconnect, the window going), the serial link writes no
//   more and gives up every wait at once, so a stalled reply never holds a worker
//   the operator has left; only the short goodbye (the instrument's logging
//   stopped, command mode left) still goes out and is waited for.
// - Datagrams are paced by the window's acknowledgements (datagramHandled): only a
//   few go unanswered, so the window's socket never overflows, and a window that
//   keeps up never holds the worker back.
// - The stop command ends a running session once everything received before it has
//   been handled: from the stop on the receive buffer takes nothing new, and the
//   receive loop handles what it holds before it goes back to the ready state.
//
// The settings passed in must outlive the worker: the timecode control is copied
// from them at every logging start.

#include "capture/LoggingWorkerInterface.h"
#include "capture/ThreadTimecodeControl.h"
#include "core/LogLevel.h"
#include "instrument/InstrumentMemory.h"
#include "instrument/LoudnessDataParser.h"
#include "instrument/ReceiveBuffer.h"
#include "instrument/TelnetLogin.h"
#include "instrument/ksMeterCOM.h"
#include "settings/SharedRecords.h"
#include "settings/TimecodeControl.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class DatagramSender;
class NetworkLogin;
class QThread;
class TelnetClient;
struct TSettings;

// The worker's waits. The defaults are those of the product; only tests shorten them.
struct TLoggingThreadTimings
{
    // No text for this long while logging ends the session with a time-out.
    std::chrono::milliseconds receiveTimeout{30000};
    // The receive loop looks for a complete text at least this often.
    std::chrono::milliseconds receivePoll{100};
    // The network login waits this long for the banner, looking this often.
    std::chrono::milliseconds loginWait{10000};
    std::chrono::milliseconds loginPoll{500};
    // After the banner, the time a refusing instrument has to close the link.
    std::chrono::milliseconds loginRefusalWait{kLoginRefusalWait};
    // A text-command instrument has this long to send its initialization line.
    std::chrono::milliseconds initWait{10000};
    std::chrono::milliseconds initPoll{250};
    // After each of the three stop commands before a text-command start, and after all.
    std::chrono::milliseconds stopCommandPause{250};
    std::chrono::milliseconds startCommandPause{500};
    // A network command's reply line.
    std::chrono::milliseconds replyWait{1200};
    std::chrono::milliseconds replyPoll{10};
    // The serial port is still held by the worker of the previous connection.
    std::chrono::milliseconds portWait{10000};
    // The serial link's own waits.
    TksMeterComTimings serial;
};

class TLoggingThread : public ILoggingWorker
{
    Q_OBJECT

public:
    // Copies from the window: the active instrument, the time source, the clock
    // option and the session record. udpPort is the window's message socket.
    TLoggingThread(int iThreadNumber, const TSettings &settings, quint16 iUDPPort, const TSessionInfo &rSessionInfo,
                   const TLoggingThreadTimings &timings = {}, QObject *parent = nullptr);
    ~TLoggingThread() override;

    void postCommand(ThreadCommand::Code command) override;
    void park() override;
    void unpark() override;
    void datagramHandled() override;

private:
    enum State : int {
        Created = 0,
        Connecting = 4, // also: link lost
        Ready = 5,
        Logging = 8,
        Closing = 9,
        TimedOut = 10, // also: no or bad initialization data
        WaitingForStart = 22,
    };
    // How a network login ended; Left when the operator left the connection meanwhile.
    enum class Login { Ok, Refused, NoResponse, Left };

    // The state machine and the commands (LoggingThread.cpp).
    void run();
    void runPass(QString &sLastTimeCode, bool &bPauseNotified);
    void connectInstrument();
    int state() const { return iThreadState.load(); }
    void setState(int value);
    bool transition(int from, int to);
    // Sleeps until a command, an arriving text or the timeout, whichever is first.
    void waitForWake(std::chrono::milliseconds timeout);
    void wake();
    // The Telnet link dropped (user-interface thread): the connection is lost for good.
    void loseLink();
    // Sleeps for the duration, or until the worker is closing.
    void pauseUnlessClosing(std::chrono::milliseconds duration);
    bool timecodeControlAutostart();

    // The serial link (LoggingThreadSerial.cpp).
    bool connectSerialInstrument();
    bool connectSerial();
    // The port's goodbye and its release to the next connection, at the end of the run.
    void leaveSerialLink();
    bool isSerial() const;
    // Model classes of the instrument on the serial link.
    bool isMemoryMapped() const;
    bool isHardwareType3Or4() const;
    bool isHardwareType3() const;
    bool usesSequenceA() const;

    // The network link and its login (LoggingThreadNetwork.cpp).
    bool connectNetworkInstrument();
    bool connectNetwork();
    // Connects and waits for the login; what the instrument answered, once the window's
    // thread has delivered it.
    Login logIn();
    Login judgeLogin();
    bool connectFailed();
    bool sendTelnetCommand(const QString &sText, bool bWantReply, QString *sReply);
    // Runs work on the user-interface thread and waits for it; false (work not run)
    // when the worker is being destroyed meanwhile.
    bool callOnUiThread(const std::function<void()> &work);
    void disconnectTelnet();

    // Starting and stopping the instrument's logging (LoggingThreadSequences.cpp).
    void startLogging();
    void startMemoryMapped();
    void startTextCommand();
    // Waits for the initialization line after the start command's reply sReply.
    void awaitInitLine(const QString &sReply);
    // The text-command start failed after the instrument was told to start: logs why,
    // tells the window why, reports it and ends the connection (unless a command
    // changed the state first).
    void failStart(const QString &sReason);
    bool SendLoudnessSetup();
    void stopInstrumentLogging();
    // Sends the command; with bWantReply waits for the first line after it, which
    // sReply receives. False when the link is gone or no line came in time.
    bool SendTextCommand(const QString &sText, bool bWantReply, QString *sReply = nullptr);

    // Receiving (LoggingThreadReceive.cpp).
    void receiveLoop(QString &sLastTimeCode, bool &bPauseNotified);
    // A session is open from its configuration datagram to the end of the receive loop.
    bool sessionOpen();
    void closeSession();
    bool stopRequested();
    void handleText(const QString &sRXData, QString &sLastTimeCode, bool &bPauseNotified);
    // What the record's timecode asks of the session: none while the timecode control
    // is off.
    std::optional<TTimecodeAction> timecodeActionAt(const QString &sTimeCode, bool bWaitingForStart);
    // The record to the window: a sample, or only its timecode while paused, waiting
    // for the start or standing still.
    void passRecord(const TLoudnessDataRec &record, QString &sLastTimeCode, bool &bPauseNotified);
    void applyTimecodeAction(TTimecodeAction action);
    void sendPendingPauseToggles();
    void sendSample(const TLoudnessDataRec &record);

    // Reports, datagrams and their pace toward the window (LoggingThreadWindowFlow.cpp).
    void report(int code);
    void sendDatagram(quint8 code, const QString &payload);
    void sendLog(LogLevel level, const QString &text);
    // Waits while the window is too many datagrams behind (not while closing).
    void waitForTheWindow();

    const int iThreadNumber;
    const TSettings &m_settings;
    const quint16 iUDPPort;
    const TLoggingThreadTimings m_timings;
    TSessionInfo rSessionInfo;
    const TInstrumentInfo rActiveNetworkCFG;
    const int iTimeSource;

    std::atomic<int> iThreadState{Created};
    std::mutex m_lock; // guards state changes, the wake flag and sample sends
    std::condition_variable m_wakeCondition;
    bool m_bWake = false;
    // The Telnet link dropped while the connection was in use; nothing revives it.
    // Written under m_lock, so a waiting worker sees it.
    std::atomic<bool> m_bLinkLost{false};
    // Datagrams sent and those the window has acknowledged, under m_lock.
    qint64 m_iDatagramsSent = 0;
    qint64 m_iDatagramsHandled = 0;
    // A session is open, and the operator's stop asks the receive loop to end it once
    // it has handled what was received before the stop; under m_lock.
    bool m_bSessionOpen = false;
    bool m_bStopRequested = false;
    std::atomic<int> m_iPendingPauseToggles{0};
    // The pause the window was last told of (report Paused or WaitingForTC), 0 once
    // logging was reported again.
    std::atomic<int> m_iShownPause{0};
    std::atomic<bool> m_bAbandoned{false};

    QMutex m_timecodeLock; // TCCtrl is reloaded on the user-interface thread
    TThreadTimecodeControl TCCtrl;

    TReceiveBuffer m_rx;
    TksMeterCom COM;
    TInstrumentMemory InstrumentMemory{&COM};
    TelnetClient *Telnet;  // child, user-interface thread
    NetworkLogin *m_login; // child, user-interface thread
    QMutex m_failureLock;
    QString m_sConnectFailure; // why the Telnet connection could not be made
    bool m_bConnectFailed = false;

    DatagramSender *m_sender = nullptr; // lives in run()
    QString sInstrumentName;
    int iSerialNumber = 0;
    int iPeakCount = 0;
    qint32 iLastScreenNo = 0;
    bool m_bPortClaimed = false; // worker thread
    // The worker is stopping the instrument's logging or leaving command mode: the
    // link's commands go out and are waited for even when closing. Worker thread.
    bool m_bTakingLeave = false;

    std::unique_ptr<QThread> m_thread;
};

#pragma once

// The main window's side of the channels to the logging worker, without widgets.
//
// It reacts to every status report and every datagram of the worker: it keeps the
// connection state, the live values, the identity of the connected instrument and the
// session being logged, and it is the only place where sessions and samples reach the
// session database (a session row when the worker's configuration arrives, one row per
// stored sample, the session update when logging stops). Those writes are handed to
// its TSessionWriter, which stores them in order on a thread of its own, so a locked
// or failing file never holds up the window. It sends the window's commands to the
// worker, parks and unparks it, and acknowledges every datagram of the worker it has
// handled, by which the worker paces itself.
//
// Whatever the user interface must do in answer (refresh a grid, show a message, make
// the timecode blink) is announced by a signal; the widgets only connect to them and
// keep no connection state of their own.
//
// Ownership: the main window owns the settings, the current store (the controller
// takes its location at each session start, and uses its connection only to finish
// interrupted sessions) and the log and passes them in. The controller reads the
// settings (the active instrument, iLNG for the language of its texts) and changes
// only the live state kept in them, through the LiveLoggingState it is given, so the
// settings stay the one record of it. It owns the message socket. It never owns the
// worker.
//
// The log's own signal ApplicationLog::lineAdded announces every line written here.
//
// Everything here runs on the user-interface thread; the worker's reports reach it as
// queued signals and its datagrams through the message socket.

#include "capture/Datagram.h"
#include "capture/LiveLoggingState.h"
#include "capture/MessageSocket.h"
#include "capture/SessionWriter.h"
#include "capture/ThreadMessages.h"
#include "core/LogLevel.h"
#include "settings/SharedRecords.h"
#include "text/CatalogueRows.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class ApplicationLog;
class CurrentStore;
class ILoggingWorker;
struct FinishedSession;
struct RecoveryFileMerge;
struct TSettings;

class TLoggingController : public QObject
{
    Q_OBJECT

public:
    // The picture the status image shows.
    enum class StatusPicture { Play, Pause, Stop };
    Q_ENUM(StatusPicture)

    // The kind of message box a message request asks for; each has an OK button.
    enum class MessageKind { Information, Warning, Error };
    Q_ENUM(MessageKind)

    // Called when the worker reports that logging stopped, before the session row is
    // updated: the live view compares the session information the operator may have
    // edited while logging with the record, asks whether to keep the edits and writes
    // them into the record it is given. It runs synchronously (it may show a modal
    // question), so the update stores what it decided.
    using SessionEndCheck = std::function<void(TSessionInfo &session)>;

    TLoggingController(const TSettings &settings, LiveLoggingState live, CurrentStore &current, ApplicationLog &log,
                       QObject *parent = nullptr);
    ~TLoggingController() override;

    // Binds the message socket on the first free port from 50001 and logs the port, or
    // logs the failure and asks for the error message (MessageSocketNotBound). Done once at
    // start-up; without a socket no datagram arrives, and the program runs on.
    bool bindMessageSocket();
    // The port the worker must send to; 0 when the socket is not bound.
    quint16 udpPort() const;
    void closeMessageSocket();

    // Makes this the current worker, as the Connect button creates it. Its reports are
    // handled from now on, and its datagram sender is heard once it announces it.
    void attachWorker(ILoggingWorker *worker);
    bool hasWorker() const;

    // Commands. Without a current worker they go nowhere.
    // Start logging: the record stops referring to the previous session (report id
    // and timecodes are cleared, the five operator texts stay), then the worker is
    // unparked and told to start. The new session gets its id with the configuration.
    void startLogging();
    // Stop logging; blinking stops at once.
    void stopLogging();
    void togglePause();
    void reloadTimecodeControl();
    // Disconnect: unparks the worker, tells it to disconnect and forgets it without
    // waiting; its datagrams are no longer heard, its last reports (7 and 9) still
    // are. The last session is updated with the record as it is, and the window goes
    // back to GUI state 2. Also used when the main window closes.
    void disconnectWorker();

    // The reaction to one status report of the current worker (ThreadReport codes);
    // unknown codes are ignored. A session is ended only by the worker that opened it.
    void handleStatusReport(int code);
    // The reaction to one datagram the message socket accepted.
    void handleDatagram(const Datagram::Message &message);

    void setSessionEndCheck(SessionEndCheck check);
    // Sessions started from now on are stored on this server, through the writer's spool,
    // whatever the current store is: a logger logs there even when the server does not
    // answer at its start. None: they go to the current store again.
    void storeOnServer(const std::optional<TDatabaseServer> &server);
    // Where the spools of servers lie (by default the per-user data folder); set before
    // the first session for a server.
    void setSpoolFolder(const QString &sFolder);
    // How long the server may leave a write unanswered before its rows wait in the spool
    // (TSessionWriter::setStatementLimit); tests shorten it.
    void setStatementLimit(std::chrono::milliseconds limit);

    // Each time a store is opened: what recovery files hold of its sessions is merged
    // into it (SessionStore::MergeRecoveryFiles), then the sessions in it whose end was
    // never stored (the program was killed while logging them), all but the one being
    // logged, get their start and end timecodes from their stored samples, and the log
    // names each one merged or finished (SessionStore::FinishInterruptedSessions). A
    // failure is logged; the next opening tries again.
    void finishInterruptedSessions();
    // Logs what merging the recovery files elsewhere came to: each file, and why the
    // merge failed (empty when it did not).
    void noteMergedRecovery(const QList<RecoveryFileMerge> &merged, const QString &sFailure);
    // Logs what finishing them elsewhere came to: the sessions finished, and why it
    // failed (empty when it did not).
    void noteFinishedSessions(const QList<FinishedSession> &finished, const QString &sFailure);

    // Waits until every session row and sample handed to the writer is stored (or kept
    // in memory after a failure for good); false when the file stayed locked that long,
    // or a server's rows wait in its spool because the server does not take them.
    bool waitUntilWritten(std::chrono::milliseconds timeout);
    // At the end of the program: the writer gets up to `wait` to store what it holds,
    // the rest goes to a recovery file (or, bound for a server, stays in its spool for
    // the next start), and what came of it is announced (messages, log) before this
    // returns. The samples a disconnected worker sent before it went are stored first,
    // and the session's end after them.
    void finishStorage(std::chrono::milliseconds wait = TSessionWriter::kFinishWait);

    // Whether the instrument can pause a session, so the Start button offers
    // "Pause Logging" while logging.
    static bool IsPauseAvailable(const TUDPInstrumentInfo &info);

    // The session being logged, or the last one. The live view edits the five
    // operator texts through it before it starts logging.
    TSessionInfo &rSessionInfo() { return m_rSessionInfo; }
    const TSessionInfo &rSessionInfo() const { return m_rSessionInfo; }
    const TLoudnessData &rLoudnessData() const { return m_rLoudnessData; }
    const TUDPInstrumentInfo &rInstrumentInfo() const { return m_rInstrumentInfo; }
    // Report id of the session being logged; empty when none is.
    const QString &sCurrentSession() const { return m_sCurrentSession; }
    bool bLoggingInProgress() const { return m_bLoggingInProgress; }
    // What the timecode label shows.
    const QString &timeCodeText() const { return m_sTimeCodeText; }
    // A sample with this timecode is stored: one row per second of timecode.
    static bool StoresSampleAt(const QString &sTimeCode);

signals:
    // The instrument information grid must be filled again from the settings'
    // rActiveNetworkCFG (its state, name and serial number may have changed).
    void instrumentGridRefreshRequested();
    // Show the wait indicator with this text without blocking, or change its text.
    void waitIndicatorRequested(const QString &text);
    void waitIndicatorCloseRequested();
    void statusPictureRequested(TLoggingController::StatusPicture picture);
    // on: the blink timer runs. Off: the timer stops and the timecode label and the
    // status picture are left visible.
    void blinkingRequested(bool on);
    // The timecode label's text; the label shows nothing else.
    void timeCodeTextChanged(const QString &text);
    void timeCodeLabelShowRequested();
    // The Start button's caption while a session runs: the catalogue row of "Pause
    // Logging" or "Resume Logging", which the window shows in the operator's language.
    void startButtonCaptionRequested(Catalogue::Row row);
    // The window's controls must be set for this GUI state (TMainGuiState).
    void guiStateRequested(int state);
    // A message box; the text comes from the message catalogue, formatted, in the
    // operator's language.
    void messageRequested(TLoggingController::MessageKind kind, const QString &text);
    // A sample arrived: the live grid and chart show these values.
    void liveValuesUpdated(const TLoudnessData &data);
    // A session began and its row is stored: the live view shows its configuration,
    // clears the chart and shows its grids and the timecode label.
    void sessionStarted(const TSessionInfo &session);
    // Logging is over: the worker reported that it stopped (the session is stored as
    // ended by then) or that its connection closed. bLoggingInProgress() is false.
    void loggingEnded();
    // A sample's row was stored in the session database.
    void sampleStored(const QString &sReportID, const QString &sTimeCode);
    // A session's row is in the database file, at the session's start or its end.
    void sessionStored(const QString &sReportID);
    // A session's start or end waits in a server's local spool (TSessionWriter).
    void sessionSpooled(const QString &sReportID);
    // The end of a session the operator stopped is stored.
    void sessionEndStored(const TSessionInfo &session);
    // At the end (finishStorage): rows the server did not take wait in its spool for the
    // next logger of that server (TSessionWriter::leftInSpool).
    void leftInSpool(const QString &sServer, const QString &sSpoolFile, qint64 iWrites);
    // Writes wait for another program's lock on the database file (the status bar
    // says so), or go on again.
    void databaseBusyChanged(bool bBusy, const QString &sText);
    // The database server does not take the session's rows, which wait in the local
    // spool (the status bar says so with sText), or it takes them again (sText empty).
    void serverUnreachableChanged(bool bUnreachable, const QString &sText);
    // The database server refused rows for good; sText, for the status bar, says which
    // session file keeps them and why.
    void serverRefusedRows(const QString &sText);
    // The rows the file did not take, iSamples samples among them, are in the recovery
    // file sFile (the message and the log say so too).
    void recoveryWritten(const QString &sFile, int iSamples);

private:
    void onWorkerReport(quint64 generation, int code);
    void handlePendingReports();
    void acceptSender(quint64 generation, const QHostAddress &address, quint16 port);
    void sendCommand(ThreadCommand::Code command);
    void forgetWorker();

    // The reaction to a report (LoggingControllerReports.cpp): its log line, the change
    // of state below, then the operator's message.
    void reactToReport(quint64 generation, int code);
    void changeStateOn(int code);
    void onConnecting();
    void onConnected();
    void onReady();
    void onLoggingStarted();
    void onLogging();
    void onClosed();
    void onWaitingForStartTC();
    void onPaused();
    void setLoggingStatus(int status);
    void pauseAt(int status);

    void startSession(const QString &payload);
    void storeSample(const QString &payload);
    void endSession();
    // False when there was nothing to store.
    bool updateSession();
    void stopBlinking();
    void showTimeCode(const QString &text);
    void requestMessage(MessageKind kind, int entry, const QStringList &args = {});
    void log(LogLevel level, const QString &message);

    // What the writer tells, to the log, the operator and the window
    // (LoggingControllerStorage.cpp).
    void connectWriter();
    void tellSessionEndStored(const QString &sReportID);
    void tellLeftInSpool(const QString &sServer, const QString &sSpoolFile, qint64 iWrites);
    void tellDatabaseBusy(bool bBusy);
    void tellLoggingLocally(const QString &sServer, bool bLocally, const QString &sError);
    void tellWriteRefused(const QString &sServer, const QString &sError, const QString &sRecoveryFile);
    void tellLeftSpoolForwarding(const QString &sServer, const QString &sSpoolFile, qint64 iWrites,
                                 const QString &sError);
    void tellLeftSpoolForwarded(const QString &sServer, const QString &sSpoolFile);
    void tellWriteFailed(const QString &sFileName, const QString &sError, const QString &sRecoveryFile);
    void tellRecoveryWritten(const QString &sFile, int iSamples);
    void tellRecoveryFailed(const QString &sError);

    const TSettings &m_settings;
    LiveLoggingState m_live;
    CurrentStore &m_current;
    ApplicationLog &m_log;
    MessageSocket m_socket;

    QPointer<ILoggingWorker> m_worker;
    // Tells the reports and the sender of the current worker from those of one that
    // was disconnected and still finishes.
    quint64 m_workerGeneration = 0;
    // The generation whose sender may be registered; guarded, as the worker announces
    // its sender from its own thread. 0 while no worker is attached.
    QMutex m_senderLock;
    quint64 m_senderGeneration = 0;
    // A disconnected worker's sender is heard until the datagrams it sent before the
    // command have been handled.
    bool m_bForgetSenderWhenDrained = false;
    // The session's end waits for those datagrams: a sample stored after the end would
    // lie outside the session's timecodes and its seal.
    bool m_bEndWhenDrained = false;
    // Reports wait here while datagrams sent before them wait at the socket.
    struct PendingReport
    {
        quint64 generation;
        int code;
    };
    QList<PendingReport> m_pendingReports;
    // The worker generation of the report being handled, and the one whose
    // configuration opened the session in m_rSessionInfo (0: none).
    quint64 m_iReportGeneration = 0;
    quint64 m_iSessionGeneration = 0;
    bool m_bHandlingReports = false;
    // Why the current worker's last start failed, as it said; told with StartFailed.
    QString m_sStartFailure;

    SessionEndCheck m_sessionEndCheck;

    TSessionWriter m_writer;
    // Where the session being logged, or the last one, is stored.
    StoreLocation m_sessionLocation;
    std::optional<TDatabaseServer> m_server;

    TSessionInfo m_rSessionInfo;
    // The header the session's end last handed to the writer. The end repeated after a
    // Disconnect hands over only what changed since: the same header again would put
    // back the texts the operator may have edited in the browser meanwhile.
    TSessionInfo m_rEndedSessionInfo;
    TLoudnessData m_rLoudnessData;
    TUDPInstrumentInfo m_rInstrumentInfo;
    QString m_sCurrentSession;
    bool m_bLoggingInProgress = false;
    // The session whose stored end is yet to be told of; no report id when none is.
    TSessionInfo m_rAwaitedEnd;
    QString m_sTimeCodeText = QStringLiteral("00:00:00:00");
};

// The logging controller's side of storage: what its session writer tells (stored
// rows, a busy file, a server away or refusing, spools and recovery files) turned into
// log lines, operator messages and signals, the writer's setup, the end of storage, and
// the sessions an earlier run left unfinished.

#include "capture/LoggingController.h"

#include "access/CurrentStore.h"
#include "capture/StorageTexts.h"
#include "core/ApplicationLog.h"
#include "settings/SettingsFile.h"
#include "store/RecoveryMerge.h"

#include <QCoreApplication>

#include <utility>

// Every writer signal reaches this object as a queued call on the user-interface thread, since the
// writer stores on a thread of its own; finishStorage depends on that when it delivers the last
// ones by hand.
void TLoggingController::connectWriter()
{
    using W = TSessionWriter;
    connect(&m_writer, &W::sampleStored, this, &TLoggingController::sampleStored);
    connect(&m_writer, &W::sessionStored, this, &TLoggingController::sessionStored);
    connect(&m_writer, &W::sessionSpooled, this, &TLoggingController::sessionSpooled);
    // sessionStored is connected a second time here: Qt calls the slots of one signal in the order
    // they were connected, so the window hears sessionStored before sessionEndStored for the same
    // report id.
    connect(&m_writer, &W::sessionStored, this, &TLoggingController::tellSessionEndStored);
    connect(&m_writer, &W::leftInSpool, this, &TLoggingController::tellLeftInSpool);
    connect(&m_writer, &W::busyChanged, this, &TLoggingController::tellDatabaseBusy);
    connect(&m_writer, &W::loggingLocally, this, &TLoggingController::tellLoggingLocally);
    connect(&m_writer, &W::writeRefused, this, &TLoggingController::tellWriteRefused);
    connect(&m_writer, &W::leftSpoolForwarding, this, &TLoggingController::tellLeftSpoolForwarding);
    connect(&m_writer, &W::leftSpoolForwarded, this, &TLoggingController::tellLeftSpoolForwarded);
    connect(&m_writer, &W::writeFailed, this, &TLoggingController::tellWriteFailed);
    connect(&m_writer, &W::recoveryWritten, this, &TLoggingController::tellRecoveryWritten);
    connect(&m_writer, &W::recoveryFailed, this, &TLoggingController::tellRecoveryFailed);
}

// sessionStored fires at a session's start as well as at its end, so only the report id awaited in
// m_rAwaitedEnd is told as an end.
void TLoggingController::tellSessionEndStored(const QString &sReportID)
{
    // The empty check keeps an empty incoming id from matching when no end is awaited;
    // std::exchange clears the awaited end, so a second store of the same id, such as the end
    // repeated after a Disconnect, is told only once.
    if (!m_rAwaitedEnd.sReportID.isEmpty() && sReportID == m_rAwaitedEnd.sReportID)
        emit sessionEndStored(std::exchange(m_rAwaitedEnd, TSessionInfo()));
}

void TLoggingController::tellLeftInSpool(const QString &sServer, const QString &sSpoolFile, qint64 iWrites)
{
    // Rows that never reached the server must not pass unseen: the window
    // closes, and only the next start that writes there sends them.
    log(LogLevel::Warning, (iWrites < 0 ? QStringLiteral("The rows") : QStringLiteral("%1 rows").arg(iWrites))
                               + QStringLiteral(" bound for the server ") + sServer
                               + QStringLiteral(" did not reach it and are left in the spool ") + sSpoolFile
                               + QStringLiteral("; the next start that writes to that server forwards them."));
    // The message box, the log line and the signal all name the same server and spool file, so the
    // operator sees where the rows wait before the window closes.
    emit messageRequested(MessageKind::Warning,
                          StorageTexts::LeftInSpool(m_settings.iLNG, sServer, sSpoolFile, iWrites));
    emit leftInSpool(sServer, sSpoolFile, iWrites);
}

void TLoggingController::tellDatabaseBusy(bool bBusy)
{
    log(bBusy ? LogLevel::Warning : LogLevel::Info,
        bBusy ? QStringLiteral("Database busy: writes wait for another program's lock.")
              : QStringLiteral("Database free again: the waiting writes are stored."));
    // An empty text when the file is free again lets the status bar drop its busy notice.
    emit databaseBusyChanged(bBusy, bBusy ? StorageTexts::DatabaseBusy(m_settings.iLNG) : QString());
}

void TLoggingController::tellLoggingLocally(const QString &sServer, bool bLocally, const QString &sError)
{
    log(bLocally ? LogLevel::Warning : LogLevel::Info,
        bLocally ? QStringLiteral("The server ") + sServer + QStringLiteral(" does not take the rows (") + sError
                       + QStringLiteral("): logging into the local spool.")
                 : QStringLiteral("The server ") + sServer
                       + QStringLiteral(" takes the rows again: the local spool is forwarded."));
    // As with the busy file, the status text is empty when the server takes rows again, so the
    // window clears it.
    emit serverUnreachableChanged(bLocally, bLocally ? StorageTexts::ServerUnreachable(m_settings.iLNG) : QString());
}

// Logged as an error but shown only in the status bar through serverRefusedRows; no message box is
// asked for.
void TLoggingController::tellWriteRefused(const QString &sServer, const QString &sError, const QString &sRecoveryFile)
{
    log(LogLevel::Error, QStringLiteral("The server ") + sServer + QStringLiteral(" refused a row for good (") + sError
                             + QStringLiteral("): it is kept in the session file ") + sRecoveryFile
                             + QStringLiteral(", and the rows behind it go on."));
    emit serverRefusedRows(StorageTexts::ServerRefused(m_settings.iLNG, sRecoveryFile, sError));
}

void TLoggingController::tellLeftSpoolForwarding(const QString &sServer, const QString &sSpoolFile, qint64 iWrites,
                                                 const QString &sError)
{
    // A negative count marks a spool that could not be opened: that case is an error and also asks
    // for a message box, while a readable spool is only logged with its row count.
    log(iWrites < 0 ? LogLevel::Error : LogLevel::Info,
        iWrites < 0
            ? QStringLiteral("The spool ") + sSpoolFile + QStringLiteral(" of the server ") + sServer
                  + QStringLiteral(", left by another logger, cannot be opened (") + sError
                  + QStringLiteral("): what it holds stays there.")
            : QStringLiteral("The spool ") + sSpoolFile + QStringLiteral(" of the server ") + sServer
                  + QStringLiteral(", left by another logger, holds %1 rows: they are forwarded.").arg(iWrites));
    if (iWrites < 0)
        emit messageRequested(MessageKind::Warning,
                              StorageTexts::LeftSpoolUnreadable(m_settings.iLNG, sSpoolFile, sError));
}

void TLoggingController::tellLeftSpoolForwarded(const QString &sServer, const QString &sSpoolFile)
{
    log(LogLevel::Info, QStringLiteral("The spool ") + sSpoolFile
                            + QStringLiteral(" left by another logger is forwarded to ") + sServer
                            + QStringLiteral("."));
}

// The recovery file part is left out of the log line when sRecoveryFile is empty, so the line then
// ends after "into memory".
void TLoggingController::tellWriteFailed(const QString &sFileName, const QString &sError, const QString &sRecoveryFile)
{
    log(LogLevel::Error, QStringLiteral("Could not store in ") + sFileName + QStringLiteral(": ") + sError
                             + QStringLiteral(" Logging continues into memory")
                             + (sRecoveryFile.isEmpty() ? QString() : QStringLiteral(", bound for ") + sRecoveryFile)
                             + QStringLiteral("."));
    emit messageRequested(MessageKind::Error,
                          StorageTexts::WriteFailed(m_settings.iLNG, sFileName, sError, sRecoveryFile));
}

// Told three ways: the log, a message box, and recoveryWritten for the window.
void TLoggingController::tellRecoveryWritten(const QString &sFile, int iSamples)
{
    log(LogLevel::Warning,
        QStringLiteral("Unstored session data (%1 samples) written to ").arg(iSamples) + sFile + QStringLiteral("."));
    emit messageRequested(MessageKind::Warning, StorageTexts::RecoveryWritten(m_settings.iLNG, sFile, iSamples));
    emit recoveryWritten(sFile, iSamples);
}

void TLoggingController::tellRecoveryFailed(const QString &sError)
{
    log(LogLevel::Error, QStringLiteral("Could not write the unstored session data to a recovery file: ") + sError);
    emit messageRequested(MessageKind::Error, StorageTexts::RecoveryFailed(m_settings.iLNG, sError));
}

bool TLoggingController::waitUntilWritten(std::chrono::milliseconds timeout)
{
    return m_writer.waitUntilWritten(timeout);
}

// The order matters: pending datagrams first, so their samples are handed over before the end;
// then the end a Disconnect postponed; then a session still open; only then is the writer
// finished.
void TLoggingController::finishStorage(std::chrono::milliseconds wait)
{
    // No event loop reads the socket any more: what a disconnected worker sent before it
    // went is handled here, its session's end after it.
    if (m_socket.hasPendingDatagrams())
        m_socket.handlePendingDatagrams();
    // std::exchange clears the flag, so the postponed end is handed to the writer at most once
    // here.
    if (std::exchange(m_bEndWhenDrained, false))
        updateSession();
    // A session still open is stored as far as it got.
    if (!m_sCurrentSession.isEmpty())
        updateSession();
    // After this call the writer may still have posted signals that no event loop will run, so
    // they are delivered on the next line.
    m_writer.finish(wait);
    // The writer's last words are queued to this object; they are heard now, while
    // the window can still show them.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TLoggingController::storeOnServer(const std::optional<TDatabaseServer> &server)
{
    // Only kept here; the server is not contacted and nothing is written until a session starts.
    m_server = server;
}

void TLoggingController::setStatementLimit(std::chrono::milliseconds limit)
{
    m_writer.setStatementLimit(limit);
}

void TLoggingController::setSpoolFolder(const QString &sFolder)
{
    m_writer.setSpoolFolder(sFolder);
}

// m_sCurrentSession is handed to both store calls so that the session being logged is neither
// merged over nor finished; when nothing is logged it is empty.
void TLoggingController::finishInterruptedSessions()
{
    SessionStore &store = m_current.store();
    QList<RecoveryFileMerge> merged;
    const bool bMerged = store.MergeRecoveryFiles(m_sCurrentSession, merged);
    // The store's last error is read only when the merge failed, so a successful merge passes an
    // empty failure.
    noteMergedRecovery(merged, bMerged ? QString() : store.lastError());
    // When merging does not allow finishing, the interrupted sessions wait for the next opening;
    // noteMergedRecovery applies the same test to log that postponement.
    if (!RecoveryMerge::finishingMayFollow(bMerged, merged))
        return;
    QList<FinishedSession> finished;
    const bool bDone = store.FinishInterruptedSessions(m_sCurrentSession, finished);
    noteFinishedSessions(finished, bDone ? QString() : store.lastError());
}

void TLoggingController::noteMergedRecovery(const QList<RecoveryFileMerge> &merged, const QString &sFailure)
{
    const QString sDatabase = m_current.location().displayName();
    // Each merged recovery file gives its own log lines, naming the database by its display name.
    for (const RecoveryFileMerge &file : merged) {
        for (const QString &sLine : RecoveryMerge::logLines(file, sDatabase))
            m_log.AddLog(-1, LogLevel::Warning, sLine);
    }
    if (!sFailure.isEmpty()) {
        m_log.AddLog(-1, LogLevel::Warning,
                     QStringLiteral("Could not merge the recovery files of ") + sDatabase + QStringLiteral(": ")
                         + sFailure + QStringLiteral("; the next opening tries again."));
    }
    // The failure is taken as empty meaning success, matching the merge result used in
    // finishInterruptedSessions.
    if (!RecoveryMerge::finishingMayFollow(sFailure.isEmpty(), merged))
        m_log.AddLog(-1, LogLevel::Warning, RecoveryMerge::finishingPostponedText(sDatabase));
}

void TLoggingController::noteFinishedSessions(const QList<FinishedSession> &finished, const QString &sFailure)
{
    for (const FinishedSession &session : finished) {
        // One warning per finished session, e.g. report 42 titled "News" with samples from
        // 10:00:00:00 to 10:29:59:00 logs Session 42 "News" had no end stored; finished from its
        // samples: 10:00:00:00 to 10:29:59:00.
        m_log.AddLog(-1, LogLevel::Warning,
                     QStringLiteral("Session %1 \"%2\" had no end stored; finished from its samples: %3 to %4.")
                         .arg(session.sReportID, session.sTitle, session.sTimeCodeStart, session.sTimeCodeEnd));
    }
    // Sessions finished before a failure are still logged above; the failure line follows them.
    if (!sFailure.isEmpty()) {
        m_log.AddLog(-1, LogLevel::Warning,
                     QStringLiteral("Could not finish the interrupted sessions of ")
                         + m_current.location().displayName() + QStringLiteral(": ") + sFailure);
    }
}

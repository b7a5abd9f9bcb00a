#include "capture/LoggingController.h"

#include "access/CurrentStore.h"
#include "capture/LoggingWorkerInterface.h"
#include "capture/StorageTexts.h"
#include "core/ApplicationLog.h"
#include "settings/InstrumentDescription.h"
#include "settings/MainGuiState.h"
#include "settings/SettingsFile.h"
#include "store/RecoveryMerge.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

#include <QCoreApplication>

#include <QMutexLocker>
#include <QUuid>

#include <utility>

namespace {

// Reports are logged as the worker's own lines; there is only ever worker 0.
constexpr int kWorkerNumber = 0;

QString newReportId()
{
    const QUuid id = QUuid::createUuid();
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

TLoggingController::TLoggingController(TSettings &settings, CurrentStore &current, ApplicationLog &log, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_current(current)
    , m_log(log)
{
    connect(&m_socket, &MessageSocket::datagramReceived, this, [this](const Datagram::Message &message) {
        handleDatagram(message);
        if (m_worker)
            m_worker->datagramHandled();
    });
    connect(&m_socket, &MessageSocket::drained, this, [this] {
        if (std::exchange(m_bForgetSenderWhenDrained, false))
            m_socket.clearAcceptedSender();
        if (std::exchange(m_bEndWhenDrained, false))
            updateSession();
        handlePendingReports();
    });
    connectWriter();
}

TLoggingController::~TLoggingController() = default;

void TLoggingController::connectWriter()
{
    connect(&m_writer, &TSessionWriter::sampleStored, this, &TLoggingController::sampleStored);
    connect(&m_writer, &TSessionWriter::sessionStored, this, &TLoggingController::sessionStored);
    connect(&m_writer, &TSessionWriter::sessionSpooled, this, &TLoggingController::sessionSpooled);
    connect(&m_writer, &TSessionWriter::sessionStored, this, [this](const QString &sReportID) {
        if (!m_rAwaitedEnd.sReportID.isEmpty() && sReportID == m_rAwaitedEnd.sReportID)
            emit sessionEndStored(std::exchange(m_rAwaitedEnd, TSessionInfo()));
    });
    connect(&m_writer, &TSessionWriter::leftInSpool, this,
            [this](const QString &sServer, const QString &sSpoolFile, qint64 iWrites) {
                // Rows that never reached the server must not pass unseen: the window
                // closes, and only the next start that writes there sends them.
                log(LogLevel::Warning,
                    (iWrites < 0 ? QStringLiteral("The rows") : QStringLiteral("%1 rows").arg(iWrites))
                        + QStringLiteral(" bound for the server ") + sServer
                        + QStringLiteral(" did not reach it and are left in the spool ") + sSpoolFile
                        + QStringLiteral("; the next start that writes to that server forwards them."));
                emit messageRequested(MessageKind::Warning,
                                      StorageTexts::LeftInSpool(m_settings.iLNG, sServer, sSpoolFile, iWrites));
                emit leftInSpool(sServer, sSpoolFile, iWrites);
            });
    connect(&m_writer, &TSessionWriter::busyChanged, this, [this](bool bBusy) {
        log(bBusy ? LogLevel::Warning : LogLevel::Info,
            bBusy ? QStringLiteral("Database busy: writes wait for another program's lock.")
                  : QStringLiteral("Database free again: the waiting writes are stored."));
        emit databaseBusyChanged(bBusy, bBusy ? StorageTexts::DatabaseBusy(m_settings.iLNG) : QString());
    });
    connect(&m_writer, &TSessionWriter::loggingLocally, this,
            [this](const QString &sServer, bool bLocally, const QString &sError) {
                log(bLocally ? LogLevel::Warning : LogLevel::Info,
                    bLocally ? QStringLiteral("The server ") + sServer + QStringLiteral(" does not take the rows (")
                                   + sError + QStringLiteral("): logging into the local spool.")
                             : QStringLiteral("The server ") + sServer
                                   + QStringLiteral(" takes the rows again: the local spool is forwarded."));
                emit serverUnreachableChanged(bLocally,
                                              bLocally ? StorageTexts::ServerUnreachable(m_settings.iLNG) : QString());
            });
    connect(&m_writer, &TSessionWriter::writeRefused, this,
            [this](const QString &sServer, const QString &sError, const QString &sRecoveryFile) {
                log(LogLevel::Error, QStringLiteral("The server ") + sServer
                                         + QStringLiteral(" refused a row for good (") + sError
                                         + QStringLiteral("): it is kept in the session file ") + sRecoveryFile
                                         + QStringLiteral(", and the rows behind it go on."));
                emit serverRefusedRows(StorageTexts::ServerRefused(m_settings.iLNG, sRecoveryFile, sError));
            });
    connect(&m_writer, &TSessionWriter::leftSpoolForwarding, this,
            [this](const QString &sServer, const QString &sSpoolFile, qint64 iWrites, const QString &sError) {
                log(iWrites < 0 ? LogLevel::Error : LogLevel::Info,
                    iWrites < 0
                        ? QStringLiteral("The spool ") + sSpoolFile + QStringLiteral(" of the server ") + sServer
                              + QStringLiteral(", left by another logger, cannot be opened (") + sError
                              + QStringLiteral("): what it holds stays there.")
                        : QStringLiteral("The spool ") + sSpoolFile + QStringLiteral(" of the server ") + sServer
                              + QStringLiteral(", left by another logger, holds %1 rows: they are forwarded.")
                                    .arg(iWrites));
                if (iWrites < 0)
                    emit messageRequested(MessageKind::Warning,
                                          StorageTexts::LeftSpoolUnreadable(m_settings.iLNG, sSpoolFile, sError));
            });
    connect(&m_writer, &TSessionWriter::leftSpoolForwarded, this,
            [this](const QString &sServer, const QString &sSpoolFile) {
                log(LogLevel::Info, QStringLiteral("The spool ") + sSpoolFile
                                        + QStringLiteral(" left by another logger is forwarded to ") + sServer
                                        + QStringLiteral("."));
            });
    connect(&m_writer, &TSessionWriter::writeFailed, this,
            [this](const QString &sFileName, const QString &sError, const QString &sRecoveryFile) {
                log(LogLevel::Error,
                    QStringLiteral("Could not store in ") + sFileName + QStringLiteral(": ") + sError
                        + QStringLiteral(" Logging continues into memory")
                        + (sRecoveryFile.isEmpty() ? QString() : QStringLiteral(", bound for ") + sRecoveryFile)
                        + QStringLiteral("."));
                emit messageRequested(MessageKind::Error,
                                      StorageTexts::WriteFailed(m_settings.iLNG, sFileName, sError, sRecoveryFile));
            });
    connect(&m_writer, &TSessionWriter::recoveryWritten, this, [this](const QString &sFile, int iSamples) {
        log(LogLevel::Warning, QStringLiteral("Unstored session data (%1 samples) written to ").arg(iSamples) + sFile
                                   + QStringLiteral("."));
        emit messageRequested(MessageKind::Warning, StorageTexts::RecoveryWritten(m_settings.iLNG, sFile, iSamples));
        emit recoveryWritten(sFile, iSamples);
    });
    connect(&m_writer, &TSessionWriter::recoveryFailed, this, [this](const QString &sError) {
        log(LogLevel::Error, QStringLiteral("Could not write the unstored session data to a recovery file: ") + sError);
        emit messageRequested(MessageKind::Error, StorageTexts::RecoveryFailed(m_settings.iLNG, sError));
    });
}

bool TLoggingController::waitUntilWritten(std::chrono::milliseconds timeout)
{
    return m_writer.waitUntilWritten(timeout);
}

void TLoggingController::finishStorage(std::chrono::milliseconds wait)
{
    // No event loop reads the socket any more: what a disconnected worker sent before it
    // went is handled here, its session's end after it.
    if (m_socket.hasPendingDatagrams())
        m_socket.handlePendingDatagrams();
    if (std::exchange(m_bEndWhenDrained, false))
        updateSession();
    // A session still open is stored as far as it got.
    if (!m_sCurrentSession.isEmpty())
        updateSession();
    m_writer.finish(wait);
    // The writer's last words are queued to this object; they are heard now, while
    // the window can still show them.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool TLoggingController::bindMessageSocket()
{
    if (const std::optional<quint16> port = m_socket.bind()) {
        m_log.AddLog(-1, LogLevel::Info, MessageSocket::portSelectedLogText(*port));
        return true;
    }
    m_log.AddLog(-1, LogLevel::Error, MessageSocket::bindFailedLogText());
    requestMessage(MessageKind::Error, Catalogue::MessageSocketNotBound);
    return false;
}

quint16 TLoggingController::udpPort() const
{
    return m_socket.port();
}

void TLoggingController::closeMessageSocket()
{
    m_socket.close();
}

void TLoggingController::attachWorker(ILoggingWorker *worker)
{
    // The last connection's datagrams are not heard any more: its session ends as far
    // as they were handled.
    if (std::exchange(m_bEndWhenDrained, false))
        updateSession();
    forgetWorker();
    const quint64 generation = ++m_workerGeneration;
    m_worker = worker;
    // A connection starts knowing nothing of its instrument: a session must never be
    // described by an instrument it was not logged from.
    m_rInstrumentInfo = TUDPInstrumentInfo();
    // Nor of the last connection's values, which the window would show again.
    m_rLoudnessData = TLoudnessData();
    {
        const QMutexLocker lock(&m_senderLock);
        m_senderGeneration = generation;
    }
    // Queued even when the worker reports from this thread: a report is handled after
    // whatever the emitter is doing, as a posted message would be.
    connect(
        worker, &ILoggingWorker::statusReported, this,
        [this, generation](int code) { onWorkerReport(generation, code); }, Qt::QueuedConnection);
    connect(
        worker, &ILoggingWorker::startFailed, this,
        [this, generation](const QString &sReason) {
            if (generation == m_workerGeneration)
                m_sStartFailure = sReason;
        },
        Qt::QueuedConnection);
    // Direct: the registration must be in place before the worker's first datagram.
    connect(
        worker, &ILoggingWorker::senderBound, this,
        [this, generation](const QHostAddress &address, quint16 port) { acceptSender(generation, address, port); },
        Qt::DirectConnection);
}

bool TLoggingController::hasWorker() const
{
    return !m_worker.isNull();
}

void TLoggingController::acceptSender(quint64 generation, const QHostAddress &address, quint16 port)
{
    const QMutexLocker lock(&m_senderLock);
    if (generation == m_senderGeneration)
        m_socket.setAcceptedSender(address, port);
}

void TLoggingController::forgetWorker()
{
    m_worker.clear();
    const QMutexLocker lock(&m_senderLock);
    m_senderGeneration = 0;
    m_bForgetSenderWhenDrained = false;
    m_socket.clearAcceptedSender();
}

void TLoggingController::onWorkerReport(quint64 generation, int code)
{
    m_pendingReports.append({generation, code});
    handlePendingReports();
}

void TLoggingController::handlePendingReports()
{
    // The two channels are not ordered against each other: a report may overtake the
    // samples sent before it, and the session would be closed (or the worker
    // forgotten) without them. So a report waits while datagrams wait at the socket;
    // the socket's reader handles them and calls back. (Reading them here instead
    // would leave the socket's read notification stuck.) A report handler may run a
    // nested event loop (the session end check), so this never runs nested.
    if (m_bHandlingReports)
        return;
    m_bHandlingReports = true;
    while (!m_pendingReports.isEmpty() && !m_socket.hasPendingDatagrams()) {
        const PendingReport report = m_pendingReports.takeFirst();
        // A disconnected worker still reports as it winds down. The operator has left
        // that connection: only its end (the last session's end, its closing) still
        // counts, and not even that once another worker has been attached.
        if (report.generation != m_workerGeneration
            && (m_worker || (report.code != ThreadReport::LoggingStopped && report.code != ThreadReport::Closed)))
            continue;
        reactToReport(report.generation, report.code);
    }
    m_bHandlingReports = false;
}

void TLoggingController::sendCommand(ThreadCommand::Code command)
{
    if (!m_worker)
        return;
    if (command == ThreadCommand::StartLogging || command == ThreadCommand::Disconnect)
        m_worker->unpark();
    m_worker->postCommand(command);
}

void TLoggingController::startLogging()
{
    if (!m_worker)
        return;
    // Until the worker's configuration opens the new session, the record must not
    // stand for the previous one: a start that fails still ends with a session update,
    // which would otherwise write the new texts and empty timecodes over the previous
    // session's row.
    m_rSessionInfo.sReportID.clear();
    m_rSessionInfo.sTimeCodeStart.clear();
    m_rSessionInfo.sTimeCodeEnd.clear();
    m_sStartFailure.clear();
    sendCommand(ThreadCommand::StartLogging);
}

void TLoggingController::stopLogging()
{
    sendCommand(ThreadCommand::StopLogging);
    stopBlinking();
}

void TLoggingController::togglePause()
{
    sendCommand(ThreadCommand::TogglePause);
}

void TLoggingController::reloadTimecodeControl()
{
    sendCommand(ThreadCommand::ReloadTimecodeControl);
}

void TLoggingController::disconnectWorker()
{
    if (!m_worker)
        return;
    sendCommand(ThreadCommand::Disconnect);
    // The worker sends no sample once it has the command; those it sent before may
    // still wait at the socket and are stored before its sender is forgotten, and before
    // the session's end, which must cover them.
    if (m_socket.hasPendingDatagrams()) {
        m_worker.clear();
        const QMutexLocker lock(&m_senderLock);
        m_senderGeneration = 0;
        m_bForgetSenderWhenDrained = true;
        m_bEndWhenDrained = true;
    } else {
        forgetWorker();
        updateSession();
    }
    // This connection's session ends here on the window side: the worker's own end
    // report may be ignored (another connection already attached).
    m_sCurrentSession.clear();
    if (std::exchange(m_bLoggingInProgress, false))
        stopBlinking();
    emit guiStateRequested(gsConnected);
}

void TLoggingController::setSessionEndCheck(SessionEndCheck check)
{
    m_sessionEndCheck = std::move(check);
}

void TLoggingController::storeOnServer(const std::optional<TDatabaseServer> &server)
{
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

void TLoggingController::finishInterruptedSessions()
{
    SessionStore &store = m_current.store();
    QList<RecoveryFileMerge> merged;
    const bool bMerged = store.MergeRecoveryFiles(m_sCurrentSession, merged);
    noteMergedRecovery(merged, bMerged ? QString() : store.lastError());
    if (!RecoveryMerge::finishingMayFollow(bMerged, merged))
        return;
    QList<FinishedSession> finished;
    const bool bDone = store.FinishInterruptedSessions(m_sCurrentSession, finished);
    noteFinishedSessions(finished, bDone ? QString() : store.lastError());
}

void TLoggingController::noteMergedRecovery(const QList<RecoveryFileMerge> &merged, const QString &sFailure)
{
    const QString sDatabase = m_current.location().displayName();
    for (const RecoveryFileMerge &file : merged) {
        for (const QString &sLine : RecoveryMerge::logLines(file, sDatabase))
            m_log.AddLog(-1, LogLevel::Warning, sLine);
    }
    if (!sFailure.isEmpty()) {
        m_log.AddLog(-1, LogLevel::Warning,
                     QStringLiteral("Could not merge the recovery files of ") + sDatabase + QStringLiteral(": ")
                         + sFailure + QStringLiteral("; the next opening tries again."));
    }
    if (!RecoveryMerge::finishingMayFollow(sFailure.isEmpty(), merged))
        m_log.AddLog(-1, LogLevel::Warning, RecoveryMerge::finishingPostponedText(sDatabase));
}

void TLoggingController::noteFinishedSessions(const QList<FinishedSession> &finished, const QString &sFailure)
{
    for (const FinishedSession &session : finished) {
        m_log.AddLog(-1, LogLevel::Warning,
                     QStringLiteral("Session %1 \"%2\" had no end stored; finished from its samples: %3 to %4.")
                         .arg(session.sReportID, session.sTitle, session.sTimeCodeStart, session.sTimeCodeEnd));
    }
    if (!sFailure.isEmpty()) {
        m_log.AddLog(-1, LogLevel::Warning,
                     QStringLiteral("Could not finish the interrupted sessions of ")
                         + m_current.location().displayName() + QStringLiteral(": ") + sFailure);
    }
}

bool TLoggingController::IsPauseAvailable(const TUDPInstrumentInfo &info)
{
    // Versions compare as versions: major first, then minor (2.7 is newer than 1.36).
    const auto atLeast = [&info](int major, int minor) {
        return std::pair(info.iRunVerMajor, info.iRunVerMinor) >= std::pair(major, minor);
    };
    switch (info.iTypeNo) {
    case 21:
    case 23:
        return atLeast(1, 36);
    case 22:
    case 24:
        return atLeast(1, 28);
    case 25:
    case 26:
        return true;
    default:
        return false;
    }
}

void TLoggingController::handleStatusReport(int code)
{
    reactToReport(m_workerGeneration, code);
}

void TLoggingController::reactToReport(quint64 generation, int code)
{
    m_iReportGeneration = generation;
    switch (code) {
    case ThreadReport::Connecting:
        log(LogLevel::Info, QStringLiteral("Connecting."));
        setLoggingStatus(lsConnecting);
        emit waitIndicatorRequested(Catalogue::Text(Catalogue::Connecting, m_settings.iLNG));
        break;
    case ThreadReport::Connected:
        log(LogLevel::Info, QStringLiteral("Connected to instrument."));
        emit instrumentGridRefreshRequested();
        emit timeCodeLabelShowRequested();
        emit waitIndicatorRequested(Catalogue::Text(Catalogue::ConnectedToInstrument, m_settings.iLNG));
        emit statusPictureRequested(StatusPicture::Play);
        emit guiStateRequested(gsConnected);
        break;
    case ThreadReport::Idle:
        log(LogLevel::Info, QStringLiteral("Idle."));
        break;
    case ThreadReport::Ready:
        log(LogLevel::Info, QStringLiteral("Thread Ready."));
        m_sCurrentSession.clear();
        setLoggingStatus(lsReady);
        emit waitIndicatorCloseRequested();
        // It only waits for the next command now.
        if (m_worker)
            m_worker->park();
        emit statusPictureRequested(StatusPicture::Stop);
        emit guiStateRequested(gsConnected);
        break;
    case ThreadReport::LoggingStarted:
        log(LogLevel::Info, QStringLiteral("Logging Started."));
        stopBlinking();
        m_bLoggingInProgress = true;
        emit statusPictureRequested(StatusPicture::Play);
        setLoggingStatus(lsLoggingStarted);
        break;
    case ThreadReport::LoggingStopped:
        endSession();
        break;
    case ThreadReport::Logging:
        log(LogLevel::Info, QStringLiteral("Logging Started."));
        if (IsPauseAvailable(m_rInstrumentInfo))
            emit startButtonCaptionRequested(Catalogue::PauseLogging);
        stopBlinking();
        setLoggingStatus(lsLogging);
        emit statusPictureRequested(StatusPicture::Play);
        emit waitIndicatorCloseRequested();
        break;
    case ThreadReport::Closed:
        // Arrives two or three times at the end of a worker; every step repeats harmlessly.
        log(LogLevel::Info, QStringLiteral("Connection closed."));
        m_sCurrentSession.clear();
        setLoggingStatus(lsDisconnected);
        m_bLoggingInProgress = false;
        emit waitIndicatorCloseRequested();
        forgetWorker();
        emit guiStateRequested(gsNotConnected);
        emit loggingEnded();
        break;
    case ThreadReport::Timeout:
        log(LogLevel::Error, QStringLiteral("Telnet Timeout."));
        break;
    case ThreadReport::NoLoginResponse:
        requestMessage(MessageKind::Error, Catalogue::CouldNotConnectToHost, {m_settings.rActiveNetworkCFG.sHostName});
        break;
    case ThreadReport::LoginRefused:
        log(LogLevel::Error, QStringLiteral("Telnet Login Incorrect."));
        break;
    case ThreadReport::PortNotOpened:
        requestMessage(MessageKind::Error, Catalogue::CouldNotOpenPort,
                       {QString::number(m_settings.rActiveNetworkCFG.iPort)});
        break;
    case ThreadReport::NoInstrument:
        requestMessage(MessageKind::Warning, Catalogue::NoInstrumentOnPort,
                       {QString::number(m_settings.rActiveNetworkCFG.iPort)});
        break;
    case ThreadReport::NotLoggingCapable:
        requestMessage(MessageKind::Warning, Catalogue::NotLoggingCapable,
                       {QString::number(m_settings.rActiveNetworkCFG.iPort)});
        break;
    case ThreadReport::StartFailed: {
        // The operator is told in the catalogue's words for a serial instrument that
        // cannot log, or for a host that does not answer as an instrument must, and
        // below them what the instrument sent instead, as the worker said it.
        const bool bSerial = m_settings.rActiveNetworkCFG.bComPort;
        QString sText = bSerial ? Catalogue::Format(Catalogue::NotLoggingCapable, m_settings.iLNG,
                                                    {QString::number(m_settings.rActiveNetworkCFG.iPort)})
                                : Catalogue::Format(Catalogue::CouldNotConnectToHost, m_settings.iLNG,
                                                    {m_settings.rActiveNetworkCFG.sHostName});
        if (!m_sStartFailure.isEmpty())
            sText += QStringLiteral("\r\r") + std::exchange(m_sStartFailure, QString());
        emit messageRequested(bSerial ? MessageKind::Warning : MessageKind::Error, sText);
        break;
    }
    case ThreadReport::LinkLost:
        log(LogLevel::Warning, QStringLiteral("Telnet Connection Lost."));
        requestMessage(MessageKind::Error, Catalogue::CouldNotConnectToHost, {m_settings.rActiveNetworkCFG.sHostName});
        break;
    case ThreadReport::InstrumentInSetup:
        requestMessage(MessageKind::Warning, Catalogue::LeaveSetupMenu);
        break;
    case ThreadReport::WaitingForStartTC:
        log(LogLevel::Info, QStringLiteral("Waiting for start TC."));
        emit blinkingRequested(true);
        emit statusPictureRequested(StatusPicture::Pause);
        setLoggingStatus(lsWaitingForStart);
        break;
    case ThreadReport::WaitingForStopTC:
        log(LogLevel::Info, QStringLiteral("Waiting for stop TC."));
        setLoggingStatus(lsWaitingForStop);
        break;
    case ThreadReport::Paused:
        log(LogLevel::Info, QStringLiteral("Logging paused."));
        emit startButtonCaptionRequested(Catalogue::ResumeLogging);
        pauseAt(lsPaused);
        break;
    case ThreadReport::WaitingForTC:
        log(LogLevel::Info, QStringLiteral("Logging waiting for TC."));
        pauseAt(lsPausedWaiting);
        break;
    default:
        break;
    }
}

void TLoggingController::handleDatagram(const Datagram::Message &message)
{
    switch (message.code) {
    case Datagram::Log: {
        const Datagram::LogEntry entry = Datagram::readLogPayload(message.payload);
        m_log.AddLog(message.workerNumber, entry.level, entry.sText);
        break;
    }
    case Datagram::InstrumentName:
        m_settings.rActiveNetworkCFG.sInstrumentName = Datagram::readTextPayload(message.payload);
        emit instrumentGridRefreshRequested();
        break;
    case Datagram::SerialNumber: {
        bool ok = false;
        const int serialNo = message.payload.toInt(&ok, 10);
        if (ok)
            m_settings.rActiveNetworkCFG.iSerialNo = serialNo;
        emit instrumentGridRefreshRequested();
        break;
    }
    case Datagram::Sample:
        storeSample(message.payload);
        break;
    case Datagram::Configuration:
        startSession(message.payload);
        break;
    case Datagram::Identity:
        Datagram::readIdentityPayload(message.payload, m_rInstrumentInfo);
        break;
    case Datagram::Timecode:
        Datagram::readTimecodePayload(message.payload, m_rLoudnessData);
        showTimeCode(m_rLoudnessData.sTimeCode);
        break;
    default:
        break;
    }
}

void TLoggingController::startSession(const QString &payload)
{
    Datagram::readConfigurationPayload(payload, m_rSessionInfo.rLoudnessSetup);
    m_rSessionInfo.sInstrument = InstrumentDescription::fromIdentity(m_rInstrumentInfo).stored();
    m_sCurrentSession = newReportId();
    m_rSessionInfo.sReportID = m_sCurrentSession;
    m_rSessionInfo.sReportVersion = QStringLiteral("1");
    m_sessionLocation = m_server ? StoreLocation::onServer(*m_server) : m_current.location();
    m_iSessionGeneration = m_workerGeneration;
    m_writer.insertSession(m_sessionLocation, m_rSessionInfo);
    emit sessionStarted(m_rSessionInfo);
}

bool TLoggingController::StoresSampleAt(const QString &sTimeCode)
{
    return sTimeCode.endsWith(QStringLiteral(":00"));
}

void TLoggingController::storeSample(const QString &payload)
{
    Datagram::readSamplePayload(payload, m_rLoudnessData);
    const QString &sTimeCode = m_rLoudnessData.sTimeCode;
    if (m_rSessionInfo.sTimeCodeStart.isEmpty())
        m_rSessionInfo.sTimeCodeStart = sTimeCode;
    m_rSessionInfo.sTimeCodeEnd = sTimeCode;

    emit liveValuesUpdated(m_rLoudnessData);
    if (!sTimeCode.isEmpty())
        showTimeCode(sTimeCode);

    if (!StoresSampleAt(sTimeCode))
        return;
    const TLoudnessSetup &setup = m_rSessionInfo.rLoudnessSetup;
    TSampleRow row;
    row.sReportID = m_rSessionInfo.sReportID;
    row.sReportVersion = m_rSessionInfo.sReportVersion;
    row.sTimeCode = sTimeCode;
    row.fMeterPeakLimit = setup.fMeterPeakLevel;
    row.fMeterLowLimit = setup.fGateLevel;
    row.fLoudnessHi = m_rLoudnessData.nLoudnessHi;
    row.fLoudnessLo = m_rLoudnessData.nLoudnessLow;
    row.fInstantaneousPeak = m_rLoudnessData.nInstantaneousPeak;
    row.fIntegrating = m_rLoudnessData.nLoudnessIntegrating;
    row.iMeterTimeInterval = setup.iSlidingWindow;
    row.iPeakChannel = m_rLoudnessData.iPeakChannel;
    m_writer.insertSample(m_sessionLocation, row);
}

void TLoggingController::endSession()
{
    // A worker that opened no session (a failed connect or start) ends none: the last
    // session stays as it was stored.
    if (m_iReportGeneration != m_iSessionGeneration) {
        stopBlinking();
        m_bLoggingInProgress = false;
        m_sCurrentSession.clear();
        emit loggingEnded();
        return;
    }
    if (m_sessionEndCheck)
        m_sessionEndCheck(m_rSessionInfo);
    // The operator hears that the session is stored once the writer has stored its end.
    if (updateSession())
        m_rAwaitedEnd = m_rSessionInfo;
    stopBlinking();
    m_bLoggingInProgress = false;
    m_sCurrentSession.clear();
    emit loggingEnded();
}

bool TLoggingController::updateSession()
{
    // No session was opened since the start (it failed before the configuration), or
    // the last one belongs to an earlier connection: there is no row of this one to
    // update, and the previous session's must not be touched.
    if (m_rSessionInfo.sReportID.isEmpty() || m_iSessionGeneration != m_workerGeneration
        || m_rSessionInfo == m_rEndedSessionInfo)
        return false;
    m_rEndedSessionInfo = m_rSessionInfo;
    m_writer.updateSession(m_sessionLocation, m_rSessionInfo);
    return true;
}

void TLoggingController::setLoggingStatus(int status)
{
    m_settings.rActiveNetworkCFG.iLoggingStatus = status;
    emit instrumentGridRefreshRequested();
}

void TLoggingController::stopBlinking()
{
    emit blinkingRequested(false);
}

void TLoggingController::showTimeCode(const QString &text)
{
    m_sTimeCodeText = text;
    emit timeCodeTextChanged(text);
}

void TLoggingController::pauseAt(int status)
{
    emit blinkingRequested(true);
    // The instrument grid shows where logging paused.
    m_settings.TCCtrl.TCPaused = m_sTimeCodeText;
    emit statusPictureRequested(StatusPicture::Pause);
    setLoggingStatus(status);
}

void TLoggingController::requestMessage(MessageKind kind, int entry, const QStringList &args)
{
    emit messageRequested(kind, Catalogue::Format(entry, m_settings.iLNG, args));
}

void TLoggingController::log(LogLevel level, const QString &message)
{
    m_log.AddLog(kWorkerNumber, level, message);
}

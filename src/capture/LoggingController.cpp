// The logging controller: the worker attached and commanded, its reports and datagrams
// taken in the order they were sent, and the session they describe handed to the
// writer. Its reactions to the reports and its side of storage are in files of their
// own (LoggingControllerReports, LoggingControllerStorage).

#include "capture/LoggingController.h"

#include "access/CurrentStore.h"
#include "capture/LoggingWorkerInterface.h"
#include "core/ApplicationLog.h"
#include "settings/InstrumentDescription.h"
#include "settings/MainGuiState.h"
#include "settings/SettingsFile.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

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

TLoggingController::TLoggingController(const TSettings &settings, LiveLoggingState live, CurrentStore &current,
                                       ApplicationLog &log, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_live(live)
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

void TLoggingController::handleDatagram(const Datagram::Message &message)
{
    switch (message.code) {
    case Datagram::Log: {
        const Datagram::LogEntry entry = Datagram::readLogPayload(message.payload);
        m_log.AddLog(message.workerNumber, entry.level, entry.sText);
        break;
    }
    case Datagram::InstrumentName:
        m_live.setInstrumentName(Datagram::readTextPayload(message.payload));
        emit instrumentGridRefreshRequested();
        break;
    case Datagram::SerialNumber: {
        bool ok = false;
        const int serialNo = message.payload.toInt(&ok, 10);
        if (ok)
            m_live.setSerialNo(serialNo);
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

void TLoggingController::stopBlinking()
{
    emit blinkingRequested(false);
}

void TLoggingController::showTimeCode(const QString &text)
{
    m_sTimeCodeText = text;
    emit timeCodeTextChanged(text);
}

void TLoggingController::requestMessage(MessageKind kind, int entry, const QStringList &args)
{
    emit messageRequested(kind, Catalogue::Format(entry, m_settings.iLNG, args));
}

void TLoggingController::log(LogLevel level, const QString &message)
{
    m_log.AddLog(kWorkerNumber, level, message);
}

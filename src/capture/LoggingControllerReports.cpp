// The logging controller's reaction to each status report of the worker: the log line
// it writes as the worker's own, the change of state it makes and shows, and the message
// it asks the operator to read, always in that order.

#include "capture/LoggingController.h"

#include "capture/LoggingWorkerInterface.h"
#include "settings/MainGuiState.h"
#include "settings/SettingsFile.h"
#include "text/MessageCatalogue.h"

#include <utility>

namespace {

struct ReportLogLine
{
    LogLevel level;
    QString sText;
};

// The log line of a report; none for the reports that only change what the window shows
// or only ask the operator.
std::optional<ReportLogLine> logLineOf(int code, bool bSerial)
{
    switch (code) {
    case ThreadReport::Connecting:
        return ReportLogLine{LogLevel::Info, QStringLiteral("Connecting.")};
    case ThreadReport::Connected:
        return ReportLogLine{LogLevel::Info, QStringLiteral("Connected to instrument.")};
    case ThreadReport::Idle:
        return ReportLogLine{LogLevel::Info, QStringLiteral("Idle.")};
    case ThreadReport::Ready:
        return ReportLogLine{LogLevel::Info, QStringLiteral("Thread Ready.")};
    case ThreadReport::LoggingStarted:
    case ThreadReport::Logging:
        return ReportLogLine{LogLevel::Info, QStringLiteral("Logging Started.")};
    case ThreadReport::Closed:
        return ReportLogLine{LogLevel::Info, QStringLiteral("Connection closed.")};
    case ThreadReport::Timeout:
        // Either link falls silent; the line must name the one that did.
        return ReportLogLine{LogLevel::Error,
                             bSerial ? QStringLiteral("Serial Timeout.") : QStringLiteral("Telnet Timeout.")};
    case ThreadReport::LoginRefused:
        return ReportLogLine{LogLevel::Error, QStringLiteral("Telnet Login Incorrect.")};
    case ThreadReport::LinkLost:
        return ReportLogLine{LogLevel::Warning, QStringLiteral("Telnet Connection Lost.")};
    case ThreadReport::WaitingForStartTC:
        return ReportLogLine{LogLevel::Info, QStringLiteral("Waiting for start TC.")};
    case ThreadReport::WaitingForStopTC:
        return ReportLogLine{LogLevel::Info, QStringLiteral("Waiting for stop TC.")};
    case ThreadReport::Paused:
        return ReportLogLine{LogLevel::Info, QStringLiteral("Logging paused.")};
    case ThreadReport::WaitingForTC:
        return ReportLogLine{LogLevel::Info, QStringLiteral("Logging waiting for TC.")};
    default:
        return std::nullopt;
    }
}

struct ReportMessage
{
    TLoggingController::MessageKind kind;
    int entry; // of the message catalogue
    QStringList args;
};

// The operator's message of a report that asks for one: the catalogue's words for the
// instrument that could not be reached, used or started.
std::optional<ReportMessage> messageOf(int code, const TInstrumentInfo &instrument)
{
    using Kind = TLoggingController::MessageKind;
    const QStringList host{instrument.sHostName};
    const QStringList port{QString::number(instrument.iPort)};
    switch (code) {
    case ThreadReport::NoLoginResponse:
    case ThreadReport::LinkLost:
        return ReportMessage{Kind::Error, Catalogue::CouldNotConnectToHost, host};
    case ThreadReport::PortNotOpened:
        return ReportMessage{Kind::Error, Catalogue::CouldNotOpenPort, port};
    case ThreadReport::NoInstrument:
        return ReportMessage{Kind::Warning, Catalogue::NoInstrumentOnPort, port};
    case ThreadReport::NotLoggingCapable:
        return ReportMessage{Kind::Warning, Catalogue::NotLoggingCapable, port};
    case ThreadReport::StartFailed:
        // A serial instrument that cannot log, or a host that does not answer as an
        // instrument must.
        return instrument.bComPort ? ReportMessage{Kind::Warning, Catalogue::NotLoggingCapable, port}
                                   : ReportMessage{Kind::Error, Catalogue::CouldNotConnectToHost, host};
    case ThreadReport::InstrumentInSetup:
        return ReportMessage{Kind::Warning, Catalogue::LeaveSetupMenu, {}};
    default:
        return std::nullopt;
    }
}

} // namespace

void TLoggingController::handleStatusReport(int code)
{
    reactToReport(m_workerGeneration, code);
}

void TLoggingController::reactToReport(quint64 generation, int code)
{
    m_iReportGeneration = generation;
    const TInstrumentInfo &instrument = m_settings.rActiveNetworkCFG;
    if (const std::optional<ReportLogLine> line = logLineOf(code, instrument.bComPort))
        log(line->level, line->sText);
    changeStateOn(code);
    if (const std::optional<ReportMessage> message = messageOf(code, instrument)) {
        QString sText = Catalogue::Format(message->entry, m_settings.iLNG, message->args);
        // Below the catalogue's words, what the instrument sent instead, as the worker
        // said it.
        if (code == ThreadReport::StartFailed && !m_sStartFailure.isEmpty())
            sText += QStringLiteral("\r\r") + std::exchange(m_sStartFailure, QString());
        emit messageRequested(message->kind, sText);
    }
}

void TLoggingController::changeStateOn(int code)
{
    switch (code) {
    case ThreadReport::Connecting:
        onConnecting();
        break;
    case ThreadReport::Connected:
        onConnected();
        break;
    case ThreadReport::Ready:
        onReady();
        break;
    case ThreadReport::LoggingStarted:
        onLoggingStarted();
        break;
    case ThreadReport::LoggingStopped:
        endSession();
        break;
    case ThreadReport::Logging:
        onLogging();
        break;
    case ThreadReport::Closed:
        onClosed();
        break;
    case ThreadReport::WaitingForStartTC:
        onWaitingForStartTC();
        break;
    case ThreadReport::WaitingForStopTC:
        setLoggingStatus(lsWaitingForStop);
        break;
    case ThreadReport::Paused:
        onPaused();
        break;
    case ThreadReport::WaitingForTC:
        pauseAt(lsPausedWaiting);
        break;
    default:
        break;
    }
}

void TLoggingController::onConnecting()
{
    setLoggingStatus(lsConnecting);
    emit waitIndicatorRequested(Catalogue::Text(Catalogue::Connecting, m_settings.iLNG));
}

void TLoggingController::onConnected()
{
    emit instrumentGridRefreshRequested();
    emit timeCodeLabelShowRequested();
    emit waitIndicatorRequested(Catalogue::Text(Catalogue::ConnectedToInstrument, m_settings.iLNG));
    emit statusPictureRequested(StatusPicture::Play);
    emit guiStateRequested(gsConnected);
}

void TLoggingController::onReady()
{
    m_sCurrentSession.clear();
    setLoggingStatus(lsReady);
    emit waitIndicatorCloseRequested();
    // It only waits for the next command now.
    if (m_worker)
        m_worker->park();
    emit statusPictureRequested(StatusPicture::Stop);
    emit guiStateRequested(gsConnected);
}

void TLoggingController::onLoggingStarted()
{
    stopBlinking();
    m_bLoggingInProgress = true;
    emit statusPictureRequested(StatusPicture::Play);
    setLoggingStatus(lsLoggingStarted);
}

void TLoggingController::onLogging()
{
    if (IsPauseAvailable(m_rInstrumentInfo))
        emit startButtonCaptionRequested(Catalogue::PauseLogging);
    stopBlinking();
    setLoggingStatus(lsLogging);
    emit statusPictureRequested(StatusPicture::Play);
    emit waitIndicatorCloseRequested();
}

void TLoggingController::onClosed()
{
    // Arrives two or three times at the end of a worker; every step repeats harmlessly.
    m_sCurrentSession.clear();
    setLoggingStatus(lsDisconnected);
    m_bLoggingInProgress = false;
    emit waitIndicatorCloseRequested();
    forgetWorker();
    emit guiStateRequested(gsNotConnected);
    emit loggingEnded();
}

void TLoggingController::onWaitingForStartTC()
{
    emit blinkingRequested(true);
    emit statusPictureRequested(StatusPicture::Pause);
    setLoggingStatus(lsWaitingForStart);
}

void TLoggingController::onPaused()
{
    emit startButtonCaptionRequested(Catalogue::ResumeLogging);
    pauseAt(lsPaused);
}

void TLoggingController::setLoggingStatus(int status)
{
    m_live.setLoggingStatus(status);
    emit instrumentGridRefreshRequested();
}

void TLoggingController::pauseAt(int status)
{
    emit blinkingRequested(true);
    // The instrument grid shows where logging paused.
    m_live.setPausedAt(m_sTimeCodeText);
    emit statusPictureRequested(StatusPicture::Pause);
    setLoggingStatus(status);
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

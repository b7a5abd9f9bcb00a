/*
 * Builds the texts of the instrument grid and the status-bar panel from an instrument record, the
 * timecode settings and a language index, looking each label up in the message catalogue.
 * LoggingStatusText and ShownLoggingStatus map status codes case for case. UpdateSGInstrumentInfo
 * combines the status text with the instrument's connection kind into five label and value pairs.
 */
#include "instrument/InstrumentInfoRows.h"

#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

QString LoggingStatusText(int iLoggingStatus, const TTimecodeControl &TCCtrl, int iLNG)
{
    switch (iLoggingStatus) {
    case lsConnecting:
        return Catalogue::Text(Catalogue::Connecting, iLNG);
    case lsReady:
        return Catalogue::Text(Catalogue::ReadyForLogging, iLNG);
    case lsLogging:
        return Catalogue::Text(Catalogue::LoggingStatus, iLNG);
    case lsWaitingForStart:
        return Catalogue::Format(Catalogue::AutostartWaiting, iLNG, {TCCtrl.TCStart});
    case lsWaitingForStop:
        return Catalogue::Format(Catalogue::AutostopWaiting, iLNG, {TCCtrl.TCStop});
    case lsLoggingStarted:
        return Catalogue::Text(Catalogue::LoggingStarted, iLNG);
    case lsPaused:
        return Catalogue::Format(Catalogue::PausedAtTimecode, iLNG, {TCCtrl.TCPaused});
    case lsPausedWaiting:
        return Catalogue::Format(Catalogue::PausedWaitingForTimecode, iLNG, {TCCtrl.TCPaused});
    default:
        return Catalogue::Text(Catalogue::Disconnected, iLNG);
    }
}

// Mirrors the cases of LoggingStatusText, so the code recorded for row 4 matches the text shown
// there; waiting for the stop yields no code, just as it yields no new row 4 text.
std::optional<TLoggingStatus> ShownLoggingStatus(int iLoggingStatus)
{
    switch (iLoggingStatus) {
    case lsWaitingForStop:
        return std::nullopt;
    case lsConnecting:
    case lsReady:
    case lsLogging:
    case lsWaitingForStart:
    case lsLoggingStarted:
    case lsPaused:
    case lsPausedWaiting:
        return TLoggingStatus(iLoggingStatus);
    default:
        return lsDisconnected;
    }
}

QList<TInfoGridRow> UpdateSGInstrumentInfo(const TInstrumentInfo &info, const TTimecodeControl &TCCtrl, int iLNG,
                                           const QString &sShownStatus)
{
    const bool bCom = info.bComPort;
    // A serial of zero or below shows as an empty cell rather than "0".
    const QString sSerial = info.iSerialNo > 0 ? QString::number(info.iSerialNo) : QString();
    // While waiting for the stop, row 4 keeps the caller's current text, because the waiting text
    // goes to row 5 instead.
    const QString sStatus = info.iLoggingStatus == lsWaitingForStop
                                ? sShownStatus
                                : LoggingStatusText(info.iLoggingStatus, TCCtrl, iLNG);
    // Example: when logging with both Enabled and EnabledStop set, row 5 shows the autostop text.
    // With either setting off, or in any other status, row 5 stays blank.
    const bool bStopPending = info.iLoggingStatus == lsLogging || info.iLoggingStatus == lsWaitingForStop;
    const QString sStopText = bStopPending && TCCtrl.Enabled && TCCtrl.EnabledStop
                                  ? Catalogue::Format(Catalogue::AutostopWaiting, iLNG, {TCCtrl.TCStop})
                                  : QString();

    return {
        {Catalogue::Text(bCom ? Catalogue::InstrumentTypeLabel : Catalogue::InstrumentNameLabel, iLNG),
         info.sInstrumentName},
        {Catalogue::Text(Catalogue::SerialNumberLabel, iLNG), sSerial},
        {Catalogue::Text(bCom ? Catalogue::PortLabel : Catalogue::HostNameLabel, iLNG),
         bCom ? QStringLiteral("COM%1").arg(info.iPort) : info.sHostName},
        {Catalogue::Text(Catalogue::StatusLabel, iLNG), sStatus},
        {QString(), sStopText},
    };
}

QString InstrumentPanelText(const TInstrumentInfo &info)
{
    return info.bComPort ? QStringLiteral("COM%1").arg(info.iPort) : info.sHostName;
}

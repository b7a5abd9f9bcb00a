#include "instrument/InstrumentInfoRows.h"

#include "core/MessageCatalogue.h"

QString LoggingStatusText(int iLoggingStatus, const TTimecodeControl &TCCtrl, int iLNG)
{
    switch (iLoggingStatus) {
    case lsConnecting:
        return Catalogue::Text(24, iLNG);
    case lsReady:
        return Catalogue::Text(27, iLNG);
    case lsLogging:
        return Catalogue::Text(25, iLNG);
    case lsWaitingForStart:
        return Catalogue::Format(193, iLNG, {TCCtrl.TCStart});
    case lsWaitingForStop:
        return Catalogue::Format(196, iLNG, {TCCtrl.TCStop});
    case lsLoggingStarted:
        return Catalogue::Text(28, iLNG);
    case lsPaused:
        return Catalogue::Format(194, iLNG, {TCCtrl.TCPaused});
    case lsPausedWaiting:
        return Catalogue::Format(195, iLNG, {TCCtrl.TCPaused});
    default:
        return Catalogue::Text(26, iLNG);
    }
}

QList<TInfoGridRow> UpdateSGInstrumentInfo(const TInstrumentInfo &info, const TTimecodeControl &TCCtrl,
                                           int iLNG, const QString &sShownStatus)
{
    const bool bCom = info.bComPort;
    const QString sSerial = info.iSerialNo > 0 ? QString::number(info.iSerialNo) : QString();
    const QString sStatus = info.iLoggingStatus == lsWaitingForStop
        ? sShownStatus
        : LoggingStatusText(info.iLoggingStatus, TCCtrl, iLNG);
    const bool bStopPending = info.iLoggingStatus == lsLogging || info.iLoggingStatus == lsWaitingForStop;
    const QString sStopText = bStopPending && TCCtrl.Enabled && TCCtrl.EnabledStop
        ? Catalogue::Format(196, iLNG, {TCCtrl.TCStop})
        : QString();

    return {
        {Catalogue::Text(bCom ? 29 : 30, iLNG), info.sInstrumentName},
        {Catalogue::Text(32, iLNG), sSerial},
        {Catalogue::Text(bCom ? 33 : 31, iLNG), bCom ? QStringLiteral("COM%1").arg(info.iPort) : info.sHostName},
        {Catalogue::Text(34, iLNG), sStatus},
        {QString(), sStopText},
    };
}

QString InstrumentPanelText(const TInstrumentInfo &info)
{
    return info.bComPort ? QStringLiteral("COM%1").arg(info.iPort) : info.sHostName;
}

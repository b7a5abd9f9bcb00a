/*
 * Each setter writes its value straight into one field of the referenced settings record, with no
 * check, conversion or notification. That record must still exist whenever a setter runs.
 */
#include "capture/LiveLoggingState.h"

#include "settings/SettingsFile.h"

LiveLoggingState::LiveLoggingState(TSettings &settings)
    : m_settings(settings)
{
}

void LiveLoggingState::setLoggingStatus(int iStatus)
{
    m_settings.rActiveNetworkCFG.iLoggingStatus = iStatus;
}

void LiveLoggingState::setInstrumentName(const QString &sName)
{
    m_settings.rActiveNetworkCFG.sInstrumentName = sName;
}

void LiveLoggingState::setSerialNo(int iSerialNo)
{
    m_settings.rActiveNetworkCFG.iSerialNo = iSerialNo;
}

void LiveLoggingState::setPausedAt(const QString &sTimeCode)
{
    m_settings.TCCtrl.TCPaused = sTimeCode;
}

#pragma once

// The state of the connection as it is now, kept in the settings record beside the
// instrument it belongs to, where the instrument grid reads it: the logging status
// (rActiveNetworkCFG.iLoggingStatus), the connected instrument's name and serial number
// (rActiveNetworkCFG.sInstrumentName, iSerialNo) and the timecode where logging paused
// (TCCtrl.TCPaused). None of it is the operator's choice. The logging controller is the
// one that changes it, and only through this, so that who changes these fields is
// seen where the controller is made; everything else of the settings it only reads.
//
// It refers to the settings record it was made from, which must outlive it.

#include <QString>

struct TSettings;

class LiveLoggingState
{
public:
    explicit LiveLoggingState(TSettings &settings);

    // An iLoggingStatus code (TLoggingStatus).
    void setLoggingStatus(int iStatus);
    void setInstrumentName(const QString &sName);
    void setSerialNo(int iSerialNo);
    void setPausedAt(const QString &sTimeCode);

private:
    TSettings &m_settings;
};

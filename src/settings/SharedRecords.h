#pragma once

// The value records that travel between the instrument side, the logging worker,
// the main window, the session database and the exports. Plain values: copied whole,
// no behaviour of their own.

#include <QString>
#include <QStringList>

// Codes not received from the instrument are held as this value.
inline constexpr int kCodeNotReceived = -999;

struct TLoudnessSetup
{
    int iPeakMode = 0;
    int iCapture = 0;
    int iScaleMode = 0;
    int iReference = 0;
    int iSlidingWindow = 0;
    double fGateLevel = 0.0;
    double fReferenceLevel = 0.0;
    double fMeterPeakLevel = 0.0;
    double fMeterPeakBarLevel = 0.0;
    int nUnknown = 0;
    int iFilter = 0;
    int iGateMode = 0;
    bool bValid = false;
    // The stored columns that held no value when the setup was read from a session row
    // (their fields above read 0); every column when the row held none. Empty for a
    // setup that did not come from a row, whatever bValid says.
    QStringList slMissing;

    // Whether the session row held the column's value: every value of a valid setup, of
    // an invalid one only those a row read left out of slMissing.
    bool isStored(QStringView sColumn) const
    {
        return bValid || (!slMissing.isEmpty() && !slMissing.contains(sColumn.toString()));
    }

    friend bool operator==(const TLoudnessSetup &, const TLoudnessSetup &) = default;
};

struct TSessionInfo
{
    QString sReportID;
    QString sReportVersion;
    double dtDateTime = 0.0;
    QString sInstrument;
    QString sShowTitle;
    QString sShowNumber;
    QString sOperatorName;
    QString sFormat;
    QString sTimeCodeStart;
    QString sTimeCodeEnd;
    QString sNotes;
    TLoudnessSetup rLoudnessSetup;

    friend bool operator==(const TSessionInfo &, const TSessionInfo &) = default;
};

// iLoggingStatus codes of TInstrumentInfo.
enum TLoggingStatus : int {
    lsDisconnected = 0,
    lsConnecting = 1,
    lsReady = 2,
    lsLogging = 3,
    lsWaitingForStart = 4,
    lsWaitingForStop = 5,
    lsLoggingStarted = 6,
    lsPaused = 7,
    lsPausedWaiting = 8,
};

struct TInstrumentInfo
{
    int iLoggingStatus = lsDisconnected;
    QString sInstrumentName;
    QString sHostName;
    int iPort = 0;
    QString sUserName;
    QString sPassword;
    bool bNetFinderName = false;
    int iSerialNo = 0;
    bool bComPort = false;
    bool bValid = false;
    // The key under which the desktop's secret store holds the password; empty when
    // the password is kept in the settings file (see StoredPasswords).
    QString sPasswordRef;

    friend bool operator==(const TInstrumentInfo &, const TInstrumentInfo &) = default;
};

struct TLoudnessData
{
    QString sTimeCode;
    double nMeterPeakLimit = 0.0;
    double nMeterLowLimit = 0.0;
    double nLoudnessHi = 0.0;
    double nLoudnessLow = 0.0;
    double nLoudnessIntegrating = 0.0;
    double nInstantaneousPeak = 0.0;
    int iMeterTimeInterval = 0;
    int iPeakChannel = 0;
    int iPeakCount = 0;
    QStringList slViolatingRec;
};

// The identity of the instrument logged from, serial or network alike: what it reports
// of itself on connecting (a network instrument only its banner's name and serial
// number). The name is the program's own from its first days; it has nothing to do
// with UDP.
struct TUDPInstrumentInfo
{
    QString sTypeName;
    int iTypeNo = 0;
    int iSerialNo = 0;
    int iSoftwarePackage = 0;
    int iRunVerMajor = 0;
    int iRunVerMinor = 0;
    int iFPGAVersion = 0;
    bool bValid = false;

    // A reported number replaces the field only when it is a valid integer text;
    // otherwise the field keeps what it had.
    void setTypeNo(const QString &text);
    void setSerialNo(const QString &text);
    void setSoftwarePackage(const QString &text);
    void setRunVerMajor(const QString &text);
    void setRunVerMinor(const QString &text);
    void setFPGAVersion(const QString &text);
    // Marks the identity valid once a serial number and a major version above 0 are
    // known; never resets it.
    void updateValidity();
};

// The one lookup from a configuration code to its display name: a code outside the
// table (negative, -999, beyond the end) gives the table's last entry.
QString GetStrArray(int code, const QStringList &table);

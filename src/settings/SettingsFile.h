#pragma once

// Every user setting of the program, as read from and written to the one settings
// file per user. The main window keeps one of these, reads it once when it is first
// shown and writes it once when it closes; dialogs change the fields in between.

#include "core/LogLevel.h"
#include "settings/LoudnessProfile.h"
#include "settings/OptionRecords.h"
#include "settings/SharedRecords.h"
#include "settings/TimecodeControl.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TWindowGeometry
{
    int iLeft = 10;
    int iTop = 10;
    int iWidth = 800;
    int iHeight = 600;
    bool bMaximized = false;

    friend bool operator==(const TWindowGeometry &, const TWindowGeometry &) = default;
};

// The data filter dialog's switches and texts, kept as the dialog shows them.
struct TFilterSettings
{
    bool bEnableTCStart = false;
    bool bEnableTCEnd = false;
    bool bEnablePeakOver = false;
    bool bEnablePeakUnder = false;
    bool bEnableHiOver = false;
    bool bEnableHiUnder = false;
    bool bEnableLoOver = false;
    bool bEnableLoUnder = false;
    bool bEnableIntOver = false;
    bool bEnableIntUnder = false;
    QString sTCStart = QStringLiteral("00:00:00:00");
    QString sTCEnd = QStringLiteral("00:00:00:00");
    QString sPeakOver = QStringLiteral("-80.0");
    QString sHiOver = QStringLiteral("-80.0");
    QString sLoOver = QStringLiteral("-80.0");
    QString sIntOver = QStringLiteral("-80.0");
    QString sPeakUnder = QStringLiteral("0.0");
    QString sHiUnder = QStringLiteral("0.0");
    QString sLoUnder = QStringLiteral("0.0");
    QString sIntUnder = QStringLiteral("0.0");

    friend bool operator==(const TFilterSettings &, const TFilterSettings &) = default;
};

// Where the settings live: the per-user configuration folder followed by
// "Orvane/VexoLogging". Both functions create the folder with its parents, each its
// owner's alone whatever the umask (FileAccess::makeOwnerOnlyFolder).
namespace SettingsLocation {
QString dataFolder();
QString settingsFile();
} // namespace SettingsLocation

struct TSettings
{
    using LogSink = ::LogSink;

    // The eleven lines of the report's free text block that a new installation shows.
    static QStringList DefaultUserText();

    // Reads the file at sINI in a fixed order of sections. A missing file, section or
    // key gives the defaults. The result is false when the file cannot be read or a
    // colour text is no colour; reading stops there and what was read before stays
    // set. Network instruments are appended to the list, not replacing it.
    // Credentials stored as no Base64 text are reported to log as "Decrypt Error: "
    // and the stored text. A password kept in the secret store is read as its
    // reference, the password left empty (StoredPasswords looks it up).
    bool ReadIni(const QString &sINI, int iMonitorCount, const LogSink &log = {});

    // Writes every setting into the file at sINI, keeping what the file holds beyond
    // them. iSelectedPage is the main page shown now: only the logging (0) and the
    // database (1) page are remembered. A password with a reference into the secret
    // store is written as the reference alone. The enciphered credentials carry the
    // moment of the call; the caller waits CredentialPause before it (SettingsWriter
    // does). The file is its owner's alone, as it holds credentials. False when the
    // file could not be written.
    bool WriteIni(const QString &sINI, int iMonitorCount, int iSelectedPage) const;

    // After a failed ReadIni: keeps the file as sINI + ".BAK", its owner's alone (an
    // existing backup is never replaced), deletes it and reads the defaults. False
    // when the file could not be set aside, so nothing was reset.
    bool RecoverFromFailedRead(const QString &sINI, int iMonitorCount, const LogSink &log = {});

    // Main window geometry, after the monitor rule: a file written with another number
    // of monitors places the window at the default place and size.
    TWindowGeometry rWindow;
    // The selected main page: 0 logging, 1 database.
    int iActivePage = 0;
    // A chart window's geometry, kept from start to close.
    TWindowGeometry rChartWindow;

    // Known database files, kept sorted.
    QStringList slLocalDB;
    QString sDatabaseFileName;
    // User-interface language: 0 English, 1 Danish.
    int iLNG = 0;
    bool bAskForSessionInfo = true;
    bool bAllowSessionInfoEdit = false;

    // The database server sessions may be kept on: its URL without the password
    // (TDatabaseServer reads it), empty when none is set up, and its password, stored
    // enciphered as the instruments' credentials are.
    QString sDatabaseServer;
    QString sDatabaseServerPassword;
    // The server, not sDatabaseFileName, is the store in use (and connected to at start).
    bool bDatabaseServerInUse = false;

    // Removed entries stay with bValid false and are not written.
    QList<TInstrumentInfo> aNetworkInstruments;
    // The selected instrument, a serial one (bComPort, iPort its port) as well as a
    // network one, despite its name, which the settings keys keep; iPort 0 means none
    // was ever selected. While logging it also holds the live state the window shows
    // (iLoggingStatus, the instrument's name and serial number).
    TInstrumentInfo rActiveNetworkCFG = [] {
        TInstrumentInfo none;
        none.bNetFinderName = true;
        return none;
    }();

    TPDFOptions rPDFOptions = [] {
        TPDFOptions options;
        options.slUserText = DefaultUserText();
        return options;
    }();
    TOrganisation rOrganisation;
    // The folders the file choosers last chose in, one for each kind of file: database
    // files, exported documents, and pictures for the reports.
    QString sLastFolderDatabase;
    QString sLastFolderExport;
    QString sLastFolderImage;
    TCSVOptions rCSVOptions;
    TFilterSettings rFilterOptions;
    TChartOptions rChartOptions;
    TTimecodeControl TCCtrl;
    TTableColorOptions rTablePeakColorOptions;
    TTableColorOptions rTableSTMaxColorOptions;
    TTableColorOptions rTableSTMinColorOptions;
    TTableColorOptions rTableIntColorOptions;

    // 1 stamps samples with the PC clock; anything else uses the instrument's timecode.
    int iTimesource = 0;
    TDataOptions DataOptions;

    // The station's own loudness profiles, in the order they were added; the shipped
    // ones are not stored. A stored profile without an id is left out when read.
    QList<LoudnessProfile> aLoudnessProfiles;
    // The id of the profile sessions are judged against unless another is chosen.
    QString sDefaultProfile = QLatin1String(LoudnessProfiles::kDefaultId);
};

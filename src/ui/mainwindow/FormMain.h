#pragma once

// The main window: the application. It owns the settings in memory, the session
// database object, the log and the window side of the logging channels
// (TLoggingController, with the message socket), and two pages: the logging page
// with the live view and the database page with the session browser.
//
// The worker is made by a launcher: it creates the worker for the settings'
// instrument, attaches it to the controller and lets it run. The window starts with
// the one that makes the logging thread; tests install one that makes a stand-in.

#include "capture/LoggingWorkerInterface.h"
#include "settings/MainGuiState.h"
#include "settings/SettingsFile.h"
#include "store/LoadedSession.h"
#include "text/CatalogueRows.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/InterfaceTranslation.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class ApplicationLog;
class CloseWait;
class CurrentStore;
class LiveView;
class NetworkLogin;
class TReceiveBuffer;
class TelnetClient;
class TfrmAbout;
class TfrmAddNetworkInstrument;
class TfrmDBSelect;
class TfrmInstrumentSelect;
class TfrmLicenses;
class LogWindow;
class TfrmOptions;
class TfrmSessionInfo;
class TfrmTCControl;
class TfrmWaitIndicator;
class QTabWidget;
class TChartTabs;
class TDatabasePage;
class TExportCommands;
class RecentDatabasesMenu;
class TSessionBrowser;
class TLoggingController;
class TLoggingPage;
class TStatusBarPanels;
class ServerReachability;
class ServerStatusPanel;
class SessionListWatcher;
class SettingsWriter;
class StoreChoice;
class StoredPasswords;
struct TLoudnessData;
struct TMainMenu;
struct TSessionInfo;

class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Creates, attaches and starts the worker for the instrument of the settings.
    // False when no worker could be made.
    using WorkerLauncher = std::function<bool(TLoggingController &controller, const TSettings &settings)>;

    // The GUI states of SetMainGUI, also as TfrmMain::gsConnected and so on.
    using enum TMainGuiState;

    // sDataFolder holds the settings file; empty means the per-user data folder.
    explicit TfrmMain(const QString &sDataFolder = QString(), QWidget *parent = nullptr);
    ~TfrmMain() override;

    void setWorkerLauncher(WorkerLauncher launcher);
    // How long closing while logging waits for the session to end before the window
    // closes all the same. Only tests shorten it.
    void setCloseWait(std::chrono::milliseconds wait);

    // Sets the controls of one GUI state: the pages and the Options dialog apply it to
    // their own, the window to its menu and status bar; each state touches only its
    // own controls. Numbers outside 0 to 7 do nothing.
    void SetMainGUI(int iState);
    // Writes every caption, label and grid title in the current language.
    void UpdateGUIStrings();
    // Applies the chart options to the live chart (also after the Options dialog).
    void RefreshChartLoggingSettings();

    // The one message dialog, in the operator's language; Enter presses defaultButton.
    int ShowMessage(const QString &sText, DialogSeam::TMsgDlgType kind, int buttons,
                    int defaultButton = DialogSeam::mbNone);

    // The logging page's handlers.
    void btnConnectClick();
    void btnStartLogClick();
    void btnStopLogClick();
    void chkAutoStartClick();
    // Whether the connected instrument can pause a session.
    bool IsPauseAvailable() const;

    void UpdateSGLoudnessData(const TLoudnessData &data);
    void UpdateSGSessionInfo(const TSessionInfo &session);
    void UpdateSGLoudnessSetup(const TSessionInfo &session);

    // The settings in memory, which the window and its dialogs change; its other
    // parts are given only what they read, or the record they change.
    TSettings &settings() { return m_settings; }
    // The settings file the window reads at start and writes at close.
    const QString &sINI() const { return m_sINI; }
    // The session loaded on the database page, which its grids, charts and exports read.
    const TLoadedSession &loadedSession() const { return m_loadedSession; }
    // The store the browser shows and the logging side writes to, and where it is.
    CurrentStore &currentStore() { return *m_currentStore; }
    ApplicationLog &log() { return *m_log; }
    TLoggingController &controller() { return *m_controller; }

    TLoggingPage &loggingPage() { return *m_loggingPage; }
    TDatabasePage &databasePage() { return *m_databasePage; }
    TSessionBrowser &sessionBrowser() { return *m_sessionBrowser; }
    TMainMenu &menu() { return *m_menu; }
    TStatusBarPanels &statusPanels() { return *m_statusPanels; }
    // The database server in use and whether it answers; showMessage() puts another
    // word about it there (the logging side's, while it logs locally).
    ServerStatusPanel &serverPanel() { return *m_serverPanel; }
    ServerReachability &serverReachability() { return *m_serverReachability; }
    // Hears the server in use announce changes to its sessions, so that the list shows
    // what other loggers store without being asked.
    SessionListWatcher &sessionListWatcher() { return *m_sessionListWatcher; }
    QTabWidget &PageCtrl() { return *m_PageCtrl; }
    // The chart tabs after the two pages, with the chart export menu.
    TChartTabs &chartTabs() { return *m_chartTabs; }

    RecentDatabasesMenu &recentDatabases() { return *m_recentDatabases; }

    // Menu commands.
    void mnuInstrumentSelectClick();
    void mnuDBSelectClick();
    void mnuTCControlClick();
    void mnuAboutClick();
    void mnuLicenseClick();
    void mnuShowLogClick();
    // Writes the settings as they are now; a write that fails is told to the operator
    // while the window is there.
    void writeSettings();
    void mnuOptionsClick();

    // After the Options dialog took its entries over: the timecode control offer,
    // every text in the chosen language, the data grid and the live chart follow.
    void OptionsApplied();
    // Deletes the settings file and reads every default. False, with nothing
    // changed, when the file is there and cannot be deleted.
    bool RestoreDefaultSettings();

signals:
    // The start-up offer of the database dialog is done (or was not needed).
    void startUpCompleted();
    // The settings file that closing writes has been written (or could not be). The
    // window is gone by then; the application runs until this moment.
    void settingsWritten(bool bWritten);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    // True when the window may close now. Closing while logging stops the session
    // first: then this is false and CloseWait completes the close later.
    bool FormCloseQuery();
    void FormClose();
    void StartUpMessage();

    // The store, the server's watches, the log and the settings' writer.
    void buildServices();
    void buildControls();
    void buildDialogs();
    // The chart tabs, the session browser and what it tells the window.
    void buildBrowser();
    // The session list and the server panel follow what the logging side stores.
    void followSessionsStored();
    void connectStore();
    void connectController();
    void connectControls();
    void SettingsWriteFailed();
    void applyWindowGeometry();
    // The database the settings remember; without one the start-up asks for one.
    void openLastDatabase();
    void showActiveInstrumentPanels();
    // The auto-start box and the timecode control menu entry are there exactly when
    // the feature is offered; a hidden box is switched off.
    void ShowTimecodeControlOption();
    void endLaunchedWorkers();

    void RefreshInstrumentInfo();
    void showInstrumentPanels();
    void showWait(const QString &sText);

    QString m_sDataFolder;
    QString m_sINI;
    TSettings m_settings;
    // The passwords kept in the desktop's secret store, and the writer that puts them
    // there before it writes the settings file.
    StoredPasswords *m_storedPasswords = nullptr;
    SettingsWriter *m_settingsWriter = nullptr;
    CurrentStore *m_currentStore = nullptr;
    ServerReachability *m_serverReachability = nullptr;
    SessionListWatcher *m_sessionListWatcher = nullptr;
    StoreChoice *m_storeChoice = nullptr;
    TLoadedSession m_loadedSession;
    ApplicationLog *m_log = nullptr;
    TLoggingController *m_controller = nullptr;
    WorkerLauncher m_workerLauncher;
    CloseWait *m_closeWait = nullptr;
    // The operator agreed to close while logging; the close waits for the session's end.
    bool m_bCloseConfirmed = false;
    // The workers the window's own launcher made. They free themselves when their run
    // ends; one still running when the window goes is stopped and joined then, as it
    // reads the settings this window owns.
    QList<QPointer<ILoggingWorker>> m_launchedWorkers;

    // The window's own Telnet client, for the instrument dialogs' connection tests.
    std::unique_ptr<TReceiveBuffer> m_telnetBuffer;
    TelnetClient *m_Telnet = nullptr;
    NetworkLogin *m_Login = nullptr;

    TfrmWaitIndicator *m_frmWaitIndicator = nullptr;
    TfrmDBSelect *m_frmDBSelect = nullptr;
    TfrmSessionInfo *m_frmSessionInfo = nullptr;
    TfrmTCControl *m_frmTCControl = nullptr;
    TfrmAddNetworkInstrument *m_frmAddNetworkInstrument = nullptr;
    TfrmInstrumentSelect *m_frmInstrumentSelect = nullptr;
    TfrmAbout *m_frmAbout = nullptr;
    TfrmLicenses *m_frmLicenses = nullptr;
    LogWindow *m_frmLog = nullptr;
    TfrmOptions *m_frmOptions = nullptr;
    TExportCommands *m_exportCommands = nullptr;
    RecentDatabasesMenu *m_recentDatabases = nullptr;
    // The toolkit's own dialogs and menus speak the interface language too.
    InterfaceTranslation m_interfaceTranslation;

    std::unique_ptr<TMainMenu> m_menu;
    std::unique_ptr<TStatusBarPanels> m_statusPanels;
    ServerStatusPanel *m_serverPanel = nullptr;
    QTabWidget *m_PageCtrl = nullptr;
    TLoggingPage *m_loggingPage = nullptr;
    TDatabasePage *m_databasePage = nullptr;
    TSessionBrowser *m_sessionBrowser = nullptr;
    TChartTabs *m_chartTabs = nullptr;
    LiveView *m_liveView = nullptr;

    bool m_bShowDBSelectWindow = false;
    bool m_bShown = false;
    // Why the station key cannot sign, told once the window is on screen.
    QString m_sStationKeyError;
    // What merging the recovery files of the database opened came to, for the status
    // line that names the sessions finished after a crash, which follows.
    QString m_sRecoveryNote;
    bool m_bClosed = false;
};

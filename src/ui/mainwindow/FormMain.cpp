/*
 * Builds the main window's whole object graph once, from the constructor, and wires it together.
 * FormCreate runs a fixed order: the services (store, server reachability, session list watcher,
 * log, stored passwords, settings writer), then the logging controller and its default worker
 * launcher, then the menu, status bar and pages, the dialogs, and the chart tabs with the session
 * browser. After that it connects the store choice, the controller and the controls. The order is
 * needed because each step takes references to objects made by earlier ones. Workers made by the
 * default launcher are tracked so that the destructor can end any that are still alive. Status
 * panel 0 is shared: sessions stored, recovery notes, database busy text, server refusals and
 * export status all write it, and the last write wins.
 */
#include "ui/mainwindow/FormMain.h"

#include "access/CurrentStore.h"
#include "capture/LoggingController.h"
#include "capture/LoggingThread.h"
#include "core/ApplicationLog.h"
#include "core/FileAccess.h"
#include "instrument/NetworkLogin.h"
#include "instrument/ReceiveBuffer.h"
#include "instrument/TelnetClient.h"
#include "settings/SettingsWriter.h"
#include "settings/StoredPasswords.h"
#include "station/ServerReachability.h"
#include "station/SessionListWatcher.h"
#include "ui/charts/ChartTab.h"
#include "ui/charts/ChartTabs.h"
#include "ui/commands/ExportCommands.h"
#include "ui/dialogs/FormAbout.h"
#include "ui/dialogs/FormDBSelect.h"
#include "ui/dialogs/FormLicenses.h"
#include "ui/dialogs/FormSessionInfo.h"
#include "ui/dialogs/FormTCControl.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/dialogs/LogWindow.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/dialogs/instrument/FormAddNetworkInstrument.h"
#include "ui/dialogs/instrument/FormInstrumentSelect.h"
#include "ui/dialogs/options/FormOptions.h"
#include "ui/mainwindow/CloseWait.h"
#include "ui/mainwindow/LiveVerdictPanel.h"
#include "ui/mainwindow/LiveView.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/MainMenuLook.h"
#include "ui/mainwindow/RecentDatabasesMenu.h"
#include "ui/mainwindow/RecoveryNotes.h"
#include "ui/mainwindow/ServerStatusPanel.h"
#include "ui/mainwindow/StatusBarPanels.h"
#include "ui/mainwindow/StoreChoice.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"
#include "ui/widgets/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <utility>

using DialogSeam::TMsgDlgType;

// The folder may be empty here; FormCreate replaces an empty one with the per-user data folder
// before the settings file path is formed.
TfrmMain::TfrmMain(const QString &sDataFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_sDataFolder(sDataFolder)
{
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // This runs in the destructor body, before the members are destroyed, so a still-running
    // worker is ended while m_settings, which it reads, is still alive.
    endLaunchedWorkers();
}

// A QPointer turns null once its worker has freed itself. Deleting a null pointer does nothing, so
// only workers that are still alive are destroyed here.
void TfrmMain::endLaunchedWorkers()
{
    // The event loop may have ended before a disconnected worker could free itself,
    // or the window goes without being closed: its destructor ends the run and joins
    // the thread.
    for (const QPointer<ILoggingWorker> &worker : std::as_const(m_launchedWorkers))
        delete worker.data();
    m_launchedWorkers.clear();
}

// Replacing the launcher drops the default one, so workers made by the new launcher are not added
// to m_launchedWorkers and are not ended by the destructor.
void TfrmMain::setWorkerLauncher(WorkerLauncher launcher)
{
    m_workerLauncher = std::move(launcher);
}

void TfrmMain::setCloseWait(std::chrono::milliseconds wait)
{
    m_closeWait->setWait(wait);
}

int TfrmMain::ShowMessage(const QString &sText, TMsgDlgType kind, int buttons, int defaultButton)
{
    // The language is read on every call, so a language changed in Options applies to the next
    // message shown.
    return ShowMessageDialog(this, sText, kind, buttons, m_settings.iLNG, defaultButton);
}

void TfrmMain::FormCreate()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vexo Logging"));
    // Every window of the program shows its logo, dialogs and message boxes too.
    QApplication::setWindowIcon(Pictures::productIcon());
    setMinimumSize(WindowPlacement::kMinimumSize);

    // The services come first because the controller, the dialogs and the store choice all take
    // references to the store, the log and the watchers.
    buildServices();
    // A folder given by the caller is passed to FileAccess::makeOwnerOnlyFolder. The default
    // folder comes from SettingsLocation as it is.
    if (m_sDataFolder.isEmpty()) {
        m_sDataFolder = SettingsLocation::dataFolder();
    } else {
        FileAccess::makeOwnerOnlyFolder(m_sDataFolder);
    }
    // For example, the data folder "/tmp/x" gives "/tmp/x/VexoLogging.INI".
    m_sINI = QDir(m_sDataFolder).filePath(QStringLiteral("VexoLogging.INI"));

    // The controller holds references to m_settings, the current store and the log, so
    // buildServices must have run. It is a child of the window.
    m_controller = new TLoggingController(m_settings, LiveLoggingState(m_settings), *m_currentStore, *m_log, this);
    m_controller->setSpoolFolder(m_sDataFolder);
    // The worker runs once this handler returns, so it is attached before it reports.
    m_workerLauncher = [this](TLoggingController &controller, const TSettings &settings) {
        auto *worker = new TLoggingThread(0, settings, controller.udpPort(), controller.rSessionInfo());
        m_launchedWorkers.removeAll(nullptr);
        m_launchedWorkers.append(worker);
        controller.attachWorker(worker);
        return true;
    };
    // The build steps depend on each other in this order. buildBrowser reads menu actions from
    // buildControls and the wait indicator from buildDialogs. connectStore needs the session
    // browser and the recent databases menu. connectControls needs the chart tabs.
    buildControls();
    buildDialogs();
    buildBrowser();
    connectStore();
    connectController();
    connectControls();
    // The window starts in the not-connected state only after every handler that SetMainGUI's
    // pages rely on is connected.
    SetMainGUI(gsNotConnected);
    // The close wait is made last, with the finished window and controller. setCloseWait
    // dereferences it, so it is only usable after construction.
    m_closeWait = new CloseWait(*this, *m_controller);

    // Without the socket no live data arrives; the program runs on all the same.
    m_controller->bindMessageSocket();
}

void TfrmMain::buildServices()
{
    m_currentStore = new CurrentStore(this);
    m_serverReachability = new ServerReachability(this);
    m_sessionListWatcher = new SessionListWatcher(this);
    m_log = new ApplicationLog(this);
    QString sLogError;
    // A log file that cannot be kept does not stop start-up; the reason is written into the
    // in-memory log as a warning.
    if (!m_log->keepFile(ApplicationLog::defaultFilePath(), sLogError))
        m_log->AddLog(-1, LogLevel::Warning, sLogError);
    // The password store reports through m_log, which must already exist.
    m_storedPasswords = new StoredPasswords(
        m_settings, [this](LogLevel level, const QString &sMessage) { m_log->AddLog(-1, level, sMessage); }, this);
    m_settingsWriter = new SettingsWriter(*m_storedPasswords, this);
    connect(m_settingsWriter, &SettingsWriter::written, this, [this](bool bWritten) {
        if (!bWritten) {
            m_log->AddLog(-1, LogLevel::Error,
                          QStringLiteral("Could not write the settings file ") + m_sINI + QStringLiteral("."));
            // After the window has gone nobody may be asked to answer; before, the operator
            // is told, after this handler so the writer's report reaches everyone first.
            if (!m_bClosed)
                QMetaObject::invokeMethod(this, &TfrmMain::SettingsWriteFailed, Qt::QueuedConnection);
        }
        // The signal is emitted whether or not the write succeeded, after any failure has been
        // logged.
        emit settingsWritten(bWritten);
    });
}

void TfrmMain::buildControls()
{
    // statusBar() creates the window's status bar if it has none, so the panels and the server
    // panel share that one bar.
    m_menu = std::make_unique<TMainMenu>(*this);
    m_statusPanels = std::make_unique<TStatusBarPanels>(*statusBar());
    m_serverPanel = new ServerStatusPanel(*statusBar());

    // The tabs get empty captions here; the texts in the current language are written later.
    m_PageCtrl = new QTabWidget(this);
    m_PageCtrl->setObjectName(QStringLiteral("PageCtrl"));
    // The language is passed as a function and read at call time, so the page follows a language
    // changed later.
    m_loggingPage = new TLoggingPage(
        m_settings.rChartOptions, [this] { return m_settings.iLNG; }, m_PageCtrl);
    m_databasePage = new TDatabasePage(m_PageCtrl);
    // Tab 0 is the logging page and tab 1 the database page; the chart tabs are added after these
    // two.
    m_PageCtrl->addTab(m_loggingPage, QString());
    m_PageCtrl->addTab(m_databasePage, QString());
    setCentralWidget(m_PageCtrl);
    MainMenuLook::apply(*m_menu, *m_databasePage);
}

void TfrmMain::buildDialogs()
{
    // One receive buffer, Telnet client and login are shared by both instrument dialogs, so they
    // must be made before those dialogs.
    m_telnetBuffer = std::make_unique<TReceiveBuffer>();
    m_Telnet = new TelnetClient(this);
    m_Login = new NetworkLogin(*m_Telnet, *m_telnetBuffer, this);

    m_frmWaitIndicator = new TfrmWaitIndicator(this);
    m_frmDBSelect = new TfrmDBSelect(m_settings, *m_currentStore, this);
    m_frmSessionInfo = new TfrmSessionInfo(m_settings, this);
    m_frmTCControl = new TfrmTCControl(m_settings, this);
    m_frmAddNetworkInstrument = new TfrmAddNetworkInstrument(m_settings, *m_Telnet, *m_Login, this);
    m_frmInstrumentSelect = new TfrmInstrumentSelect(m_settings, *m_frmAddNetworkInstrument, *m_Telnet, *m_Login,
                                                     *m_log, this);
    m_frmAbout = new TfrmAbout(this);
    m_frmLicenses = new TfrmLicenses(this);
    m_frmLog = new LogWindow(*m_log, this);
    m_frmOptions = new TfrmOptions(*this, m_settings, [this] { return RestoreDefaultSettings(); });
    connect(m_frmOptions, &TfrmOptions::optionsApplied, this, &TfrmMain::OptionsApplied);
    connect(m_frmDBSelect, &TfrmDBSelect::logMessage, this,
            [this](LogLevel level, const QString &sMessage) { m_log->AddLog(-1, level, sMessage); });
    // The reload goes straight to the controller, which is why FormCreate makes the controller
    // before buildDialogs.
    connect(m_frmTCControl, &TfrmTCControl::reloadRequested, m_controller, &TLoggingController::reloadTimecodeControl);
    connect(m_frmInstrumentSelect, &TfrmInstrumentSelect::instrumentSelected, this,
            [this](const QString &sSerialPanelText) {
                m_statusPanels->setText(2, sSerialPanelText);
                showInstrumentPanels();
            });
    // One close handler serves both instrument dialogs, because both show their waits in the
    // single wait indicator.
    const auto closeWait = [this] { m_frmWaitIndicator->CloseWait(); };
    connect(m_frmInstrumentSelect, &TfrmInstrumentSelect::waitRequested, this, &TfrmMain::showWait);
    connect(m_frmInstrumentSelect, &TfrmInstrumentSelect::waitFinished, this, closeWait);
    connect(m_frmAddNetworkInstrument, &TfrmAddNetworkInstrument::waitRequested, this, &TfrmMain::showWait);
    connect(m_frmAddNetworkInstrument, &TfrmAddNetworkInstrument::waitFinished, this, closeWait);
}

void TfrmMain::buildBrowser()
{
    const TMainMenu &m = *m_menu;
    m_chartTabs = new TChartTabs(*this, *m_PageCtrl,
                                 {m.popTab, m.popTabClose, m.popExportChart, m.popExportToPDF, m.popExportToPDFFullPage,
                                  m.popCopyChartClipBrd, m.mnuTCControl},
                                 m_settings, m_loadedSession, *m_frmWaitIndicator);
    // The current session is passed as a function, so the browser always reads the controller's
    // live value.
    m_sessionBrowser = new TSessionBrowser(*this, *m_databasePage, m_settings, *m_currentStore, m_loadedSession,
                                           *m_frmWaitIndicator, *m_frmSessionInfo,
                                           [this] { return m_controller->sCurrentSession(); });
    m_sessionBrowser->setSpoolFolder(m_sDataFolder);
    connect(m_sessionBrowser, &TSessionBrowser::guiStateRequested, this, &TfrmMain::SetMainGUI);
    connect(m_sessionBrowser, &TSessionBrowser::storeFailed, this, [this] { m_serverReachability->check(); });
    connect(m_sessionBrowser, &TSessionBrowser::interruptedSessionsFinished, m_controller,
            &TLoggingController::noteFinishedSessions);
    connect(m_sessionBrowser, &TSessionBrowser::recoveryFilesMerged, m_controller,
            &TLoggingController::noteMergedRecovery);
    // The merge note is parked in m_sRecoveryNote until the list of sessions finished after a
    // crash arrives.
    connect(m_sessionBrowser, &TSessionBrowser::recoveryFilesMerged, this,
            [this](const QList<RecoveryFileMerge> &merged, const QString &sFailure) {
                m_sRecoveryNote = RecoveryNotes::merged(merged, sFailure);
            });
    connect(m_sessionBrowser, &TSessionBrowser::interruptedSessionsFinished, this,
            [this](const QList<FinishedSession> &finished) {
                // std::exchange hands the parked note over and empties it, so it is used once.
                // With no merge before, the note passed is empty.
                const QString sNote = RecoveryNotes::finished(finished, std::exchange(m_sRecoveryNote, QString()));
                // An empty note leaves panel 0 as it is.
                if (!sNote.isEmpty())
                    m_statusPanels->setText(0, sNote);
            });
    followSessionsStored();
    // The recent list goes in before the action that follows the database entry. With actions
    // [mnuDBSelect, Exit], indexOf gives 0 and value(1) gives Exit. When mnuDBSelect is the last
    // action, value() returns a null pointer.
    const QList<QAction *> fileItems = m.mnuFiles->actions();
    m_recentDatabases = new RecentDatabasesMenu(*m.mnuFiles, fileItems.value(fileItems.indexOf(m.mnuDBSelect) + 1),
                                                *m.mnuDBSelect, m_settings, this);
    connect(m_recentDatabases, &RecentDatabasesMenu::databaseChosen, m_frmDBSelect, &TfrmDBSelect::UseDatabase);
}

void TfrmMain::followSessionsStored()
{
    // The row of the session being logged changes colour when logging starts and ends.
    connect(m_controller, &TLoggingController::sessionStarted, m_sessionBrowser,
            &TSessionBrowser::CurrentSessionChanged);
    connect(m_controller, &TLoggingController::guiStateRequested, m_sessionBrowser,
            &TSessionBrowser::CurrentSessionChanged);
    connect(m_controller, &TLoggingController::sessionStored, m_sessionBrowser, &TSessionBrowser::SessionStored);
    connect(m_controller, &TLoggingController::sessionSpooled, m_sessionBrowser, &TSessionBrowser::SessionSpooled);
    connect(m_controller, &TLoggingController::sessionEndStored, this, [this](const TSessionInfo &session) {
        m_statusPanels->setText(0, tr("Session \"%1\" is stored.").arg(session.sShowTitle));
    });
    // What other loggers store on the server in use, and, on listening again, whatever
    // changed while the watcher could not hear it.
    connect(m_sessionListWatcher, &SessionListWatcher::sessionsChanged, m_sessionBrowser,
            &TSessionBrowser::SessionStored);
    connect(m_sessionListWatcher, &SessionListWatcher::listening, m_sessionBrowser, &TSessionBrowser::SessionStored);
    // When the server is reachable again, the empty string clears the panel's message.
    connect(m_controller, &TLoggingController::serverUnreachableChanged, m_serverPanel,
            [this](bool bUnreachable, const QString &sText) {
                m_serverPanel->showMessage(bUnreachable ? sText : QString());
            });
    connect(m_controller, &TLoggingController::sessionStarted, m_serverPanel,
            [this] { m_serverPanel->setLogging(true); });
    // The logging flag set at session start is cleared whenever logging ends, not only when a
    // session is stored.
    connect(m_controller, &TLoggingController::loggingEnded, m_serverPanel,
            [this] { m_serverPanel->setLogging(false); });
}

void TfrmMain::connectStore()
{
    // The store choice takes references to nearly every part built so far, so it can only be made
    // after buildBrowser.
    m_storeChoice = new StoreChoice({*this, m_settings, *m_currentStore, *m_serverReachability, *m_sessionListWatcher,
                                     *m_controller, *m_sessionBrowser, *m_loggingPage, *m_statusPanels, *m_serverPanel,
                                     *m_recentDatabases, *m_frmWaitIndicator, *m_log},
                                    this);
    connect(m_storeChoice, &StoreChoice::guiStateRequested, this, &TfrmMain::SetMainGUI);
    connect(m_frmDBSelect, &TfrmDBSelect::databaseSelected, m_storeChoice,
            [this](const QString &sFileName, const QString &) { m_storeChoice->fileOpened(sFileName); });
    connect(m_frmDBSelect, &TfrmDBSelect::databaseClosed, m_storeChoice, &StoreChoice::fileClosed);
    connect(m_frmDBSelect, &TfrmDBSelect::serverChosen, m_storeChoice, &StoreChoice::openServer);
}

void TfrmMain::connectController()
{
    using C = TLoggingController;
    C *c = m_controller;
    connect(c, &C::messageRequested, this, [this](C::MessageKind kind, const QString &text) {
        // Any kind other than Error or Warning is shown as Information.
        const TMsgDlgType type = kind == C::MessageKind::Error     ? TMsgDlgType::Error
                                 : kind == C::MessageKind::Warning ? TMsgDlgType::Warning
                                                                   : TMsgDlgType::Information;
        ShowMessage(text, type, DialogSeam::mbOK);
    });
    connect(c, &C::guiStateRequested, this, &TfrmMain::SetMainGUI);
    connect(c, &C::waitIndicatorRequested, this, &TfrmMain::showWait);
    connect(c, &C::waitIndicatorCloseRequested, this, [this] { m_frmWaitIndicator->CloseWait(); });
    m_liveView = new LiveView(*this, *m_loggingPage, *c, m_settings);
    new LiveVerdictPanel(*statusBar(), *c, m_settings);
    // Panel 0 is otherwise empty.
    connect(c, &C::databaseBusyChanged, this,
            [this](bool, const QString &sText) { m_statusPanels->setText(0, sText); });
    connect(c, &C::serverRefusedRows, this, [this](const QString &sText) { m_statusPanels->setText(0, sText); });
}

void TfrmMain::connectControls()
{
    TLoggingPage &page = *m_loggingPage;
    connect(page.btnConnect, &QToolButton::clicked, this, &TfrmMain::btnConnectClick);
    connect(page.btnStartLog, &QToolButton::clicked, this, &TfrmMain::btnStartLogClick);
    connect(page.btnStopLog, &QToolButton::clicked, this, &TfrmMain::btnStopLogClick);
    connect(page.chkAutoStart, &QCheckBox::clicked, this, &TfrmMain::chkAutoStartClick);
    connect(m_databasePage->btnChart, &QToolButton::clicked, m_chartTabs, &TChartTabs::btnChartClick);
    // close() goes through closeEvent, so Exit takes the same path as closing the window,
    // including the wait while logging.
    connect(m_menu->mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(m_menu->mnuInstrumentSelect, &QAction::triggered, this, &TfrmMain::mnuInstrumentSelectClick);
    connect(m_menu->mnuDBSelect, &QAction::triggered, this, &TfrmMain::mnuDBSelectClick);
    connect(m_menu->mnuTCControl, &QAction::triggered, this, &TfrmMain::mnuTCControlClick);
    connect(m_menu->mnuAbout, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
    connect(m_menu->mnuLicense, &QAction::triggered, this, &TfrmMain::mnuLicenseClick);
    connect(m_menu->mnuShowLog, &QAction::triggered, this, &TfrmMain::mnuShowLogClick);
    connect(m_menu->mnuOptions, &QAction::triggered, this, &TfrmMain::mnuOptionsClick);
    // The export commands are made here, after the chart tabs, because they listen to the tabs'
    // chart export request.
    m_exportCommands = new TExportCommands(*this, *m_frmWaitIndicator, m_loadedSession, m_settings, this);
    connect(m_databasePage->popExportCSV, &QAction::triggered, m_exportCommands, &TExportCommands::popExportCSVClick);
    connect(m_databasePage->popExportPDF, &QAction::triggered, m_exportCommands, &TExportCommands::popExportPDFClick);
    connect(m_chartTabs, &TChartTabs::chartExportRequested, m_exportCommands, &TExportCommands::ChartExportChosen);
    connect(m_exportCommands, &TExportCommands::logMessage, this,
            [this](LogLevel level, const QString &sMessage) { m_log->AddLog(-1, level, sMessage); });
    connect(m_exportCommands, &TExportCommands::statusMessage, this,
            [this](const QString &sText) { m_statusPanels->setText(0, sText); });
}

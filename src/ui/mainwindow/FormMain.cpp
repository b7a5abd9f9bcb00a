#include "ui/mainwindow/FormMain.h"

#include "access/CurrentStore.h"
#include "browse/SessionTexts.h"
#include "capture/LoggingController.h"
#include "capture/LoggingThread.h"
#include "core/ApplicationLog.h"
#include "core/FileAccess.h"
#include "instrument/InstrumentInfoRows.h"
#include "instrument/NetworkLogin.h"
#include "instrument/ReceiveBuffer.h"
#include "instrument/TelnetClient.h"
#include "seal/StationKey.h"
#include "settings/DataSelection.h"
#include "settings/SettingsWriter.h"
#include "settings/StoredPasswords.h"
#include "station/ServerReachability.h"
#include "station/SessionListWatcher.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "text/SessionTextCleaning.h"
#include "text/TextUtils.h"
#include "ui/charts/ChartTab.h"
#include "ui/charts/ChartTabs.h"
#include "ui/charts/LiveChart.h"
#include "ui/commands/ExportCommands.h"
#include "ui/dialogs/BusyWindow.h"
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
#include "ui/mainwindow/LiveVerdictPanel.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/MenuStyle.h"
#include "ui/mainwindow/RecentDatabasesMenu.h"
#include "ui/mainwindow/ServerStatusPanel.h"
#include "ui/mainwindow/StatusBarPanels.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"
#include "ui/widgets/Pictures.h"
#include "verdict/LoudnessProfile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <utility>

using DialogSeam::TMsgDlgType;

namespace {

constexpr int kPageLogging = 0;
constexpr int kPageDatabase = 1;
// The database panel shows a shortened path.
constexpr int kDatabasePanelLength = 30;

// Rows of the live session grid, after the title row.
constexpr int kSessionInfoRows = 5;

// A server's name is cut at its end, a file's path in its middle.
QString serverPanelText(const TDatabaseServer &server)
{
    return TruncateString(server.displayName(), kDatabasePanelLength, false);
}

int monitorCount()
{
    return int(QGuiApplication::screens().size());
}

QStringList sessionTexts(const TSessionInfo &session)
{
    return {session.sShowTitle, session.sShowNumber, session.sOperatorName, session.sFormat, session.sNotes};
}

// Restores the cursor however the operation ends.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

TfrmMain::TfrmMain(const QString &sDataFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_sDataFolder(sDataFolder)
{
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    if (m_bClosingAfterLogging)
        QApplication::restoreOverrideCursor();
    endLaunchedWorkers();
}

void TfrmMain::endLaunchedWorkers()
{
    // The event loop may have ended before a disconnected worker could free itself,
    // or the window goes without being closed: its destructor ends the run and joins
    // the thread.
    for (const QPointer<ILoggingWorker> &worker : std::as_const(m_launchedWorkers))
        delete worker.data();
    m_launchedWorkers.clear();
}

void TfrmMain::setWorkerLauncher(WorkerLauncher launcher)
{
    m_workerLauncher = std::move(launcher);
}

int TfrmMain::ShowMessage(const QString &sText, TMsgDlgType kind, int buttons, int defaultButton)
{
    return ShowMessageDialog(this, sText, kind, buttons, m_settings.iLNG, defaultButton);
}

void TfrmMain::FormCreate()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vexo Logging"));
    // Every window of the program shows its logo, dialogs and message boxes too.
    QApplication::setWindowIcon(Pictures::productIcon());
    setMinimumSize(WindowPlacement::kMinimumSize);

    m_currentStore = new CurrentStore(this);
    m_serverReachability = new ServerReachability(this);
    m_sessionListWatcher = new SessionListWatcher(this);
    m_log = new ApplicationLog(this);
    QString sLogError;
    if (!m_log->keepFile(ApplicationLog::defaultFilePath(), sLogError))
        m_log->AddLog(-1, LogLevel::Warning, sLogError);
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
        emit settingsWritten(bWritten);
    });

    if (m_sDataFolder.isEmpty()) {
        m_sDataFolder = SettingsLocation::dataFolder();
    } else {
        FileAccess::makeOwnerOnlyFolder(m_sDataFolder);
    }
    m_sINI = QDir(m_sDataFolder).filePath(QStringLiteral("VexoLogging.INI"));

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
    buildControls();
    buildDialogs();
    connectController();
    connectControls();
    SetMainGUI(gsNotConnected);

    m_closeWaitTimer = new QTimer(this);
    m_closeWaitTimer->setSingleShot(true);
    connect(m_closeWaitTimer, &QTimer::timeout, this, &TfrmMain::closeAfterLogging);
    // Queued: the window must not go while the controller is still handling the report.
    connect(m_controller, &TLoggingController::loggingEnded, this, &TfrmMain::closeAfterLogging, Qt::QueuedConnection);

    // Without the socket no live data arrives; the program runs on all the same.
    m_controller->bindMessageSocket();
}

void TfrmMain::buildControls()
{
    m_menu = std::make_unique<TMainMenu>(*this);
    m_statusPanels = std::make_unique<TStatusBarPanels>(*statusBar());
    m_serverPanel = new ServerStatusPanel(*statusBar());

    m_PageCtrl = new QTabWidget(this);
    m_PageCtrl->setObjectName(QStringLiteral("PageCtrl"));
    m_loggingPage = new TLoggingPage(
        m_settings.rChartOptions, [this] { return m_settings.iLNG; }, m_PageCtrl);
    m_databasePage = new TDatabasePage(m_PageCtrl);
    m_PageCtrl->addTab(m_loggingPage, QString());
    m_PageCtrl->addTab(m_databasePage, QString());
    setCentralWidget(m_PageCtrl);
    styleMenus();
}

void TfrmMain::buildDialogs()
{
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
    const TMainMenu &m = *m_menu;
    m_chartTabs = new TChartTabs(*this, *m_PageCtrl,
                                 {m.popTab, m.popTabClose, m.popExportChart, m.popExportToPDF, m.popExportToPDFFullPage,
                                  m.popCopyChartClipBrd, m.mnuTCControl},
                                 m_settings, m_loadedSession, *m_frmWaitIndicator);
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
    connect(
        m_sessionBrowser, &TSessionBrowser::recoveryFilesMerged, this,
        [this](const QList<RecoveryFileMerge> &merged, const QString &sFailure) {
            QStringList mergedNames;
            QStringList sealedNames;
            QStringList unmerged;
            for (const RecoveryFileMerge &file : merged) {
                for (const RecoveredSession &session : file.sessions) {
                    const QString sName = QStringLiteral("%1 \"%2\"").arg(session.sReportID, session.sTitle);
                    (session.outcome == RecoveredSession::Outcome::Merged ? mergedNames : sealedNames).append(sName);
                }
                if (!file.sError.isEmpty())
                    unmerged.append(QFileInfo(file.sFile).fileName());
            }
            if (!sFailure.isEmpty())
                unmerged.append(sFailure);
            QStringList notes;
            if (!mergedNames.isEmpty())
                notes.append(tr("Merged from recovery files: %1").arg(mergedNames.join(QStringLiteral(", "))));
            if (!sealedNames.isEmpty())
                notes.append(
                    tr("Sealed, so not merged from recovery files: %1").arg(sealedNames.join(QStringLiteral(", "))));
            if (!unmerged.isEmpty())
                notes.append(tr("Recovery files not merged: %1").arg(unmerged.join(QStringLiteral(", "))));
            m_sRecoveryNote = notes.join(QStringLiteral("; "));
        });
    // The log has each session's detail; the operator learns here that there is some.
    connect(m_sessionBrowser, &TSessionBrowser::interruptedSessionsFinished, this,
            [this](const QList<FinishedSession> &finished) {
                const QString sRecoveryNote = std::exchange(m_sRecoveryNote, QString());
                if (finished.isEmpty()) {
                    if (!sRecoveryNote.isEmpty())
                        m_statusPanels->setText(0, tr("%1 (Help > Show Log)").arg(sRecoveryNote));
                    return;
                }
                QStringList names;
                for (const FinishedSession &session : finished)
                    names.append(QStringLiteral("%1 \"%2\"").arg(session.sReportID, session.sTitle));
                const QString sFinished = tr("Finished after a crash, from their stored samples: %1 (Help > Show Log)")
                                              .arg(names.join(QStringLiteral(", ")));
                m_statusPanels->setText(0, sRecoveryNote.isEmpty() ? sFinished
                                                                   : sRecoveryNote + QStringLiteral("; ") + sFinished);
            });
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
    connect(m_controller, &TLoggingController::serverUnreachableChanged, m_serverPanel,
            [this](bool bUnreachable, const QString &sText) {
                m_serverPanel->showMessage(bUnreachable ? sText : QString());
            });
    connect(m_controller, &TLoggingController::sessionStarted, m_serverPanel,
            [this] { m_serverPanel->setLogging(true); });
    connect(m_controller, &TLoggingController::loggingEnded, m_serverPanel,
            [this] { m_serverPanel->setLogging(false); });

    connect(m_frmDBSelect, &TfrmDBSelect::databaseSelected, this, [this](const QString &sFileName, const QString &) {
        awaitServer(std::nullopt);
        m_statusPanels->setDatabaseFile(sFileName);
        watchServer();
        SetMainGUI(gsDatabaseOpen);
        databaseOpened();
    });
    connect(m_frmDBSelect, &TfrmDBSelect::databaseClosed, this, [this] {
        awaitServer(std::nullopt);
        m_statusPanels->setText(1, QString());
        watchServer();
        SetMainGUI(gsNoDatabase);
    });
    connect(m_frmDBSelect, &TfrmDBSelect::serverChosen, this, &TfrmMain::openServer);
    connect(m_currentStore, &CurrentStore::openedInBackground, this, &TfrmMain::serverOpened);
    connect(m_currentStore, &CurrentStore::openFailed, this, &TfrmMain::serverOpenFailed);
    connect(m_serverReachability, &ServerReachability::changed, this, [this](bool bReachable, const QString &sText) {
        m_serverPanel->setReachable(bReachable, bReachable ? QString() : sText);
        if (bReachable && m_awaitedServer && !m_currentStore->isOpening())
            openRememberedServer(*m_awaitedServer);
    });
    const QList<QAction *> fileItems = m.mnuFiles->actions();
    m_recentDatabases = new RecentDatabasesMenu(*m.mnuFiles, fileItems.value(fileItems.indexOf(m.mnuDBSelect) + 1),
                                                *m.mnuDBSelect, m_settings, this);
    connect(m_recentDatabases, &RecentDatabasesMenu::databaseChosen, m_frmDBSelect, &TfrmDBSelect::UseDatabase);
    connect(m_frmDBSelect, &TfrmDBSelect::logMessage, this,
            [this](LogLevel level, const QString &sMessage) { m_log->AddLog(-1, level, sMessage); });
    connect(m_frmTCControl, &TfrmTCControl::reloadRequested, m_controller, &TLoggingController::reloadTimecodeControl);
    connect(m_frmInstrumentSelect, &TfrmInstrumentSelect::instrumentSelected, this,
            [this](const QString &sSerialPanelText) {
                m_statusPanels->setText(2, sSerialPanelText);
                showInstrumentPanels();
            });
    const auto closeWait = [this] { m_frmWaitIndicator->CloseWait(); };
    connect(m_frmInstrumentSelect, &TfrmInstrumentSelect::waitRequested, this, &TfrmMain::showWait);
    connect(m_frmInstrumentSelect, &TfrmInstrumentSelect::waitFinished, this, closeWait);
    connect(m_frmAddNetworkInstrument, &TfrmAddNetworkInstrument::waitRequested, this, &TfrmMain::showWait);
    connect(m_frmAddNetworkInstrument, &TfrmAddNetworkInstrument::waitFinished, this, closeWait);
}

void TfrmMain::styleMenus()
{
    using Pictures::TMenuImage;
    TMainMenu &m = *m_menu;
    TDatabasePage &db = *m_databasePage;
    for (QMenu *menu : {m.mnuFiles, m.mnuTools, m.mnuHelp, m.popTab, m.popExportChart, db.popSessions, db.popExport})
        MenuStyle::apply(menu);
    MenuStyle::setItemWidth(db.popExport, 120);
    MenuStyle::setItemWidth(m.popExportChart, 200);
    MenuStyle::setItemWidth(m.popTabClose, 75);
    db.popSessionDelete->setProperty(MenuStyle::kPlainWidthProperty, true);

    const std::pair<QAction *, TMenuImage> images[] = {
        {m.mnuInstrumentSelect, TMenuImage::Instruments},
        {m.mnuDBSelect, TMenuImage::Databases},
        {m.mnuExit, TMenuImage::Exit},
        {m.mnuOptions, TMenuImage::Options},
        {m.mnuTCControl, TMenuImage::TimecodeControl},
        {m.mnuLicense, TMenuImage::Licenses},
        {m.mnuAbout, TMenuImage::About},
        {db.popSessionRefresh, TMenuImage::Refresh},
        {db.popSessionFilter, TMenuImage::Filter},
        {db.popSessionInfoEdit, TMenuImage::EditInfo},
        {db.popSessionDelete, TMenuImage::Delete},
        {db.popExportPDF, TMenuImage::ExportPDF},
        {db.popExportCSV, TMenuImage::ExportCSV},
        {m.popExportToPDF, TMenuImage::ExportPDF},
        {m.popExportToPDFFullPage, TMenuImage::ExportPDF},
        {m.popCopyChartClipBrd, TMenuImage::Clipboard},
        {m.popTabClose, TMenuImage::CloseTab},
    };
    for (const auto &[action, image] : images)
        action->setIcon(Pictures::menuIcon(Pictures::menuImageIndex(image)));
}

void TfrmMain::connectController()
{
    using C = TLoggingController;
    C *c = m_controller;
    connect(c, &C::messageRequested, this, [this](C::MessageKind kind, const QString &text) {
        const TMsgDlgType type = kind == C::MessageKind::Error     ? TMsgDlgType::Error
                                 : kind == C::MessageKind::Warning ? TMsgDlgType::Warning
                                                                   : TMsgDlgType::Information;
        ShowMessage(text, type, DialogSeam::mbOK);
    });
    connect(c, &C::guiStateRequested, this, &TfrmMain::SetMainGUI);
    connect(c, &C::instrumentGridRefreshRequested, this, &TfrmMain::RefreshInstrumentInfo);
    connect(c, &C::statusPictureRequested, this, [this](C::StatusPicture picture) { showStatusPicture(int(picture)); });
    connect(c, &C::blinkingRequested, m_loggingPage, &TLoggingPage::setBlinking);
    connect(c, &C::timeCodeTextChanged, m_loggingPage->lblTimeCode, &QLabel::setText);
    connect(c, &C::timeCodeLabelShowRequested, m_loggingPage->lblTimeCode, &QWidget::show);
    connect(c, &C::startButtonCaptionRequested, m_loggingPage, &TLoggingPage::setStartButton);
    connect(c, &C::waitIndicatorRequested, this, &TfrmMain::showWait);
    connect(c, &C::waitIndicatorCloseRequested, this, [this] { m_frmWaitIndicator->CloseWait(); });
    connect(c, &C::liveValuesUpdated, this, &TfrmMain::UpdateSGLoudnessData);
    connect(c, &C::sessionStarted, this, &TfrmMain::SessionStarted);
    new LiveVerdictPanel(*statusBar(), *c, m_settings);
    // Panel 0 is otherwise empty.
    connect(c, &C::databaseBusyChanged, this,
            [this](bool, const QString &sText) { m_statusPanels->setText(0, sText); });
    connect(c, &C::serverRefusedRows, this, [this](const QString &sText) { m_statusPanels->setText(0, sText); });
    c->setSessionEndCheck([this](TSessionInfo &session) { SessionEndCheck(session); });
}

void TfrmMain::connectControls()
{
    TLoggingPage &page = *m_loggingPage;
    connect(page.btnConnect, &QToolButton::clicked, this, &TfrmMain::btnConnectClick);
    connect(page.btnStartLog, &QToolButton::clicked, this, &TfrmMain::btnStartLogClick);
    connect(page.btnStopLog, &QToolButton::clicked, this, &TfrmMain::btnStopLogClick);
    connect(page.chkAutoStart, &QCheckBox::clicked, this, &TfrmMain::chkAutoStartClick);
    connect(m_databasePage->btnChart, &QToolButton::clicked, m_chartTabs, &TChartTabs::btnChartClick);
    connect(m_menu->mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(m_menu->mnuInstrumentSelect, &QAction::triggered, this, &TfrmMain::mnuInstrumentSelectClick);
    connect(m_menu->mnuDBSelect, &QAction::triggered, this, &TfrmMain::mnuDBSelectClick);
    connect(m_menu->mnuTCControl, &QAction::triggered, this, &TfrmMain::mnuTCControlClick);
    connect(m_menu->mnuAbout, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
    connect(m_menu->mnuLicense, &QAction::triggered, this, &TfrmMain::mnuLicenseClick);
    connect(m_menu->mnuShowLog, &QAction::triggered, this, &TfrmMain::mnuShowLogClick);
    connect(m_menu->mnuOptions, &QAction::triggered, this, &TfrmMain::mnuOptionsClick);
    m_exportCommands = new TExportCommands(*this, *m_frmWaitIndicator, m_loadedSession, m_settings, this);
    connect(m_databasePage->popExportCSV, &QAction::triggered, m_exportCommands, &TExportCommands::popExportCSVClick);
    connect(m_databasePage->popExportPDF, &QAction::triggered, m_exportCommands, &TExportCommands::popExportPDFClick);
    connect(m_chartTabs, &TChartTabs::chartExportRequested, m_exportCommands, &TExportCommands::ChartExportChosen);
    connect(m_exportCommands, &TExportCommands::logMessage, this,
            [this](LogLevel level, const QString &sMessage) { m_log->AddLog(-1, level, sMessage); });
    connect(m_exportCommands, &TExportCommands::statusMessage, this,
            [this](const QString &sText) { m_statusPanels->setText(0, sText); });
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_bShown)
        return;
    m_bShown = true;
    FormShow();
}

void TfrmMain::FormShow()
{
    const auto logSink = [this](LogLevel level, const QString &message) { m_log->AddLog(-1, level, message); };
    if (!m_settings.ReadIni(m_sINI, monitorCount(), logSink)) {
        // The damaged file is kept as the backup; the defaults take over.
        if (m_settings.RecoverFromFailedRead(m_sINI, monitorCount(), logSink))
            UpdateGUIStrings();
    }
    // The passwords kept in the secret store arrive while the window shows.
    m_storedPasswords->fetch();
    m_sessionBrowser->RestoreFilterOptions();
    applyWindowGeometry();
    openLastDatabase();
    showActiveInstrumentPanels();
    // Every seal is signed with the station key: one that cannot be made or is refused
    // is told now, not found out when a session verifies unsigned.
    if (!StationKey::open(StationKey::defaultFolder(), m_sStationKeyError).isValid())
        m_log->AddLog(-1, LogLevel::Error, m_sStationKeyError);
    else
        m_sStationKeyError.clear();

    m_loggingPage->chkAutoStart->setChecked(m_settings.TCCtrl.Enabled);
    ShowTimecodeControlOption();

    // Runs once the window is on screen.
    QMetaObject::invokeMethod(this, &TfrmMain::StartUpMessage, Qt::QueuedConnection);
    UpdateGUIStrings();
}

void TfrmMain::applyWindowGeometry()
{
    const TWindowGeometry &g = m_settings.rWindow;
    const QRect kept(g.iLeft, g.iTop, g.iWidth, g.iHeight);
    // The window opens on the screen its kept place lies on, or else on its own.
    const QScreen *screen = QGuiApplication::screenAt(kept.center());
    if (!screen)
        screen = this->screen();
    const QRect available = screen->availableGeometry();
    // Before the window is on screen the desktop has not said how large its frame is.
    const QMargins known(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    const QMargins frame = known.isNull() ? WindowPlacement::kAssumedFrame : known;
    // The default place (a first start, or a file from a desk with other monitors)
    // is no place the operator chose.
    TWindowGeometry unplaced;
    unplaced.bMaximized = g.bMaximized;
    setGeometry(g == unplaced ? WindowPlacement::FirstStart(available, frame)
                              : WindowPlacement::Fit(kept, available, frame));
    if (g.bMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (m_settings.iActivePage == kPageLogging || m_settings.iActivePage == kPageDatabase)
        m_PageCtrl->setCurrentIndex(m_settings.iActivePage);
}

void TfrmMain::openLastDatabase()
{
    if (TDatabaseServer server; m_settings.bDatabaseServerInUse && TDatabaseServer::fromSettings(m_settings, server)) {
        // No store to browse until the server answers; the panel names the one awaited.
        // Sessions are logged into its spool meanwhile, so an instrument can be connected.
        SetMainGUI(gsNoDatabase);
        m_loggingPage->applyState(gsDatabaseOpen, IsPauseAvailable());
        m_statusPanels->setText(1, serverPanelText(server));
        m_bShowDBSelectWindow = false;
        awaitServer(server);
        m_serverPanel->setServer(server.displayName());
        m_serverReachability->watch(server);
        openRememberedServer(server);
        return;
    }
    const QString &sFile = m_settings.sDatabaseFileName;
    if (!sFile.isEmpty() && m_currentStore->openFile(sFile)) {
        m_statusPanels->setDatabaseFile(sFile);
        m_bShowDBSelectWindow = false;
        databaseOpened();
        return;
    }
    m_statusPanels->setText(1, QString());
    SetMainGUI(gsNoDatabase);
    m_bShowDBSelectWindow = true;
}

void TfrmMain::databaseOpened()
{
    const bool bServer = m_currentStore->location().isServer();
    if (!bServer)
        m_recentDatabases->noteUsed(m_settings.sDatabaseFileName);
    // Sessions a crash left open are ended before the list shows them. Not on a server:
    // there a session without its end is mostly being logged now, by another logger or
    // from this window's spool, and finishing it would seal it half stored.
    if (!bServer)
        m_sessionBrowser->FinishInterruptedSessions();
    m_sessionBrowser->DatabaseChanged();
}

void TfrmMain::openServer(const TDatabaseServer &server)
{
    awaitServer(std::nullopt);
    showWait(tr("Connecting to the database server %1...").arg(server.displayName()));
    m_currentStore->openInBackground(StoreLocation::onServer(server));
}

void TfrmMain::openRememberedServer(const TDatabaseServer &server)
{
    m_currentStore->openInBackground(StoreLocation::onServer(server));
}

void TfrmMain::awaitServer(const std::optional<TDatabaseServer> &server)
{
    m_awaitedServer = server;
    m_controller->storeOnServer(server);
    m_sessionBrowser->awaitServer(server);
}

void TfrmMain::serverOpened()
{
    m_frmWaitIndicator->CloseWait();
    awaitServer(std::nullopt);
    const StoreLocation &location = m_currentStore->location();
    m_settings.bDatabaseServerInUse = true;
    m_log->AddLog(-1, LogLevel::Info, QStringLiteral("Connected to the database server ") + location.displayName());
    m_statusPanels->setText(1, serverPanelText(*location.server));
    watchServer();
    // It has just answered; the watch confirms it in its own time.
    m_serverPanel->setReachable(true);
    SetMainGUI(gsDatabaseOpen);
    databaseOpened();
}

void TfrmMain::serverOpenFailed(const StoreLocation &location, const QString &sError)
{
    m_log->AddLog(-1, LogLevel::Error,
                  QStringLiteral("Could not connect to the database server ") + location.displayName()
                      + QStringLiteral(": ") + sError);
    if (m_awaitedServer) {
        // The window goes on without a store; the watch connects once the server answers.
        m_serverPanel->setReachable(false, sError);
        return;
    }
    m_frmWaitIndicator->CloseWait();
    ShowMessage(tr("The database server %1 could not be reached:\n%2\n\nThe database in use stays as it was.")
                    .arg(location.displayName(), sError),
                TMsgDlgType::Error, DialogSeam::mbOK);
    // The remembered server, chosen again while it is still down, stays the one awaited.
    if (TDatabaseServer server; m_settings.bDatabaseServerInUse && m_currentStore->location().isEmpty()
                                && TDatabaseServer::fromSettings(m_settings, server))
        awaitServer(server);
}

void TfrmMain::watchServer()
{
    const StoreLocation &location = m_currentStore->location();
    m_serverPanel->setServer(location.isServer() ? location.displayName() : QString());
    m_serverReachability->watch(location.server);
    if (location.isServer())
        m_sessionListWatcher->watch(location.server->connectionString());
    else
        m_sessionListWatcher->stop();
}

void TfrmMain::showActiveInstrumentPanels()
{
    const TInstrumentInfo &active = m_settings.rActiveNetworkCFG;
    if (!active.bValid)
        return;
    if (active.iSerialNo != 0)
        m_statusPanels->setText(2, QString::number(active.iSerialNo));
    m_statusPanels->setText(3, active.sHostName);
}

void TfrmMain::showInstrumentPanels()
{
    m_statusPanels->setText(3, InstrumentPanelText(m_settings.rActiveNetworkCFG));
    RefreshInstrumentInfo();
}

void TfrmMain::StartUpMessage()
{
    if (!m_sStationKeyError.isEmpty()) {
        ShowMessage(tr("Sessions logged now cannot be signed: %1").arg(m_sStationKeyError), TMsgDlgType::Warning,
                    DialogSeam::mbOK);
    }
    if (m_bShowDBSelectWindow) {
        ShowMessage(Catalogue::Text(Catalogue::ChooseDatabaseFirst, m_settings.iLNG), TMsgDlgType::Information,
                    DialogSeam::mbOK);
        mnuDBSelectClick();
    }
    emit startUpCompleted();
}

void TfrmMain::mnuInstrumentSelectClick()
{
    m_frmInstrumentSelect->UpdateTexts(m_settings.iLNG);
    // The list is changed inside the window, whichever way it closes.
    m_frmInstrumentSelect->Run();
    writeSettings();
    RefreshInstrumentInfo();
}

void TfrmMain::mnuDBSelectClick()
{
    m_frmDBSelect->UpdateTexts(m_settings.iLNG);
    m_frmDBSelect->Run();
    writeSettings();
}

void TfrmMain::mnuTCControlClick()
{
    m_frmTCControl->UpdateTexts(m_settings.iLNG);
    if (m_frmTCControl->Run())
        writeSettings();
    RefreshInstrumentInfo();
}

void TfrmMain::mnuAboutClick()
{
    m_frmAbout->UpdateStrings(m_settings.iLNG);
    m_frmAbout->SetInstrumentInfo(m_controller->rInstrumentInfo());
    DialogSeam::execDialog(*m_frmAbout);
}

void TfrmMain::mnuLicenseClick()
{
    m_frmLicenses->UpdateStrings(m_settings.iLNG);
    DialogSeam::execDialog(*m_frmLicenses);
}

void TfrmMain::SettingsWriteFailed()
{
    if (m_bClosed)
        return;
    ShowMessage(tr("The settings could not be written to %1.\n\nThe changes stay in effect while the program runs, "
                   "and the file is written again at the next change of the settings and when the program closes.")
                    .arg(QDir::toNativeSeparators(m_sINI)),
                TMsgDlgType::Warning, DialogSeam::mbOK);
}

void TfrmMain::mnuShowLogClick()
{
    m_frmLog->refresh();
    DialogSeam::execDialog(*m_frmLog);
}

void TfrmMain::showWait(const QString &sText)
{
    BusyWindow::show(*m_frmWaitIndicator, sText, m_settings.iLNG);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (m_bClosed) {
        event->accept();
        return;
    }
    // Closing already waits for the end of the session and completes by itself.
    if (m_bClosingAfterLogging) {
        event->ignore();
        return;
    }
    // A session being loaded is read by another thread; the window waits for it.
    if (m_sessionBrowser->isLoading() || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    m_bClosed = true;
    event->accept();
}

bool TfrmMain::FormCloseQuery()
{
    if (m_bCloseConfirmed || !m_controller->bLoggingInProgress())
        return true;
    // Closing ends the session being logged, which an Enter pressed too quickly must
    // not do: the question defaults to No.
    if (ShowMessage(Catalogue::Text(Catalogue::QuitWhileLogging, m_settings.iLNG), TMsgDlgType::Confirmation,
                    DialogSeam::mbYes | DialogSeam::mbNo, DialogSeam::mbNo)
        != DialogSeam::mbYes)
        return false;

    m_bCloseConfirmed = true;
    btnStopLogClick();
    // The worker's reports are handled while the question is open: the session may
    // have ended by now.
    if (!m_controller->bLoggingInProgress())
        return true;
    // The worker's reports arrive through the event loop, so the close is completed
    // later (closeAfterLogging): when the session is ended and stored (a worker told to
    // stop goes back to its ready state rather than closing, and the disconnect follows
    // on close), when the worker has closed, or when the close wait is over.
    m_bClosingAfterLogging = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Nothing may be started on a window that is going.
    centralWidget()->setEnabled(false);
    menuBar()->setEnabled(false);
    m_closeWaitTimer->start(m_closeWait);
    return false;
}

void TfrmMain::closeAfterLogging()
{
    if (!m_bClosingAfterLogging)
        return;
    m_bClosingAfterLogging = false;
    m_closeWaitTimer->stop();
    QApplication::restoreOverrideCursor();
    centralWidget()->setEnabled(true);
    menuBar()->setEnabled(true);
    close();
}

void TfrmMain::FormClose()
{
    const WaitCursor cursor;
    m_controller->disconnectWorker();
    m_controller->closeMessageSocket();
    // Every sample is stored, or written to a recovery file the operator is told of.
    m_controller->finishStorage();

    if (isMaximized()) {
        // The place and size stay as the file holds them, for when it is restored.
        m_settings.rWindow.bMaximized = true;
    } else {
        const QRect g = geometry();
        m_settings.rWindow = TWindowGeometry{g.x(), g.y(), g.width(), g.height(), false};
    }
    m_settings.TCCtrl.Enabled = m_loggingPage->chkAutoStart->isChecked() && m_settings.TCCtrl.OptionEnabled;
    m_sessionBrowser->StoreFilterOptions();
    // Nobody is left to answer a secret store that asks (to make a keyring, say): the
    // passwords it has not taken yet stay enciphered in the file.
    m_storedPasswords->closeStore();
    // Written once the window has gone, so closing does not wait for it.
    writeSettings();
}

void TfrmMain::writeSettings()
{
    m_settingsWriter->write(m_settings, m_sINI, monitorCount(), m_PageCtrl->currentIndex());
}

// --- Logging page -----------------------------------------------------------------

bool TfrmMain::IsPauseAvailable() const
{
    return TLoggingController::IsPauseAvailable(m_controller->rInstrumentInfo());
}

void TfrmMain::btnConnectClick()
{
    TLoggingPage &page = *m_loggingPage;
    if (m_controller->hasWorker()) {
        // Sends the disconnect, forgets the worker, updates the last session and asks
        // for GUI state 2; the worker's own end arrives later as its reports.
        m_controller->disconnectWorker();
        page.showConnectButton(false);
        return;
    }
    if (m_settings.rActiveNetworkCFG.iPort == 0) {
        ShowMessage(Catalogue::Text(Catalogue::ChooseInstrumentFirst, m_settings.iLNG), TMsgDlgType::Information,
                    DialogSeam::mbOK);
        mnuInstrumentSelectClick();
        if (m_settings.rActiveNetworkCFG.iPort == 0)
            return;
    }
    if (!m_workerLauncher)
        return;
    // What the last connection showed goes: nothing of it may pass for this one's.
    writeLoudnessDataValues(TLoudnessData());
    page.lblTimeCode->clear();
    page.ChartLogging->Clear();
    SetMainGUI(gsConnecting);
    showWait(QString());
    // Enabled: connecting to an instrument that stalls is cancelled with it.
    page.showConnectButton(true);
    if (!m_workerLauncher(*m_controller, m_settings)) {
        m_frmWaitIndicator->CloseWait();
        SetMainGUI(gsNotConnected);
    }
}

void TfrmMain::btnStartLogClick()
{
    if (m_controller->bLoggingInProgress()) {
        m_controller->togglePause();
        return;
    }
    const bool bAsked = m_settings.bAskForSessionInfo;
    const bool bAccepted = !bAsked || m_frmSessionInfo->RunStartMode();
    // The connection may have ended while the dialog was open; its reports have shown
    // that, and why. Nothing can be started, and the window must not claim otherwise.
    if (!m_controller->hasWorker())
        return;
    m_loggingPage->sgSessionInfo->setEditable(m_settings.bAllowSessionInfoEdit);
    if (!bAccepted)
        return;

    SetMainGUI(gsLogging);
    TSessionInfo &session = m_controller->rSessionInfo();
    // Without the dialog the texts of the previous session stay.
    if (bAsked)
        m_frmSessionInfo->TakeSessionTexts(session);
    session.sTimeCodeStart.clear();
    session.sTimeCodeEnd.clear();
    if (session.sShowTitle.isEmpty())
        session.sShowTitle = Catalogue::Text(Catalogue::UnnamedSession, m_settings.iLNG);
    UpdateSGSessionInfo(session);
    m_controller->startLogging();
    RefreshInstrumentInfo();
}

void TfrmMain::btnStopLogClick()
{
    m_controller->stopLogging();
    m_loggingPage->setBlinking(false);
}

void TfrmMain::chkAutoStartClick()
{
    m_settings.TCCtrl.Enabled = m_loggingPage->chkAutoStart->isChecked();
    m_controller->reloadTimecodeControl();
}

void TfrmMain::showStatusPicture(int picture)
{
    using P = TLoggingController::StatusPicture;
    const TLoggingGlyph glyph = P(picture) == P::Play    ? TLoggingGlyph::StatusPlay
                                : P(picture) == P::Pause ? TLoggingGlyph::StatusPause
                                                         : TLoggingGlyph::StatusStop;
    m_loggingPage->showStatusPicture(glyph);
}

void TfrmMain::RefreshInstrumentInfo()
{
    InformationGrid *grid = m_loggingPage->sgInstrumentInfo;
    grid->setTitle(Catalogue::Text(Catalogue::InstrumentInformation, m_settings.iLNG));
    const QList<TInfoGridRow> rows = UpdateSGInstrumentInfo(m_settings.rActiveNetworkCFG, m_settings.TCCtrl,
                                                            m_settings.iLNG, grid->cell(1, 4));
    for (int row = 1; row <= int(rows.size()); ++row) {
        grid->setCell(0, row, rows.at(row - 1).sLabel);
        grid->setCell(1, row, rows.at(row - 1).sValue);
    }
    if (const std::optional<TLoggingStatus> status = ShownLoggingStatus(m_settings.rActiveNetworkCFG.iLoggingStatus))
        grid->setCellStatus(1, kInstrumentStatusRow, *status);
}

void TfrmMain::UpdateSGSessionInfo(const TSessionInfo &session)
{
    const QStringList texts = sessionTexts(session);
    for (int row = 1; row <= kSessionInfoRows; ++row)
        m_loggingPage->sgSessionInfo->setCell(1, row, texts.at(row - 1));
}

void TfrmMain::UpdateSGLoudnessSetup(const TSessionInfo &session)
{
    m_loggingPage->showConfiguration(SessionTexts::ConfigurationValues(session.rLoudnessSetup, m_settings.iLNG));
}

void TfrmMain::writeLoudnessDataValues(const TLoudnessData &data)
{
    InformationGrid *grid = m_loggingPage->sgLoudnessData;
    const int lastRow = grid->rowCount() - 1;
    if (data.sTimeCode.isEmpty()) {
        grid->clearColumn(1, 1, lastRow);
        return;
    }
    grid->setCell(1, 1, data.sTimeCode);
    int row = 2;
    for (const DataSelection::TLiveRow &live : DataSelection::LiveRows(m_settings.DataOptions))
        grid->setCell(1, row++, DataSelection::LiveValueText(live.kind, data));
    grid->clearColumn(1, row, lastRow);
}

void TfrmMain::UpdateSGLoudnessData(const TLoudnessData &data)
{
    writeLoudnessDataValues(data);
    if (data.sTimeCode.isEmpty())
        return;
    m_loggingPage->ChartLogging->AddSample(data);
    m_loggingPage->lblTimeCode->setText(data.sTimeCode);
}

void TfrmMain::SessionStarted(const TSessionInfo &session)
{
    TLoggingPage &page = *m_loggingPage;
    UpdateSGLoudnessSetup(session);
    for (QWidget *shown : std::initializer_list<QWidget *>{page.sgSessionInfo, page.sgInstrumentInfo,
                                                           page.sgLoudnessData, page.sgLoudnessCFG, page.lblTimeCode})
        shown->setVisible(true);
    page.ChartLogging->Clear();
    RefreshChartLoggingSettings();
    page.ChartLogging->ShowAxesAndLegend();
}

void TfrmMain::RefreshChartLoggingSettings()
{
    m_loggingPage->ChartLogging->RefreshSettings(m_controller->rSessionInfo().rLoudnessSetup.iScaleMode,
                                                 m_settings.iLNG);
    m_loggingPage->ChartLogging->ShowProfile(LoudnessProfiles::stationDefault(m_settings),
                                             m_controller->rSessionInfo().rLoudnessSetup);
}

void TfrmMain::SessionEndCheck(TSessionInfo &session)
{
    InformationGrid *grid = m_loggingPage->sgSessionInfo;
    QStringList edited;
    for (int row = 1; row <= kSessionInfoRows; ++row)
        edited << grid->cell(1, row);
    if (edited == sessionTexts(session))
        return;
    if (ShowMessage(Catalogue::Text(Catalogue::SessionInfoChanged, m_settings.iLNG), TMsgDlgType::Confirmation,
                    DialogSeam::mbYes | DialogSeam::mbNo)
        != DialogSeam::mbYes)
        return;
    if (edited.first().isEmpty())
        edited.first() = Catalogue::Text(Catalogue::UnnamedSession, m_settings.iLNG);
    bool bClean = true;
    for (int row = 1; row <= kSessionInfoRows; ++row) {
        bClean = VerifyStringField(edited[row - 1]) && bClean;
        grid->setCell(1, row, edited.at(row - 1));
    }
    if (!bClean)
        ShowMessage(IllegalCharacterMessage(m_settings.iLNG), TMsgDlgType::Error, DialogSeam::mbOK);
    session.sShowTitle = edited.at(0);
    session.sShowNumber = edited.at(1);
    session.sOperatorName = edited.at(2);
    session.sFormat = edited.at(3);
    session.sNotes = edited.at(4);
}

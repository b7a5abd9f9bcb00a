#include "ui/mainwindow/StoreChoice.h"

#include "access/CurrentStore.h"
#include "capture/LoggingController.h"
#include "core/ApplicationLog.h"
#include "settings/MainGuiState.h"
#include "settings/SettingsFile.h"
#include "station/ServerReachability.h"
#include "station/SessionListWatcher.h"
#include "store/StoreLocation.h"
#include "text/TextUtils.h"
#include "ui/dialogs/BusyWindow.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/mainwindow/RecentDatabasesMenu.h"
#include "ui/mainwindow/ServerStatusPanel.h"
#include "ui/mainwindow/StatusBarPanels.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"

#include <QCoreApplication>

namespace {

// The database panel shows a shortened path.
constexpr int kDatabasePanelLength = 30;

// A server's name is cut at its end, a file's path in its middle.
QString serverPanelText(const TDatabaseServer &server)
{
    return TruncateString(server.displayName(), kDatabasePanelLength, false);
}

} // namespace

StoreChoice::StoreChoice(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
    connect(&parts.current, &CurrentStore::openedInBackground, this, &StoreChoice::serverOpened);
    connect(&parts.current, &CurrentStore::openFailed, this, &StoreChoice::serverOpenFailed);
    connect(&parts.reachability, &ServerReachability::changed, this, &StoreChoice::reachabilityChanged);
}

bool StoreChoice::openRemembered()
{
    const TSettings &settings = m_parts.settings;
    if (TDatabaseServer server; settings.bDatabaseServerInUse && TDatabaseServer::fromSettings(settings, server)) {
        // No store to browse until the server answers; the panel names the one awaited.
        // Sessions are logged into its spool meanwhile, so an instrument can be connected.
        emit guiStateRequested(gsNoDatabase);
        m_parts.loggingPage.applyState(gsDatabaseOpen,
                                       TLoggingController::IsPauseAvailable(m_parts.controller.rInstrumentInfo()));
        m_parts.statusPanels.setText(1, serverPanelText(server));
        awaitServer(server);
        m_parts.serverPanel.setServer(server.displayName());
        m_parts.reachability.watch(server);
        openRememberedServer(server);
        return false;
    }
    const QString &sFile = settings.sDatabaseFileName;
    if (!sFile.isEmpty() && m_parts.current.openFile(sFile)) {
        m_parts.statusPanels.setDatabaseFile(sFile);
        databaseOpened();
        return false;
    }
    m_parts.statusPanels.setText(1, QString());
    emit guiStateRequested(gsNoDatabase);
    return true;
}

void StoreChoice::fileOpened(const QString &sFileName)
{
    awaitServer(std::nullopt);
    m_parts.statusPanels.setDatabaseFile(sFileName);
    watchServer();
    emit guiStateRequested(gsDatabaseOpen);
    databaseOpened();
}

void StoreChoice::fileClosed()
{
    awaitServer(std::nullopt);
    m_parts.statusPanels.setText(1, QString());
    watchServer();
    emit guiStateRequested(gsNoDatabase);
}

void StoreChoice::databaseOpened()
{
    const bool bServer = m_parts.current.location().isServer();
    if (!bServer)
        m_parts.recentDatabases.noteUsed(m_parts.settings.sDatabaseFileName);
    // Sessions a crash left open are ended before the list shows them. Not on a server:
    // there a session without its end is mostly being logged now, by another logger or
    // from this window's spool, and finishing it would seal it half stored.
    if (!bServer)
        m_parts.browser.FinishInterruptedSessions();
    m_parts.browser.DatabaseChanged();
}

void StoreChoice::openServer(const TDatabaseServer &server)
{
    awaitServer(std::nullopt);
    // The messages keep the main window's translation context, where their Danish is.
    BusyWindow::show(
        m_parts.waitIndicator,
        QCoreApplication::translate("TfrmMain", "Connecting to the database server %1...").arg(server.displayName()),
        m_parts.settings.iLNG);
    m_parts.current.openInBackground(StoreLocation::onServer(server));
}

void StoreChoice::openRememberedServer(const TDatabaseServer &server)
{
    m_parts.current.openInBackground(StoreLocation::onServer(server));
}

void StoreChoice::awaitServer(const std::optional<TDatabaseServer> &server)
{
    m_awaitedServer = server;
    m_parts.controller.storeOnServer(server);
    m_parts.browser.awaitServer(server);
}

void StoreChoice::serverOpened()
{
    m_parts.waitIndicator.CloseWait();
    awaitServer(std::nullopt);
    const StoreLocation &location = m_parts.current.location();
    m_parts.settings.bDatabaseServerInUse = true;
    m_parts.log.AddLog(-1, LogLevel::Info,
                       QStringLiteral("Connected to the database server ") + location.displayName());
    m_parts.statusPanels.setText(1, serverPanelText(*location.server));
    watchServer();
    // It has just answered; the watch confirms it in its own time.
    m_parts.serverPanel.setReachable(true);
    emit guiStateRequested(gsDatabaseOpen);
    databaseOpened();
}

void StoreChoice::serverOpenFailed(const StoreLocation &location, const QString &sError)
{
    m_parts.log.AddLog(-1, LogLevel::Error,
                       QStringLiteral("Could not connect to the database server ") + location.displayName()
                           + QStringLiteral(": ") + sError);
    if (m_awaitedServer) {
        // The window goes on without a store; the watch connects once the server answers.
        m_parts.serverPanel.setReachable(false, sError);
        return;
    }
    m_parts.waitIndicator.CloseWait();
    ShowMessageDialog(&m_parts.window,
                      QCoreApplication::translate("TfrmMain",
                                                  "The database server %1 could not be "
                                                  "reached:\n%2\n\nThe database in use stays as it was.")
                          .arg(location.displayName(), sError),
                      DialogSeam::TMsgDlgType::Error, DialogSeam::mbOK, m_parts.settings.iLNG);
    // The remembered server, chosen again while it is still down, stays the one awaited.
    const TSettings &settings = m_parts.settings;
    if (TDatabaseServer server; settings.bDatabaseServerInUse && m_parts.current.location().isEmpty()
                                && TDatabaseServer::fromSettings(settings, server))
        awaitServer(server);
}

void StoreChoice::reachabilityChanged(bool bReachable, const QString &sText)
{
    m_parts.serverPanel.setReachable(bReachable, bReachable ? QString() : sText);
    if (bReachable && m_awaitedServer && !m_parts.current.isOpening())
        openRememberedServer(*m_awaitedServer);
}

void StoreChoice::watchServer()
{
    const StoreLocation &location = m_parts.current.location();
    m_parts.serverPanel.setServer(location.isServer() ? location.displayName() : QString());
    m_parts.reachability.watch(location.server);
    if (location.isServer())
        m_parts.watcher.watch(location.server->connectionString());
    else
        m_parts.watcher.stop();
}

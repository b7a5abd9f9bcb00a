#pragma once

// Which store the window uses: the database file or server the settings remember at
// start, the one chosen in the database dialog, and a server that has not answered yet.
// A server is connected to without waiting; while the remembered one does not answer,
// the window goes on without a store to browse, the logging side keeps sessions in that
// server's spool, and the store opens once the server answers. It keeps the status
// bar's database and server panels, the watch on the server and its session list, and
// the session browser's list in step with the store in use.
//
// It is apart from the window so that the order of these steps, which the logging side,
// the list and the panels rely on, reads in one place; the window's GUI states it asks
// for by guiStateRequested.

#include "store/DatabaseServer.h"

#include <QObject>

#include <optional>

class ApplicationLog;
class CurrentStore;
class QWidget;
class RecentDatabasesMenu;
class ServerReachability;
class ServerStatusPanel;
class SessionListWatcher;
class TLoggingController;
class TLoggingPage;
class TSessionBrowser;
class TStatusBarPanels;
class TfrmWaitIndicator;
struct StoreLocation;
struct TSettings;

class StoreChoice : public QObject
{
    Q_OBJECT

public:
    // What the choice of store works on; `window` owns the messages.
    struct Parts
    {
        QWidget &window;
        // Written: a server that answered is remembered as in use.
        TSettings &settings;
        CurrentStore &current;
        ServerReachability &reachability;
        SessionListWatcher &watcher;
        TLoggingController &controller;
        TSessionBrowser &browser;
        TLoggingPage &loggingPage;
        TStatusBarPanels &statusPanels;
        ServerStatusPanel &serverPanel;
        RecentDatabasesMenu &recentDatabases;
        TfrmWaitIndicator &waitIndicator;
        ApplicationLog &log;
    };

    StoreChoice(const Parts &parts, QObject *parent);

    // Opens the database the settings remember. True when there is none to open, and
    // the operator has to choose one.
    bool openRemembered();
    // The database dialog opened this file, or closed the one in use.
    void fileOpened(const QString &sFileName);
    void fileClosed();
    // Connects to the server chosen in the database dialog without waiting for it: it
    // becomes the store in use once it answers; otherwise the operator is told and the
    // store in use stays.
    void openServer(const TDatabaseServer &server);

signals:
    void guiStateRequested(int iState);

private:
    // Another store is open: the session list shows its sessions.
    void databaseOpened();
    // The remembered server at start, connected to without waiting.
    void openRememberedServer(const TDatabaseServer &server);
    // The server chosen that has not answered yet (none: the store in use is the chosen
    // one); sessions started meanwhile are logged for it.
    void awaitServer(const std::optional<TDatabaseServer> &server);
    void serverOpened();
    void serverOpenFailed(const StoreLocation &location, const QString &sError);
    void reachabilityChanged(bool bReachable, const QString &sText);
    // Watches the server of the store in use and its session list, or stops watching
    // when it is a file.
    void watchServer();

    Parts m_parts;
    // The remembered server while it has not answered since the start: it is connected
    // to as soon as it does, and a failure is not put to the operator.
    std::optional<TDatabaseServer> m_awaitedServer;
};

#pragma once

// The database management dialog: the list of known local database files, creating a
// new one, adding an existing one, removing one from the list (and from disk if the
// operator wants), and choosing the database the main window shows and logs into.
// The commands are buttons beside the list as well as its popup menu, each enabled
// only where it does something; the database in use is marked in the list.
//
// Constructed once by the main window with its settings and the current store. A file
// chosen becomes the current store here; files are checked and created on connections
// of their own, so the store in use is never moved elsewhere. It reads the language,
// and writes the settings as each command takes effect, never on Close: slLocalDB
// (kept sorted without duplicates) when a file is created, added or removed;
// sDatabaseFileName and bDatabaseServerInUse when a file is chosen or the database in
// use is removed; sDatabaseServer and sDatabaseServerPassword when the server is set up or
// removed; sLastFolderDatabase when a file chooser was used. Saving them is the
// window's business.
//
// The database server of the settings (sDatabaseServer, set up with "Connect to
// database server...", TfrmServerConnection) is listed under a root of its own beside
// the local files, marked when it is in use, and removed like them.
//
// The main window reacts to the signals: databaseSelected (reload the session list
// without filter, GUI state 7, sStatusText into the database panel of the status bar),
// databaseClosed (the store in use was removed from the list: GUI state 6, empty
// database panel) and logMessage (a line for the application log). serverChosen (a
// double-click on the server) asks for the sessions on the server: the main window
// connects to it without waiting, and makes it current once it answers.

#include "core/LogLevel.h"
#include "store/DatabaseServer.h"

#include <QDialog>

struct TSettings;
class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CurrentStore;
class TfrmServerConnection;

class TfrmDBSelect : public QDialog
{
    Q_OBJECT

public:
    // Node kinds, kept in the nodes' data.
    enum NodeKind : int { nkRoot = 1, nkDatabase = 2, nkServerRoot = 3, nkServer = 4 };

    TfrmDBSelect(TSettings &settings, CurrentStore &current, QWidget *parent = nullptr);

    // Shows the dialog modally (the menu command and the start-up offer).
    int Run();

    // Writes every text of the dialog in the language iLNG.
    void UpdateTexts(int iLNG);

    // Adds a file name to the list, keeping it sorted (letter case ignored) and
    // ignoring a name already in it.
    static void AddToLocalDBList(QStringList &slLocalDB, const QString &sFileName);

    // Makes the file the database in use, as a double-click on its node does, without
    // the dialog: false (the operator told why) when the file is missing or holds no
    // session database; the database in use then stays.
    bool UseDatabase(const QString &sFileName);

    // Handlers of the popup menu and the tree, public for the menu and the tests.
    void popNewLocalDBClick();
    void popOpenLocalDBClick();
    void popRemoveDBClick();
    void popServerDBClick();
    void treeDBDblClick(QTreeWidgetItem *node);

signals:
    void databaseSelected(const QString &sFileName, const QString &sStatusText);
    void databaseClosed();
    // The server, with its password, was chosen as the database to show and log into.
    void serverChosen(const TDatabaseServer &server);
    // A line for the application log, with its level.
    void logMessage(LogLevel level, const QString &sMessage);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeControls();
    void connectCommands();
    void BuildTree();
    // Enables the commands for the node they would act on.
    void updateCommands();
    void SelectDatabase(const QString &sFileName);
    // False, the operator told why, when the file is missing or no session database.
    bool checkUsable(const QString &sFileName);
    void makeCurrent(const QString &sFileName);
    void contextMenu(const QPoint &pos);
    // Where the database file choosers start when no folder was chosen in before.
    QString startFolder() const;
    int message(const QString &sText, int kind, int buttons);
    void removeServer();

    TSettings &m_settings;
    CurrentStore &m_current;
    TfrmServerConnection *m_frmServer;
    QTreeWidgetItem *SelectedNode = nullptr;

    QGroupBox *grpDB;
    QTreeWidget *treeDB;
    QMenu *popDB;
    QAction *popNewLocalDB;
    QAction *popOpenLocalDB;
    QAction *popServerDB;
    QAction *popRemoveDB;
    QPushButton *btnNewDB;
    QPushButton *btnOpenDB;
    QPushButton *btnServerDB;
    QPushButton *btnRemoveDB;
    QPushButton *btnClose;
};

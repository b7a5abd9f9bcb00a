/*
 * Dialog that manages the databases the program can log to. A tree shows the local SQLite files
 * from the settings under one root and, when the settings yield a server, that server under a
 * second root, with the one in use in bold. The buttons and the context menu call the same
 * handlers, which act on SelectedNode; that node is set by a mouse press, by keyboard navigation
 * or by a right-click. The handlers change the shared TSettings and CurrentStore directly and
 * report through signals. Most of them rebuild the tree afterwards, since BuildTree is where every
 * node and its kind is made.
 */
#include "ui/dialogs/FormDBSelect.h"

#include "access/CurrentStore.h"
#include "settings/SettingsFile.h"
#include "store/dbSQLite.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "text/TextUtils.h"
#include "ui/dialogs/FormServerConnection.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/dialogs/NewDatabaseFile.h"
#include "ui/dialogs/TreeIcons.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/Mnemonics.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

using namespace DialogSeam;

namespace {

// Each node stores its kind (nkRoot, nkDatabase, nkServerRoot, nkServer) in column 0 under this
// role.
constexpr int kKindRole = Qt::UserRole;
// The filter is only marked for translation here. tr() translates it in this dialog's context each
// time it is used.
const char *const kFileFilter = QT_TRANSLATE_NOOP("TfrmDBSelect", "SQLite Database files (*.DB3);;All files (*.*)");
// This suffix is appended when a new file name is typed without one.
const QString kDefaultSuffix = QStringLiteral("DB3");

} // namespace

TfrmDBSelect::TfrmDBSelect(TSettings &settings, CurrentStore &current, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_current(current)
    , m_frmServer(new TfrmServerConnection(settings, this))
{
    setObjectName(QStringLiteral("frmDBSelect"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(520, 360);

    makeControls();
    connectCommands();
    // showEvent repeats both steps, so language or list changes made while the dialog was hidden
    // appear when it is shown.
    UpdateTexts(m_settings.iLNG);
    BuildTree();
}

void TfrmDBSelect::makeControls()
{
    grpDB = new QGroupBox(this);
    grpDB->setObjectName(QStringLiteral("grpDB"));
    treeDB = new QTreeWidget(grpDB);
    treeDB->setObjectName(QStringLiteral("treeDB"));
    treeDB->setHeaderHidden(true);
    treeDB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeDB->setContextMenuPolicy(Qt::CustomContextMenu);
    treeDB->setTextElideMode(Qt::ElideMiddle);
    // The filter sees every press on the viewport. It records the node under the mouse even when
    // the press does not change the current item.
    treeDB->viewport()->installEventFilter(this);
    const auto commandButton = [this](const char *name) {
        auto *button = new QPushButton(grpDB);
        button->setObjectName(QLatin1String(name));
        // With autoDefault off, Return still goes to Close, the default button, even when a
        // command button has focus.
        button->setAutoDefault(false);
        return button;
    };
    btnNewDB = commandButton("btnNewDB");
    btnOpenDB = commandButton("btnOpenDB");
    btnServerDB = commandButton("btnServerDB");
    btnRemoveDB = commandButton("btnRemoveDB");
    auto *commands = new QVBoxLayout;
    for (QPushButton *button : {btnNewDB, btnOpenDB, btnServerDB, btnRemoveDB})
        commands->addWidget(button);
    commands->addStretch();
    auto *groupLayout = new QHBoxLayout(grpDB);
    groupLayout->addWidget(treeDB, 1);
    groupLayout->addLayout(commands);

    popDB = new QMenu(this);
    popDB->setObjectName(QStringLiteral("popDB"));
    Mnemonics::keep(*popDB);
    popNewLocalDB = popDB->addAction(QString());
    popNewLocalDB->setObjectName(QStringLiteral("popNewLocalDB"));
    popOpenLocalDB = popDB->addAction(QString());
    popOpenLocalDB->setObjectName(QStringLiteral("popOpenLocalDB"));
    popServerDB = popDB->addAction(QString());
    popServerDB->setObjectName(QStringLiteral("popServerDB"));
    popDB->addSeparator();
    popRemoveDB = popDB->addAction(QString());
    popRemoveDB->setObjectName(QStringLiteral("popRemoveDB"));

    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpDB);
    layout->addLayout(buttons);
}

void TfrmDBSelect::connectCommands()
{
    connect(popNewLocalDB, &QAction::triggered, this, &TfrmDBSelect::popNewLocalDBClick);
    connect(popOpenLocalDB, &QAction::triggered, this, &TfrmDBSelect::popOpenLocalDBClick);
    connect(popRemoveDB, &QAction::triggered, this, &TfrmDBSelect::popRemoveDBClick);
    connect(popServerDB, &QAction::triggered, this, &TfrmDBSelect::popServerDBClick);
    connect(treeDB, &QTreeWidget::customContextMenuRequested, this, &TfrmDBSelect::contextMenu);
    connect(treeDB, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { treeDBDblClick(node); });
    // A node reached with the keyboard is the one the commands act on.
    connect(treeDB, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        SelectedNode = current;
        updateCommands();
    });
    connect(btnNewDB, &QPushButton::clicked, this, &TfrmDBSelect::popNewLocalDBClick);
    connect(btnOpenDB, &QPushButton::clicked, this, &TfrmDBSelect::popOpenLocalDBClick);
    connect(btnServerDB, &QPushButton::clicked, this, &TfrmDBSelect::popServerDBClick);
    connect(btnRemoveDB, &QPushButton::clicked, this, &TfrmDBSelect::popRemoveDBClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmDBSelect::Run()
{
    return DialogSeam::execDialog(*this);
}

void TfrmDBSelect::UpdateTexts(int iLNG)
{
    setWindowTitle(Catalogue::Text(Catalogue::ManageDatabasesTitle, iLNG));
    grpDB->setTitle(Catalogue::Text(Catalogue::AvailableDatabases, iLNG));
    btnClose->setText(Catalogue::Text(Catalogue::Close, iLNG));
    popNewLocalDB->setText(Catalogue::Text(Catalogue::CreateLocalDatabase, iLNG));
    popOpenLocalDB->setText(Catalogue::Text(Catalogue::ConnectToLocalDatabase, iLNG));
    popServerDB->setText(Catalogue::Text(Catalogue::ConnectToDatabaseServer, iLNG));
    popRemoveDB->setText(Catalogue::Text(Catalogue::RemoveDatabase, iLNG));
    // The buttons copy the menu captions, so a button and its menu entry always read the same.
    btnNewDB->setText(popNewLocalDB->text());
    btnOpenDB->setText(popOpenLocalDB->text());
    btnServerDB->setText(popServerDB->text());
    btnRemoveDB->setText(popRemoveDB->text());
    if (QTreeWidgetItem *root = treeDB->topLevelItem(0))
        root->setText(0, Catalogue::Text(Catalogue::LocalDatabases, iLNG));
    // The second top-level node exists only when BuildTree found a server in the settings.
    if (QTreeWidgetItem *root = treeDB->topLevelItem(1))
        root->setText(0, tr("Database servers"));
}

// The list is assumed to be sorted without regard to case. upper_bound inserts after entries equal
// in that order, so "B.db3" goes between "a.db3" and "C.db3". The duplicate check compares
// exactly, so only an identical name is skipped.
void TfrmDBSelect::AddToLocalDBList(QStringList &slLocalDB, const QString &sFileName)
{
    if (slLocalDB.contains(sFileName))
        return;
    const auto lessThan = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    slLocalDB.insert(std::upper_bound(slLocalDB.begin(), slLocalDB.end(), sFileName, lessThan), sFileName);
}

void TfrmDBSelect::showEvent(QShowEvent *event)
{
    // Texts and the tree are rebuilt before the base showEvent, so the dialog never paints stale
    // content.
    UpdateTexts(m_settings.iLNG);
    BuildTree();
    QDialog::showEvent(event);
}

void TfrmDBSelect::BuildTree()
{
    treeDB->clear();
    // clear() deleted every item, so the old SelectedNode would point at freed memory.
    SelectedNode = nullptr;
    auto *root = new QTreeWidgetItem(treeDB, {Catalogue::Text(Catalogue::LocalDatabases, m_settings.iLNG)});
    root->setData(0, kKindRole, nkRoot);
    root->setIcon(0, TreeIcons::icon(TreeIcons::Picture::Computer));
    QTreeWidgetItem *inUse = nullptr;
    for (const QString &sFile : m_settings.slLocalDB) {
        auto *node = new QTreeWidgetItem(root, {sFile});
        node->setData(0, kKindRole, nkDatabase);
        node->setIcon(0, TreeIcons::icon(TreeIcons::Picture::Database));
        node->setToolTip(0, sFile);
        // A file is marked as in use only while no server is in use and its name matches the
        // settings exactly.
        if (!m_settings.bDatabaseServerInUse && sFile == m_settings.sDatabaseFileName) {
            QFont font = node->font(0);
            font.setBold(true);
            node->setFont(0, font);
            node->setToolTip(0, tr("In use: %1").arg(sFile));
            inUse = node;
        }
    }
    root->setExpanded(true);
    // The server branch is built only when fromSettings reports a server.
    if (TDatabaseServer server; TDatabaseServer::fromSettings(m_settings, server)) {
        auto *serverRoot = new QTreeWidgetItem(treeDB, {tr("Database servers")});
        serverRoot->setData(0, kKindRole, nkServerRoot);
        serverRoot->setIcon(0, TreeIcons::icon(TreeIcons::Picture::Computer));
        auto *node = new QTreeWidgetItem(serverRoot, {server.displayName()});
        node->setData(0, kKindRole, nkServer);
        node->setIcon(0, TreeIcons::icon(TreeIcons::Picture::Server));
        node->setToolTip(0, server.url());
        if (m_settings.bDatabaseServerInUse) {
            QFont font = node->font(0);
            font.setBold(true);
            node->setFont(0, font);
            node->setToolTip(0, tr("In use: %1").arg(server.url()));
            inUse = node;
        }
        serverRoot->setExpanded(true);
    }
    // This is the in-use node, or null when none is in use. updateCommands is also called
    // directly, because setting the same current item again fires no change signal.
    treeDB->setCurrentItem(inUse);
    updateCommands();
}

void TfrmDBSelect::updateCommands()
{
    // With no node, kind 0 results. That kind and both roots leave Remove disabled.
    const int iKind = SelectedNode ? SelectedNode->data(0, kKindRole).toInt() : 0;
    const bool bRemovable = iKind == nkDatabase || iKind == nkServer;
    popRemoveDB->setEnabled(bRemovable);
    btnRemoveDB->setEnabled(bRemovable);
}

bool TfrmDBSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == treeDB->viewport() && event->type() == QEvent::MouseButtonPress)
        SelectedNode = treeDB->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    // The base result is returned, so the press still reaches the tree.
    return QDialog::eventFilter(watched, event);
}

void TfrmDBSelect::contextMenu(const QPoint &pos)
{
    QTreeWidgetItem *node = treeDB->itemAt(pos);
    // Right-clicking empty space shows no menu.
    if (!node)
        return;
    // The current item follows the click, so the highlight marks the node the menu acts on.
    treeDB->setCurrentItem(node);
    SelectedNode = node;
    updateCommands();
    popDB->popup(treeDB->viewport()->mapToGlobal(pos));
}

int TfrmDBSelect::message(const QString &sText, int kind, int buttons)
{
    return ShowMessageDialog(this, sText, TMsgDlgType(kind), buttons, m_settings.iLNG);
}

void TfrmDBSelect::SelectDatabase(const QString &sFileName)
{
    const int iLNG = m_settings.iLNG;
    // The user is told first; the database is then made current and the dialog closes as accepted.
    message(Catalogue::Text(Catalogue::NewDatabaseSelected, iLNG), int(TMsgDlgType::Information), mbOK);
    makeCurrent(sFileName);
    accept();
}

void TfrmDBSelect::makeCurrent(const QString &sFileName)
{
    // Choosing a file switches the settings away from the server, opens the file in the current
    // store, and emits the full name and a form cut to 30 characters.
    m_settings.sDatabaseFileName = sFileName;
    m_settings.bDatabaseServerInUse = false;
    m_current.openFile(sFileName);
    emit databaseSelected(sFileName, TruncateString(sFileName, 30, true));
}

bool TfrmDBSelect::checkUsable(const QString &sFileName)
{
    const int iLNG = m_settings.iLNG;
    // Existence is checked first, so a missing file gets its own message rather than the
    // invalid-data one.
    if (!QFileInfo::exists(sFileName)) {
        message(Catalogue::Text(Catalogue::DatabaseFileMissing, iLNG), int(TMsgDlgType::Error), mbOK);
        return false;
    }
    // Checked on a connection of its own: the store in use stays as it is.
    if (TdbSQLite file; !file.VerifySQLiteDB(sFileName)) {
        message(Catalogue::Text(Catalogue::DatabaseHasNoValidData, iLNG), int(TMsgDlgType::Error), mbOK);
        return false;
    }
    return true;
}

bool TfrmDBSelect::UseDatabase(const QString &sFileName)
{
    if (!checkUsable(sFileName))
        return false;
    makeCurrent(sFileName);
    return true;
}

void TfrmDBSelect::treeDBDblClick(QTreeWidgetItem *node)
{
    if (node && node->data(0, kKindRole).toInt() == nkServer) {
        // The server is read from the settings again rather than from the node, and nothing
        // happens if the settings no longer yield one.
        if (TDatabaseServer server; TDatabaseServer::fromSettings(m_settings, server)) {
            // The window connects without waiting and tells how it went.
            accept();
            emit serverChosen(server);
        }
        return;
    }
    if (!node || node->data(0, kKindRole).toInt() != nkDatabase)
        return;
    // The node text is the file name exactly as BuildTree took it from the settings.
    const QString sFile = node->text(0);
    if (checkUsable(sFile))
        SelectDatabase(sFile);
}

QString TfrmDBSelect::startFolder() const
{
    // Before any file was chosen here, the folder of the database in use; never the
    // working folder, which a name without a folder would give.
    if (!m_settings.sLastFolderDatabase.isEmpty() || m_settings.sDatabaseFileName.isEmpty())
        return QString();
    return QFileInfo(m_settings.sDatabaseFileName).absolutePath();
}

void TfrmDBSelect::popNewLocalDBClick()
{
    const int iLNG = m_settings.iLNG;
    TFileRequest request;
    request.bSave = true;
    request.sCaption = Catalogue::Text(Catalogue::CreateLocalDatabase, iLNG);
    request.sDirectory = startFolder();
    request.sFilter = tr(kFileFilter);
    request.pLastFolder = &m_settings.sLastFolderDatabase;
    // NewDatabaseFile asks before a file is replaced, saying what is lost.
    request.bConfirmOverwrite = false;
    QString sFile = DialogSeam::chooseFile(this, request);
    if (!sFile.isEmpty()) {
        // A name with no suffix gets one, so "logs" becomes "logs.DB3", while "logs.db" is kept as
        // it is.
        if (QFileInfo(sFile).suffix().isEmpty())
            sFile += u'.' + kDefaultSuffix;
        // The create step is given this dialog as parent, and any error lines it reports are
        // passed on as logMessage at Error level.
        const bool bCreated = NewDatabaseFile::create(
            *this, m_current, sFile, iLNG, [this](const QString &sLine) { emit logMessage(LogLevel::Error, sLine); });
        if (bCreated) {
            // The file joins the list as soon as it exists, whether or not it is used for logging.
            AddToLocalDBList(m_settings.slLocalDB, sFile);
            // One message says what was made and asks what to do with it; the status
            // bar's database panel then shows the database chosen.
            if (message(Catalogue::Format(Catalogue::DatabaseCreated, iLNG, {sFile}) + QStringLiteral("\r\r")
                            + Catalogue::Format(Catalogue::UseNewDatabaseForLogging, iLNG, {sFile}),
                        int(TMsgDlgType::Confirmation), mbYes | mbNo)
                == mbYes) {
                makeCurrent(sFile);
                accept();
            } else if (sFile == m_settings.sDatabaseFileName) {
                // The database in use was replaced: what the window shows is gone.
                emit databaseSelected(sFile, TruncateString(sFile, 30, true));
            }
        }
    }
    // The tree is rebuilt whatever happened, including when the file choice was cancelled.
    BuildTree();
}

void TfrmDBSelect::popOpenLocalDBClick()
{
    const int iLNG = m_settings.iLNG;
    TFileRequest request;
    request.sCaption = Catalogue::Text(Catalogue::ConnectToLocalDatabase, iLNG);
    request.sDirectory = startFolder();
    request.sFilter = tr(kFileFilter);
    request.pLastFolder = &m_settings.sLastFolderDatabase;
    const QString sFile = DialogSeam::chooseFile(this, request);
    if (sFile.isEmpty())
        return;
    // The chosen file is checked on its own connection, so the store in use is not touched.
    TdbSQLite file;
    const bool bValid = file.VerifySQLiteDB(sFile);
    if (!bValid) {
        message(Catalogue::Format(Catalogue::CouldNotOpenDatabase, iLNG, {sFile}), int(TMsgDlgType::Error), mbOK);
        return;
    }
    // An opened file stays in the list even when the user declines to log to it.
    AddToLocalDBList(m_settings.slLocalDB, sFile);
    if (message(Catalogue::Format(Catalogue::UseNewDatabaseForLogging, iLNG, {sFile}), int(TMsgDlgType::Confirmation),
                mbYes | mbNo)
        == mbYes)
        SelectDatabase(sFile);
    BuildTree();
}

void TfrmDBSelect::popRemoveDBClick()
{
    if (SelectedNode && SelectedNode->data(0, kKindRole).toInt() == nkServer) {
        removeServer();
        return;
    }
    if (!SelectedNode || SelectedNode->data(0, kKindRole).toInt() != nkDatabase)
        return;
    const int iLNG = m_settings.iLNG;
    const QString sFile = SelectedNode->text(0);
    if (message(Catalogue::Format(Catalogue::RemoveDatabaseFromList, iLNG, {sFile}), int(TMsgDlgType::Confirmation),
                mbYes | mbNo)
        != mbYes)
        return;
    // Clearing the name of the file in use closes the store only in file mode. While a server is
    // in use, the store belongs to the server.
    if (sFile == m_settings.sDatabaseFileName) {
        m_settings.sDatabaseFileName.clear();
        if (!m_settings.bDatabaseServerInUse) {
            m_current.clear();
            emit databaseClosed();
        }
    }
    // Deleting from disk needs two Yes answers. The error shows only if both were given and the
    // removal failed.
    if (message(Catalogue::Format(Catalogue::AlsoDeleteDatabaseFromDisk, iLNG, {sFile}), int(TMsgDlgType::Confirmation),
                mbYes | mbNo)
            == mbYes
        && message(Catalogue::Format(Catalogue::DeletingDatabaseIsIrreversible, iLNG, {sFile}),
                   int(TMsgDlgType::Warning), mbYes | mbNo)
               == mbYes
        && !QFile::remove(sFile)) {
        message(Catalogue::Format(Catalogue::CouldNotDeleteDatabase, iLNG, {sFile}), int(TMsgDlgType::Error), mbOK);
    }
    // The entry leaves the list whether or not the file was deleted from disk.
    m_settings.slLocalDB.removeAll(sFile);
    // SelectedNode is nulled before the node is deleted, so it never points at a freed item, and
    // the tree need not be rebuilt.
    delete std::exchange(SelectedNode, nullptr);
    updateCommands();
}

void TfrmDBSelect::removeServer()
{
    // The URL is copied before the settings are cleared, so the confirmation and the log line can
    // still name it.
    const QString sUrl = m_settings.sDatabaseServer;
    if (message(Catalogue::Format(Catalogue::RemoveDatabaseFromList, m_settings.iLNG, {sUrl}),
                int(TMsgDlgType::Confirmation), mbYes | mbNo)
        != mbYes)
        return;
    m_settings.sDatabaseServer.clear();
    m_settings.sDatabaseServerPassword.clear();
    // The exchange turns the flag off and also tells whether the server was in use. Only then is
    // the store cleared and databaseClosed emitted.
    if (std::exchange(m_settings.bDatabaseServerInUse, false)) {
        m_current.clear();
        emit databaseClosed();
    }
    emit logMessage(LogLevel::Info, QStringLiteral("Database server removed: ") + sUrl);
    BuildTree();
}

void TfrmDBSelect::popServerDBClick()
{
    TDatabaseServer server;
    // The result is not checked, so the connection dialog starts from whatever fromSettings left
    // in server.
    TDatabaseServer::fromSettings(m_settings, server);
    m_frmServer->PrepareFor(server);
    if (m_frmServer->Run() != QDialog::Accepted)
        return;
    server = m_frmServer->Server();
    // Only the address and password are stored. bDatabaseServerInUse is left alone, so setting a
    // server does not switch logging to it.
    m_settings.sDatabaseServer = server.url();
    m_settings.sDatabaseServerPassword = server.sPassword;
    emit logMessage(LogLevel::Info, QStringLiteral("Database server set: ") + m_settings.sDatabaseServer);
    BuildTree();
}

/*
 * Shows the COM ports and network entries as one tree and runs every command of the dialog.
 * Buttons and popup actions share the same handlers. Each handler acts on SelectedNode and finds
 * its port number or entry index by subtracting kTagOffset from the node's tag. A serial check or
 * search runs on a SerialInstrumentProbe, and a network test runs on m_loginTest. Their finished
 * signals come back to comPortChecked, searchFinished or networkInstrumentTested, and a successful
 * choice ends in choose(), which writes rActiveNetworkCFG and accepts. m_bBusy is the shared gate:
 * while it is set, handlers return at once and SelectedNode is frozen.
 */
#include "ui/dialogs/instrument/FormInstrumentSelect.h"

#include "core/ApplicationLog.h"
#include "instrument/NetworkLogin.h"
#include "instrument/SerialInstrumentProbe.h"
#include "instrument/TelnetClient.h"
#include "instrument/TelnetLogin.h"
#include "settings/SettingsFile.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/dialogs/instrument/ConnectionFailureText.h"
#include "ui/dialogs/instrument/FormAddNetworkInstrument.h"
#include "ui/dialogs/instrument/InstrumentTreeNodes.h"
#include "ui/dialogs/instrument/NetworkEntryEditing.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/Mnemonics.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

using namespace DialogSeam;
using InstrumentTreeNodes::kTagRole;
using InstrumentTreeNodes::networkNodeText;

// The login test is created in the initializer list because connectCommands connects its finished
// signal, and the widgets must exist before any connection is made.
TfrmInstrumentSelect::TfrmInstrumentSelect(TSettings &settings, TfrmAddNetworkInstrument &editor, TelnetClient &Telnet,
                                           NetworkLogin &Login, ApplicationLog &log, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_editor(editor)
    , m_telnet(Telnet)
    , m_login(Login)
    , m_log(log)
    , m_loginTest(new TelnetLogin(Telnet, Login, this))
{
    setObjectName(QStringLiteral("frmInstrumentSelect"));
    // Drops the title-bar help button, which would otherwise put the dialog into Qt's "What's
    // This" mode.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(400, 400);
    resize(600, 400);

    makeControls();
    connectCommands();
    // The tree roots are still null here, so UpdateTexts skips them; BuildTree then creates them.
    UpdateTexts(m_settings.iLNG);
    BuildTree(true, true);
}

void TfrmInstrumentSelect::makeControls()
{
    grpInstruments = new QGroupBox(this);
    grpInstruments->setObjectName(QStringLiteral("grpInstruments"));
    treeInstrument = new QTreeWidget(grpInstruments);
    treeInstrument->setObjectName(QStringLiteral("treeInstrument"));
    treeInstrument->setColumnCount(2);
    treeInstrument->setHeaderHidden(true);
    treeInstrument->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    treeInstrument->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeInstrument->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport filter sees every mouse press, including presses on empty space, which do not
    // change the current item (see eventFilter).
    treeInstrument->viewport()->installEventFilter(this);
    const auto commandButton = [this](const char *name) {
        auto *button = new QPushButton(grpInstruments);
        button->setObjectName(QLatin1String(name));
        // An auto-default button becomes the dialog's default while it has focus, so Enter would
        // run that command instead of OK.
        button->setAutoDefault(false);
        return button;
    };
    btnFindInstrument = commandButton("btnFindInstrument");
    btnTestInstrument = commandButton("btnTestInstrument");
    btnAddNetwork = commandButton("btnAddNetwork");
    btnEditNetwork = commandButton("btnEditNetwork");
    btnRemoveInstrument = commandButton("btnRemoveInstrument");
    auto *commands = new QVBoxLayout;
    commands->addWidget(btnFindInstrument);
    commands->addWidget(btnTestInstrument);
    // This gap separates the two checking commands from the entry-editing ones, as the separator
    // does in the menu.
    commands->addSpacing(8);
    commands->addWidget(btnAddNetwork);
    commands->addWidget(btnEditNetwork);
    commands->addWidget(btnRemoveInstrument);
    commands->addStretch();
    auto *groupLayout = new QHBoxLayout(grpInstruments);
    groupLayout->addWidget(treeInstrument, 1);
    groupLayout->addLayout(commands);

    makeMenu();

    const TDialogButtons dialogButtons = MakeOkCancelButtons(this);
    btnOK = dialogButtons.btnOK;
    btnCancel = dialogButtons.btnCancel;
    QHBoxLayout *buttons = dialogButtons.row;
    buttons->addStretch(); // centred below the tree
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpInstruments);
    layout->addLayout(buttons);
}

void TfrmInstrumentSelect::makeMenu()
{
    popInstrument = new QMenu(this);
    popInstrument->setObjectName(QStringLiteral("popInstrument"));
    Mnemonics::keep(*popInstrument);
    popInstrument->setMinimumWidth(180);
    const auto addAction = [this](const char *name) {
        QAction *action = popInstrument->addAction(QString());
        action->setObjectName(QLatin1String(name));
        return action;
    };
    popFindInstrument = addAction("popFindInstrument");
    popTestInstrument = addAction("popTestInstrument");
    popInstrument->addSeparator();
    popAddNetwork = addAction("popAddNetwork");
    popEditNetwork = addAction("popEditNetwork");
    popRemoveInstrument = addAction("popRemoveInstrument");
}

void TfrmInstrumentSelect::connectCommands()
{
    connect(popFindInstrument, &QAction::triggered, this, &TfrmInstrumentSelect::popFindInstrumentClick);
    connect(popTestInstrument, &QAction::triggered, this, &TfrmInstrumentSelect::popTestInstrumentClick);
    connect(popAddNetwork, &QAction::triggered, this, &TfrmInstrumentSelect::popAddNetworkClick);
    connect(popEditNetwork, &QAction::triggered, this, &TfrmInstrumentSelect::popEditNetworkClick);
    connect(popRemoveInstrument, &QAction::triggered, this, &TfrmInstrumentSelect::popRemoveInstrumentClick);
    connect(treeInstrument, &QTreeWidget::customContextMenuRequested, this, &TfrmInstrumentSelect::contextMenu);
    // A double-click takes the same path as OK, including its busy check.
    connect(treeInstrument, &QTreeWidget::itemDoubleClicked, this, [this] { chooseSelected(); });
    // A node reached with the keyboard is the one OK chooses.
    connect(treeInstrument, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // The selection is not updated while busy, because a running check must report on the
        // entry it started with. The commands are updated in either case.
        if (!m_bBusy)
            SelectedNode = current;
        updateCommands();
    });
    connect(btnFindInstrument, &QPushButton::clicked, this, &TfrmInstrumentSelect::popFindInstrumentClick);
    connect(btnTestInstrument, &QPushButton::clicked, this, &TfrmInstrumentSelect::popTestInstrumentClick);
    connect(btnAddNetwork, &QPushButton::clicked, this, &TfrmInstrumentSelect::popAddNetworkClick);
    connect(btnEditNetwork, &QPushButton::clicked, this, &TfrmInstrumentSelect::popEditNetworkClick);
    connect(btnRemoveInstrument, &QPushButton::clicked, this, &TfrmInstrumentSelect::popRemoveInstrumentClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmInstrumentSelect::chooseSelected);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmInstrumentSelect::reject);
    // The login test is connected once for the dialog's lifetime. A probe is new on each run and
    // is connected where it is started.
    connect(m_loginTest, &TelnetLogin::finished, this, &TfrmInstrumentSelect::networkInstrumentTested);
}

int TfrmInstrumentSelect::Run()
{
    return DialogSeam::execDialog(*this);
}

void TfrmInstrumentSelect::UpdateTexts(int iLNG)
{
    // The menu item's name without its "...", as the messages that open the window
    // call it.
    QString sTitle = Catalogue::Text(Catalogue::ManageInstruments, iLNG);
    // For example, "Manage Instruments..." becomes "Manage Instruments".
    if (sTitle.endsWith(QStringLiteral("...")))
        sTitle.chop(3);
    setWindowTitle(sTitle);
    grpInstruments->setTitle(Catalogue::Text(Catalogue::AvailableInstruments, iLNG));
    popFindInstrument->setText(Catalogue::Text(Catalogue::FindInstrument, iLNG));
    popTestInstrument->setText(Catalogue::Text(Catalogue::TestConnection, iLNG));
    popAddNetwork->setText(Catalogue::Text(Catalogue::AddNetworkInstrument, iLNG));
    popEditNetwork->setText(Catalogue::Text(Catalogue::EditNetworkInstrument, iLNG));
    popRemoveInstrument->setText(Catalogue::Text(Catalogue::RemoveNetworkInstrument, iLNG));
    // The buttons reuse the menu texts, so both always carry the same wording in the same
    // language.
    btnFindInstrument->setText(popFindInstrument->text());
    btnTestInstrument->setText(popTestInstrument->text());
    btnAddNetwork->setText(popAddNetwork->text());
    btnEditNetwork->setText(popEditNetwork->text());
    btnRemoveInstrument->setText(popRemoveInstrument->text());
    SetDialogButtonTexts(iLNG, btnOK, btnCancel);
    // The roots are null only before the first BuildTree.
    if (treeNodeCom)
        treeNodeCom->setText(0, Catalogue::Text(Catalogue::LocalInstruments, iLNG));
    if (treeNodeNetwork)
        treeNodeNetwork->setText(0, Catalogue::Text(Catalogue::NetworkInstruments, iLNG));
}

void TfrmInstrumentSelect::showEvent(QShowEvent *event)
{
    // Each showing re-reads the language and the port list, because both may have changed while
    // the dialog was hidden. The rebuild also discards the previous selection.
    UpdateTexts(m_settings.iLNG);
    BuildTree(true, true);
    QDialog::showEvent(event);
}

void TfrmInstrumentSelect::reject()
{
    if (m_bBusy) {
        // The operator has left what was under way: its outcome must not turn up later.
        if (m_probe) {
            // The probe is disconnected before it is cancelled, so that a finished signal it still
            // emits reaches neither comPortChecked nor searchFinished.
            m_probe->disconnect(this);
            m_probe->cancel();
        }
        if (m_loginTest->isRunning()) {
            m_loginTest->cancel();
            // This leaves the login state as networkInstrumentTested would have left it, had the
            // test finished.
            m_login.ClearLoginComplete();
        }
        // This emits waitFinished, so the main window's wait indicator closes together with the
        // dialog.
        setBusy(false);
    }
    QDialog::reject();
}

QList<TComPortEntry> TfrmInstrumentSelect::LoadPorts()
{
    return InstrumentTreeNodes::availablePorts();
}

void TfrmInstrumentSelect::BuildTree(bool bComExpanded, bool bNetworkExpanded)
{
    // clear() deletes every item. SelectedNode and the root pointers would dangle, so SelectedNode
    // is reset at once and the roots are replaced below.
    treeInstrument->clear();
    SelectedNode = nullptr;
    const InstrumentTreeNodes::TRoots roots = InstrumentTreeNodes::fill(
        *treeInstrument, LoadPorts(), m_settings.aNetworkInstruments, m_settings.rActiveNetworkCFG, m_settings.iLNG);
    treeNodeCom = roots.com;
    treeNodeNetwork = roots.network;
    // Both roots are dereferenced without a check, so this relies on fill always creating them.
    treeNodeCom->setExpanded(bComExpanded);
    treeNodeNetwork->setExpanded(bNetworkExpanded);
    // This fires currentItemChanged, whose handler sets SelectedNode to the instrument in use and
    // updates the commands. When no node is in use, the current item stays null, SelectedNode
    // stays null and only the later updateCommands runs.
    treeInstrument->setCurrentItem(roots.inUse);
    updateCommands();
    // The long texts are the network entries; the device column follows the names.
    treeInstrument->resizeColumnToContents(0);
}

QTreeWidgetItem *TfrmInstrumentSelect::GetNodeByText(QTreeWidget &tree, const QString &sText, bool bMakeVisible)
{
    return InstrumentTreeNodes::findByText(tree, sText, bMakeVisible);
}

TfrmInstrumentSelect::NodeKind TfrmInstrumentSelect::kindOf(const QTreeWidgetItem *node) const
{
    if (!node)
        return NodeKind::None;
    // The roots are compared first. Grandchildren and any other node fall through to None.
    if (node == treeNodeCom)
        return NodeKind::ComRoot;
    if (node == treeNodeNetwork)
        return NodeKind::NetworkRoot;
    if (node->parent() == treeNodeCom)
        return NodeKind::ComPort;
    if (node->parent() == treeNodeNetwork)
        return NodeKind::Network;
    return NodeKind::None;
}

int TfrmInstrumentSelect::tagOf(const QTreeWidgetItem *node) const
{
    // A null node gives 0. Otherwise, for example, the node of COM3 carries 103 and network entry
    // 2 carries 102.
    return node ? node->data(0, kTagRole).toInt() : 0;
}

bool TfrmInstrumentSelect::eventFilter(QObject *watched, QEvent *event)
{
    // A press on empty space stores null even though the current item stays unchanged, so OK after
    // such a click asks for a selection instead of choosing the highlighted node.
    if (watched == treeInstrument->viewport() && event->type() == QEvent::MouseButtonPress && !m_bBusy)
        SelectedNode = treeInstrument->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    return QDialog::eventFilter(watched, event);
}

void TfrmInstrumentSelect::contextMenu(const QPoint &pos)
{
    QTreeWidgetItem *node = treeInstrument->itemAt(pos);
    // There is no menu over empty space or while a check runs.
    if (!node || m_bBusy)
        return;
    // A right-click does not move the current item by itself, so it is moved here and the menu
    // acts on the node under the cursor.
    treeInstrument->setCurrentItem(node);
    SelectedNode = node;
    updateCommands();
    popInstrument->popup(treeInstrument->viewport()->mapToGlobal(pos));
}

void TfrmInstrumentSelect::updateCommands()
{
    const NodeKind kind = kindOf(SelectedNode);
    // The menu items follow the node only, since the menu cannot open while busy. The buttons are
    // also disabled while busy.
    const auto enable = [this](QAction *item, QPushButton *button, bool bEnabled) {
        item->setEnabled(bEnabled);
        button->setEnabled(bEnabled && !m_bBusy);
    };
    // The search looks at every port and a new entry needs none, wherever the
    // selection is; a test needs one instrument, and only an entry can be edited or
    // removed.
    enable(popFindInstrument, btnFindInstrument, true);
    enable(popTestInstrument, btnTestInstrument, kind == NodeKind::ComPort || kind == NodeKind::Network);
    enable(popAddNetwork, btnAddNetwork, true);
    enable(popEditNetwork, btnEditNetwork, kind == NodeKind::Network);
    enable(popRemoveInstrument, btnRemoveInstrument, kind == NodeKind::Network);
}

// kind arrives as an int and is cast back to TMsgDlgType. The result is the button the message
// dialog returns.
int TfrmInstrumentSelect::message(const QString &sText, int kind)
{
    return ShowMessageDialog(this, sText, TMsgDlgType(kind), mbOK, m_settings.iLNG);
}

void TfrmInstrumentSelect::setBusy(bool bBusy, const QString &sWaitText)
{
    // The flag is set before updateCommands, because the enable lambda reads it for the buttons.
    m_bBusy = bBusy;
    treeInstrument->setEnabled(!bBusy);
    btnOK->setEnabled(!bBusy);
    updateCommands();
    if (bBusy)
        emit waitRequested(sWaitText);
    else
        emit waitFinished();
}

SerialInstrumentProbe *TfrmInstrumentSelect::startProbe(const QList<int> &ports, const QString &sWaitText)
{
    setBusy(true, sWaitText);
    // m_probe is a QPointer, so it becomes null once the probe is destroyed; reject tests it
    // before touching the probe.
    m_probe = new SerialInstrumentProbe(ports, this);
    m_probe->start();
    return m_probe;
}

void TfrmInstrumentSelect::checkSelectedInstrument(CheckPurpose purpose)
{
    const int iLNG = m_settings.iLNG;
    // This is meaningful only for a port or an entry. For a root or a null node, the value is
    // computed but never used.
    const int iNumber = tagOf(SelectedNode) - kTagOffset;
    switch (kindOf(SelectedNode)) {
    case NodeKind::ComPort:
        // The lambda carries the purpose and the requested port, because the probe's signal
        // reports only what it found.
        connect(startProbe({iNumber}, Catalogue::Text(Catalogue::PleaseWait, iLNG)), &SerialInstrumentProbe::finished,
                this, [this, purpose, iNumber](int iFoundPort, const TksMeterInfo &info) {
                    comPortChecked(purpose, iNumber, iFoundPort, info);
                });
        return;
    case NodeKind::Network:
        // An index outside the list does nothing and never enters the busy state.
        if (iNumber < 0 || iNumber >= m_settings.aNetworkInstruments.size())
            return;
        // Choosing a network entry does not contact it; only Test logs in.
        if (purpose == CheckPurpose::Choose) {
            choose(NodeKind::Network, iNumber);
            return;
        }
        setBusy(true, Catalogue::Text(Catalogue::PleaseWait, iLNG));
        m_loginTest->start(m_settings.aNetworkInstruments.at(iNumber));
        return;
    default:
        // A group or nothing is selected: OK and Test would otherwise do nothing, unexplained.
        message(tr("Please select an instrument first: a serial port under \"%1\" or a network instrument under "
                   "\"%2\".")
                    .arg(treeNodeCom->text(0), treeNodeNetwork->text(0)),
                int(TMsgDlgType::Information));
        return;
    }
}

void TfrmInstrumentSelect::comPortChecked(CheckPurpose purpose, int iPort, int iFoundPort, const TksMeterInfo &info)
{
    const int iLNG = m_settings.iLNG;
    setBusy(false);
    // The probe reports the port it found an instrument on. Any other value, such as 0 after
    // checking port 3, means nothing answered on port 3, and the error names port 3.
    if (iFoundPort != iPort) {
        message(Catalogue::Format(Catalogue::NoInstrumentOnPort, iLNG, {QString::number(iPort)}),
                int(TMsgDlgType::Error));
        return;
    }
    // The identified instrument's version line is logged for both a test and a choice, before
    // either outcome is shown.
    m_log.AddLog(-1, LogLevel::Info, info.IOString);
    if (purpose == CheckPurpose::Test) {
        message(Catalogue::Format(Catalogue::InstrumentDetectedOnPort, iLNG, {info.TypeName, QString::number(iPort)}),
                int(TMsgDlgType::Information));
        return;
    }
    choose(NodeKind::ComPort, iPort);
}

void TfrmInstrumentSelect::networkInstrumentTested(int iResult, const TInstrumentInfo &tested, const QString &sFailure)
{
    const int iLNG = m_settings.iLNG;
    setBusy(false);
    // The test's connection is closed and the login flag cleared, so the test leaves neither a
    // connection nor a completed login behind.
    if (m_telnet.isConnected())
        m_telnet.disconnectFromHost();
    m_login.ClearLoginComplete();

    switch (iResult) {
    case tlLoggedIn:
        message(Catalogue::Format(Catalogue::TestSucceeded, iLNG, {QString::number(tested.iSerialNo)}),
                int(TMsgDlgType::Information));
        break;
    case tlRefused:
        message(Catalogue::Text(Catalogue::IncorrectUsernameOrPassword, iLNG), int(TMsgDlgType::Warning));
        break;
    case tlFailed:
        message(Catalogue::Format(Catalogue::CouldNotConnectToHost, iLNG, {tested.sHostName}) + QStringLiteral("\r\r")
                    + ConnectionFailureText(m_telnet, tested.iPort, sFailure),
                int(TMsgDlgType::Error));
        break;
    // Every other result code lands here as "no login response".
    default:
        message(Catalogue::Text(Catalogue::NoLoginResponse, iLNG), int(TMsgDlgType::Warning));
        break;
    }
}

void TfrmInstrumentSelect::choose(NodeKind kind, int iNumber)
{
    // The window closes on the choice and the instrument grid and the status bar show
    // it: no message box says so on top of those that led here.
    TInstrumentInfo &active = m_settings.rActiveNetworkCFG;
    if (kind == NodeKind::Network) {
        // The entry is copied into the active configuration, marked as a network instrument and
        // set to disconnected, whatever status it was stored with.
        active = m_settings.aNetworkInstruments.at(iNumber);
        active.bComPort = false;
        active.iLoggingStatus = lsDisconnected;
    } else {
        // A COM choice starts from a default TInstrumentInfo, so no field of a previously chosen
        // network entry survives; only the port and the COM flag are set.
        active = TInstrumentInfo{};
        active.iPort = iNumber;
        active.bComPort = true;
    }
    // A serial number of 0 gives an empty panel text.
    emit instrumentSelected(active.iSerialNo != 0 ? QString::number(active.iSerialNo) : QString());
    // The settings were already written above, so the dialog's result only reports that a choice
    // was made.
    accept();
}

void TfrmInstrumentSelect::chooseSelected()
{
    if (!m_bBusy)
        checkSelectedInstrument(CheckPurpose::Choose);
}

void TfrmInstrumentSelect::popTestInstrumentClick()
{
    if (!m_bBusy)
        checkSelectedInstrument(CheckPurpose::Test);
}

void TfrmInstrumentSelect::popFindInstrumentClick()
{
    if (m_bBusy)
        return;
    BuildTree(true, true);
    QList<int> ports;
    // The port list comes from the tree that was just rebuilt, each node's tag minus kTagOffset,
    // for example 103 giving port 3.
    for (int i = 0; i < treeNodeCom->childCount(); ++i)
        ports << tagOf(treeNodeCom->child(i)) - kTagOffset;
    connect(startProbe(ports, Catalogue::Text(Catalogue::SearchingForInstruments, m_settings.iLNG)),
            &SerialInstrumentProbe::finished, this, &TfrmInstrumentSelect::searchFinished);
}

void TfrmInstrumentSelect::searchFinished(int iFoundPort, const TksMeterInfo &info)
{
    const int iLNG = m_settings.iLNG;
    setBusy(false);
    // Found port 0 means no port answered.
    if (iFoundPort == 0) {
        message(Catalogue::Text(Catalogue::NoInstrumentFound, iLNG), int(TMsgDlgType::Error));
        return;
    }
    message(Catalogue::Format(Catalogue::InstrumentDetectedOnPort, iLNG, {info.TypeName, QString::number(iFoundPort)}),
            int(TMsgDlgType::Information));
    // The port that was found is selected. If no node carries its tag, the current item stays
    // where BuildTree put it.
    for (int i = 0; i < treeNodeCom->childCount(); ++i) {
        QTreeWidgetItem *node = treeNodeCom->child(i);
        if (tagOf(node) == iFoundPort + kTagOffset) {
            treeInstrument->setCurrentItem(node);
            SelectedNode = node;
            return;
        }
    }
}

void TfrmInstrumentSelect::popAddNetworkClick()
{
    if (m_bBusy)
        return;
    // The result is the new entry's index, or empty when the editor was cancelled. The tree is
    // rebuilt in both cases.
    const std::optional<int> iAdded = NetworkEntryEditing::add(
        m_editor, Catalogue::Text(Catalogue::NewInstrument, m_settings.iLNG), m_settings.aNetworkInstruments);
    BuildTree(true, true);
    if (!iAdded)
        return;
    // The instrument just added is the one OK would choose.
    for (int i = 0; i < treeNodeNetwork->childCount(); ++i) {
        QTreeWidgetItem *node = treeNodeNetwork->child(i);
        if (tagOf(node) == *iAdded + kTagOffset) {
            treeInstrument->setCurrentItem(node);
            treeInstrument->scrollToItem(node);
            SelectedNode = node;
        }
    }
}

void TfrmInstrumentSelect::popEditNetworkClick()
{
    if (m_bBusy || kindOf(SelectedNode) != NodeKind::Network)
        return;
    const int iIndex = tagOf(SelectedNode) - kTagOffset;
    if (!NetworkEntryEditing::edit(m_editor, iIndex, m_settings.aNetworkInstruments))
        return;
    // The COM root is collapsed so the edited entry is in view. Because the rebuild replaced every
    // node, the entry is found again by its text.
    BuildTree(false, true);
    QTreeWidgetItem *node = GetNodeByText(*treeInstrument, networkNodeText(m_settings.aNetworkInstruments.at(iIndex)),
                                          true);
    if (!node)
        return;
    treeInstrument->setCurrentItem(node);
    SelectedNode = node;
    // A successful edit makes the entry the active instrument at once; Choose does not contact it.
    chooseSelected();
}

void TfrmInstrumentSelect::popRemoveInstrumentClick()
{
    if (m_bBusy || kindOf(SelectedNode) != NodeKind::Network)
        return;
    // The tree is rebuilt only when an entry was actually removed; otherwise the selection stays
    // as it was.
    if (NetworkEntryEditing::remove(tagOf(SelectedNode) - kTagOffset, m_settings.aNetworkInstruments))
        BuildTree(false, true);
}

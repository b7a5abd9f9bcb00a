#pragma once

// The instrument selection dialog: the computer's COM ports and the configured network
// instruments in one tree. From it the operator searches the COM ports for an
// instrument, tests the connection to an entry, adds, edits and removes network
// instruments (through the network instrument editor) and chooses the instrument to
// log from, which becomes the settings' rActiveNetworkCFG. The commands are buttons
// beside the tree as well as its popup menu, each enabled only for the nodes it acts
// on; the instrument in use is marked in the tree. The window is named as the menu
// item that opens it ("Manage Instruments").
//
// Constructed once by the main window with its settings, the network instrument
// editor, the main window's Telnet client and login (for the connection test) and the
// application log (an identified instrument's version line goes there). It reads the
// language, and writes the settings as each command takes effect, never on Cancel:
// aNetworkInstruments when the editor adds or edits an entry or one is removed, and
// rActiveNetworkCFG (with a network entry's iLoggingStatus reset to disconnected) when
// an instrument is chosen. Saving them is the window's business.
//
// Signals for the main window: instrumentSelected after a choice (the text for the
// serial-number panel of the status bar: the serial number, or empty; the window then
// refreshes its instrument grid), and waitRequested / waitFinished around the
// searches, checks and tests, for the wait indicator.
//
// A search, check or test runs without holding the user-interface thread: the serial
// ones on a SerialInstrumentProbe's thread, the login test on the window's Telnet
// client (TelnetLogin). Its outcome arrives as a signal; until then the tree and OK
// are disabled and every other command is ignored, and the entry it works on is the
// one selected when it began. Cancel (or closing the dialog) abandons it: its outcome
// is never shown.

#include "instrument/ComPortMapping.h"
#include "ui/dialogs/instrument/InstrumentTreeNodes.h"

#include <QDialog>
#include <QPointer>

struct TInstrumentInfo;
struct TSettings;
struct TksMeterInfo;
class ApplicationLog;
class NetworkLogin;
class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SerialInstrumentProbe;
class TelnetClient;
class TelnetLogin;
class TfrmAddNetworkInstrument;

class TfrmInstrumentSelect : public QDialog
{
    Q_OBJECT

public:
    // Tags of the tree's nodes: the two roots, and 100 + the port number or the
    // index in aNetworkInstruments for their children.
    enum : int {
        kTagComRoot = InstrumentTreeNodes::kTagComRoot,
        kTagNetworkRoot = InstrumentTreeNodes::kTagNetworkRoot,
        kTagOffset = InstrumentTreeNodes::kTagOffset
    };

    TfrmInstrumentSelect(TSettings &settings, TfrmAddNetworkInstrument &editor, TelnetClient &Telnet,
                         NetworkLogin &Login, ApplicationLog &log, QWidget *parent = nullptr);

    // Shows the dialog modally (menu command, or Connect without an instrument).
    int Run();

    // Writes every text of the dialog in the language iLNG.
    void UpdateTexts(int iLNG);

    void BuildTree(bool bComExpanded, bool bNetworkExpanded);
    // The first node in tree order whose text (letter case ignored) is sText, or null.
    static QTreeWidgetItem *GetNodeByText(QTreeWidget &tree, const QString &sText, bool bMakeVisible);
    // The computer's serial ports in ascending COM number, as the mapping in force
    // lists them; ports without a number are left out.
    static QList<TComPortEntry> LoadPorts();

    // Handlers of the popup menu, the tree and the buttons, public for the menu and
    // the tests. Find, Test and choosing a COM port return before their outcome.
    void popFindInstrumentClick();
    void popTestInstrumentClick();
    void popAddNetworkClick();
    void popEditNetworkClick();
    void popRemoveInstrumentClick();
    void chooseSelected();

    QTreeWidgetItem *selectedNode() const { return SelectedNode; }

signals:
    void instrumentSelected(const QString &sSerialPanelText);
    void waitRequested(const QString &sText);
    void waitFinished();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class NodeKind { None, ComRoot, NetworkRoot, ComPort, Network };
    // What a check of the selected entry is for: Test shows its success and logs in
    // to a network instrument; Choose is silent on success, takes a network entry as
    // it is, and makes a checked entry the active instrument.
    enum class CheckPurpose { Test, Choose };

    void makeControls();
    // The tree's popup menu, with the commands of the buttons.
    void makeMenu();
    void connectCommands();
    NodeKind kindOf(const QTreeWidgetItem *node) const;
    int tagOf(const QTreeWidgetItem *node) const;
    // Enables the commands for the selected node.
    void updateCommands();
    void contextMenu(const QPoint &pos);
    void checkSelectedInstrument(CheckPurpose purpose);
    void comPortChecked(CheckPurpose purpose, int iPort, int iFoundPort, const TksMeterInfo &info);
    void networkInstrumentTested(int iResult, const TInstrumentInfo &tested, const QString &sFailure);
    void searchFinished(int iFoundPort, const TksMeterInfo &info);
    void choose(NodeKind kind, int iNumber);
    // Starts a search of the ports, busy meanwhile; its outcome comes by its signal.
    SerialInstrumentProbe *startProbe(const QList<int> &ports, const QString &sWaitText);
    void setBusy(bool bBusy, const QString &sWaitText = QString());
    int message(const QString &sText, int kind);

    TSettings &m_settings;
    TfrmAddNetworkInstrument &m_editor;
    TelnetClient &m_telnet;
    NetworkLogin &m_login;
    ApplicationLog &m_log;
    QTreeWidgetItem *SelectedNode = nullptr;
    QTreeWidgetItem *treeNodeCom = nullptr;
    QTreeWidgetItem *treeNodeNetwork = nullptr;
    TelnetLogin *m_loginTest;
    QPointer<SerialInstrumentProbe> m_probe;
    bool m_bBusy = false;

    QGroupBox *grpInstruments;
    QTreeWidget *treeInstrument;
    QMenu *popInstrument;
    QAction *popFindInstrument;
    QAction *popTestInstrument;
    QAction *popAddNetwork;
    QAction *popEditNetwork;
    QAction *popRemoveInstrument;
    QPushButton *btnFindInstrument;
    QPushButton *btnTestInstrument;
    QPushButton *btnAddNetwork;
    QPushButton *btnEditNetwork;
    QPushButton *btnRemoveInstrument;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

#pragma once

// The instrument selection dialog: the computer's COM ports and the configured network
// instruments in one tree. From it the operator searches the COM ports for an
// instrument, tests the connection to an entry, adds, edits and removes network
// instruments (through the network instrument editor) and chooses the instrument to
// log from, which becomes the settings' rActiveNetworkCFG.
//
// Constructed once by the main window with the settings it edits
// (aNetworkInstruments, rActiveNetworkCFG; iLNG for the texts), the network
// instrument editor, the main window's Telnet client and login (for the connection
// test) and the application log (an identified instrument's version line goes there).
//
// Signals for the main window: instrumentSelected after a choice (the text for the
// serial-number panel of the status bar: the serial number, or empty; the window then
// refreshes its instrument grid), and waitRequested / waitFinished around the
// searches and tests, for the wait indicator. Serial checks and the login test let
// events run while they wait, so the window stays painted; meanwhile the dialog
// ignores further commands.

#include "instrument/ComPortMapping.h"

#include <QDialog>

struct TSettings;
class ApplicationLog;
class NetworkLogin;
class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TelnetClient;
class TfrmAddNetworkInstrument;

class TfrmInstrumentSelect : public QDialog
{
    Q_OBJECT

public:
    // Tags of the tree's nodes: the two roots, and 100 + the port number or the
    // index in aNetworkInstruments for their children.
    enum : int { kTagComRoot = 1, kTagNetworkRoot = 2, kTagOffset = 100 };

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

    // Checks the selected entry: a COM port is identified, a network instrument
    // logged in to when bNetworkTest is set. Messages of success only with
    // bShowMessages; a COM port without instrument is always reported.
    bool CheckSelectedInstrument(bool bShowMessages, bool bNetworkTest);

    // Handlers of the popup menu, the tree and the buttons, public for the menu and
    // the tests.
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

    NodeKind kindOf(const QTreeWidgetItem *node) const;
    int tagOf(const QTreeWidgetItem *node) const;
    void contextMenu(const QPoint &pos);
    bool checkComPort(int iPort, bool bShowMessages);
    bool testNetworkInstrument(int iIndex);
    int message(const QString &sText, int kind);
    void showWait(const QString &sText);
    void hideWait();

    TSettings &m_settings;
    TfrmAddNetworkInstrument &m_editor;
    TelnetClient &m_telnet;
    NetworkLogin &m_login;
    ApplicationLog &m_log;
    QTreeWidgetItem *SelectedNode = nullptr;
    QTreeWidgetItem *treeNodeCom = nullptr;
    QTreeWidgetItem *treeNodeNetwork = nullptr;
    bool m_bBusy = false;
    bool m_bWaitShown = false;

    QGroupBox *grpInstruments;
    QTreeWidget *treeInstrument;
    QMenu *popInstrument;
    QAction *popFindInstrument;
    QAction *popTestInstrument;
    QAction *popAddNetwork;
    QAction *popEditNetwork;
    QAction *popRemoveInstrument;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

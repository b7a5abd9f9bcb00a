// The instrument selection dialog and the network instrument editor: the tree, the
// choice of an instrument, network entries managed through the editor, port
// validation and connection tests against the loopback Telnet server, and the
// search of the COM ports with the instrument simulator on a pseudo-terminal.

#include "SimulatorProcess.h"

#include "core/ApplicationLog.h"
#include "instrument/ComPortMapping.h"
#include "instrument/NetworkLogin.h"
#include "instrument/ReceiveBuffer.h"
#include "instrument/SerialInstrumentProbe.h"
#include "instrument/TelnetClient.h"
#include "settings/SettingsFile.h"
#include "ui/dialogs/instrument/FormAddNetworkInstrument.h"
#include "ui/dialogs/instrument/FormInstrumentSelect.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/InterfaceTranslation.h"

#include "TelnetInstrumentServer.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace DialogSeam;

namespace {

// Ports with devices that do not exist, except where a test puts the simulator.
class FixedPorts : public ComPortMapping
{
public:
    // Registering as the active mapping in the constructor and clearing it in the destructor ties
    // the mapping to this object's scope. Tests that use it declare it before the Fixture, so it
    // is destroyed after the dialogs that consult it.
    explicit FixedPorts(QList<TComPortEntry> ports)
        : m_ports(std::move(ports))
    {
        ComPortMapping::setActive(this);
    }
    ~FixedPorts() override { ComPortMapping::setActive(nullptr); }

    // A linear search over the given entries; a port not listed gives an empty device name.
    QString deviceForPort(int port) const override
    {
        for (const TComPortEntry &entry : m_ports) {
            if (entry.iPort == port)
                return entry.sDevice;
        }
        return {};
    }
    // The reverse lookup; an unknown device gives port 0.
    int portForDevice(const QString &device) const override
    {
        for (const TComPortEntry &entry : m_ports) {
            if (entry.sDevice == device)
                return entry.iPort;
        }
        return 0;
    }
    // Returned in the order given, unsorted; treeListsPortsByNumberAndValidNetworkEntries relies
    // on the dialog sorting them itself.
    QList<TComPortEntry> availablePorts() const override { return m_ports; }

private:
    QList<TComPortEntry> m_ports;
};

// Every entry shares the user name, password and serial number 77, and is marked valid. The port
// defaults to 23 unless a test points it at the loopback server.
TInstrumentInfo networkEntry(const QString &name, const QString &host, int port = 23)
{
    TInstrumentInfo entry;
    entry.sInstrumentName = name;
    entry.sHostName = host;
    entry.iPort = port;
    entry.sUserName = "operator";
    entry.sPassword = "secret";
    entry.iSerialNo = 77;
    entry.bValid = true;
    return entry;
}

// Unlike a scripted answerer, this one answers every message with mbOK and only records the texts.
struct Messages
{
    QStringList texts;
    MessageAnswerer answerer()
    {
        return [this](const TMessageRequest &request) {
            texts << request.sText;
            return int(mbOK);
        };
    }
};

// The windows as the main window creates them, with its Telnet client and log.
struct Fixture
{
    // Members are built in declaration order and destroyed in reverse. Each member therefore
    // exists before the later ones built from it, such as login from telnet and rx, and the
    // dialogs from login, and outlives them.
    TSettings settings;
    TelnetClient telnet;
    TReceiveBuffer rx;
    NetworkLogin login{telnet, rx};
    ApplicationLog log;
    TfrmAddNetworkInstrument editor{settings, telnet, login};
    TfrmInstrumentSelect select{settings, editor, telnet, login, log};

    QTreeWidget &tree() { return *select.findChild<QTreeWidget *>("treeInstrument"); }
    QTreeWidgetItem *node(const QString &text) { return TfrmInstrumentSelect::GetNodeByText(tree(), text, true); }
    void show()
    {
        // Exposure is awaited so that presses land on the rectangles the items actually occupy.
        select.show();
        QVERIFY(QTest::qWaitForWindowExposed(&select));
    }
    // The press that picks the node the commands work on.
    void press(QTreeWidgetItem *item)
    {
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualItemRect(item).center());
    }
    // The texts of the children under the given root: 0 holds the COM ports, 1 the network
    // entries.
    QStringList children(int root)
    {
        QStringList texts;
        for (int i = 0; i < tree().topLevelItem(root)->childCount(); ++i)
            texts << tree().topLevelItem(root)->child(i)->text(0);
        return texts;
    }
};

// Fills the editor as the operator would and presses a button.
DialogAnswerer editorAnswer(std::function<void(QDialog &)> fill, const char *button = "btnOK")
{
    // The editor is shown before it is filled. The fill may check as well as type, and the result
    // returned is whatever the pressed button left in the dialog.
    return [fill, button](QDialog &dialog) {
        dialog.show();
        fill(dialog);
        QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
        return dialog.result();
    };
}

void setText(QDialog &dialog, const char *name, const QString &text)
{
    dialog.findChild<QLineEdit *>(name)->setText(text);
}

} // namespace

class TestFormInstruments : public QObject
{
    Q_OBJECT

private slots:
    // The ports come in as 10, 3, 4 and are listed by number as COM3, COM4, COM10, where text
    // order would put COM10 first; column 1 shows each device.
    void treeListsPortsByNumberAndValidNetworkEntries()
    {
        FixedPorts ports({{10, "/dev/ttyX10"}, {3, "/dev/ttyX3"}, {4, "/dev/ttyX4"}});
        Fixture f;
        f.settings.aNetworkInstruments = {networkEntry("One", "10.0.0.1"), networkEntry("Two", "10.0.0.2"),
                                          networkEntry("Three", "10.0.0.3")};
        f.show();
        QCOMPARE(f.children(0), (QStringList{"COM3", "COM4", "COM10"}));
        QCOMPARE(f.tree().topLevelItem(0)->child(2)->text(1), "/dev/ttyX10");
        QCOMPARE(f.tree().topLevelItem(0)->child(2)->data(0, Qt::UserRole).toInt(), 110);
        QCOMPARE(f.children(1), (QStringList{"One (10.0.0.1)", "Two (10.0.0.2)", "Three (10.0.0.3)"}));

        // Removing the second hides it; the third keeps its tag.
        f.press(f.node("two (10.0.0.2)"));
        f.select.popRemoveInstrumentClick();
        QCOMPARE(f.children(1), (QStringList{"One (10.0.0.1)", "Three (10.0.0.3)"}));
        QCOMPARE(f.node("Three (10.0.0.3)")->data(0, Qt::UserRole).toInt(), 102);
        // The entry stays in the array with bValid cleared instead of being erased, so the third
        // entry keeps its index and with it the tag 102.
        QVERIFY(!f.settings.aNetworkInstruments[1].bValid);
    }

    void choosingANetworkInstrumentMakesItActive()
    {
        FixedPorts ports({});
        Fixture f;
        f.settings.aNetworkInstruments = {networkEntry("Studio", "studio.local"), networkEntry("Same", "host")};
        // The second entry carries a logging status and a COM flag; the expected active entry
        // below is a plain networkEntry, built without either.
        f.settings.aNetworkInstruments[1].iLoggingStatus = lsLogging;
        f.settings.aNetworkInstruments[1].bComPort = true;
        f.show();
        QSignalSpy chosen(&f.select, &TfrmInstrumentSelect::instrumentSelected);
        Messages messages;
        ScopedAnswerers seam(messages.answerer());

        // A root is no instrument, and OK says so rather than nothing.
        f.press(f.tree().topLevelItem(1));
        QTest::mouseClick(f.select.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].startsWith("Please select an instrument first"), qPrintable(messages.texts[0]));
        // The dialog stays open after the refusal so another node can be picked.
        QVERIFY(f.select.isVisible());
        messages.texts.clear();

        f.press(f.node("Same (host)"));
        QTest::mouseClick(f.select.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        TInstrumentInfo expected = networkEntry("Same", "host");
        QCOMPARE(f.settings.rActiveNetworkCFG, expected);
        // The window closes on the choice without a message box of its own.
        QCOMPARE(messages.texts, QStringList());
        QCOMPARE(chosen.count(), 1);
        // instrumentSelected carries the chosen entry's serial number as text, "77" from
        // networkEntry.
        QCOMPARE(chosen[0][0].toString(), "77");
        QCOMPARE(f.select.result(), int(QDialog::Accepted));
    }

    void aPortWithoutInstrumentKeepsTheDialogOpen()
    {
        // The device path does not exist, so the check cannot open the port.
        FixedPorts ports({{3, "/nonexistent/ttyX3"}});
        Fixture f;
        const TInstrumentInfo before = f.settings.rActiveNetworkCFG;
        f.show();
        Messages messages;
        ScopedAnswerers seam(messages.answerer());
        f.press(f.node("COM3"));
        // chooseSelected behaves as OK does. The check runs asynchronously, so QTRY_COMPARE spins
        // the event loop until the message arrives.
        f.select.chooseSelected();
        QTRY_COMPARE(messages.texts, QStringList{"No instrument found on COM3.\r\rPlease check the connection."});
        QCOMPARE(f.settings.rActiveNetworkCFG, before);
        QVERIFY(f.select.isVisible());

        messages.texts.clear();
        // A search over every port with nothing found reports without naming a port.
        f.select.popFindInstrumentClick();
        QTRY_COMPARE(messages.texts, QStringList{"No instrument found.\r\rPlease check the connection."});
    }

    void findSearchesThePortsInOrder()
    {
        // START_SIMULATOR runs the simulator with these arguments, and device() gives the
        // pseudo-terminal it serves.
        START_SIMULATOR(simulator, "--hwid", "0", "--usb-serial", "000B3C001234");
        const QString sDevice = simulator.device();
        // The simulator sits between two ports whose devices do not exist, so the search must go
        // on past a failure to report COM7.
        FixedPorts ports({{9, "/nonexistent/ttyX9"}, {7, sDevice}, {2, "/nonexistent/ttyX2"}});
        Fixture f;
        f.show();
        QSignalSpy wait(&f.select, &TfrmInstrumentSelect::waitRequested);
        QSignalSpy waitDone(&f.select, &TfrmInstrumentSelect::waitFinished);
        Messages messages;
        ScopedAnswerers seam(messages.answerer());
        f.select.popFindInstrumentClick();
        QTRY_COMPARE(messages.texts, QStringList{"A Ember Series Instrument was detected on COM7."});
        QCOMPARE(f.select.selectedNode(), f.node("COM7"));
        // One wait request and one finish cover the whole search, not one per port.
        QCOMPARE(wait.count(), 1);
        QCOMPARE(wait[0][0].toString(), "Searching for instruments, please wait...");
        QCOMPARE(waitDone.count(), 1);

        // The found port is chosen as a COM instrument; its identity goes to the log.
        messages.texts.clear();
        f.select.chooseSelected();
        // A default TInstrumentInfo with only the port and the COM flag set: choosing a COM port
        // carries none of a network entry's fields.
        TInstrumentInfo expected;
        expected.iPort = 7;
        expected.bComPort = true;
        QTRY_COMPARE(f.settings.rActiveNetworkCFG, expected);
        QCOMPARE(messages.texts, QStringList());
        QVERIFY(f.log.lines().last().endsWith("|1"));
    }

    // A check runs without holding the window, and takes no other input meanwhile: a
    // press on another node, a second choice or a search change nothing, and the
    // instrument chosen is the one selected when the check began.
    void aCheckUnderWayTakesNoOtherInput()
    {
        START_SIMULATOR(simulator, "--hwid", "0", "--usb-serial", "000B3C001234");
        FixedPorts ports({{7, simulator.device()}, {9, "/nonexistent/ttyX9"}});
        Fixture f;
        f.show();
        QSignalSpy chosen(&f.select, &TfrmInstrumentSelect::instrumentSelected);
        QSignalSpy waitDone(&f.select, &TfrmInstrumentSelect::waitFinished);
        Messages messages;
        ScopedAnswerers seam(messages.answerer());
        f.press(f.node("COM7"));
        // The zero-delay timer fires only once the event loop runs, which happens inside
        // QTRY_COMPARE below. These attempts therefore arrive while the check begun by the
        // chooseSelected call just after is still under way.
        QTimer::singleShot(0, &f.select, [&] {
            f.press(f.node("COM9"));
            f.select.chooseSelected();
            f.select.popFindInstrumentClick();
        });
        f.select.chooseSelected();
        // The check does not block: chooseSelected has returned with no message, and the tree and
        // OK are already disabled.
        QVERIFY(messages.texts.isEmpty());
        QVERIFY(!f.tree().isEnabled());
        QVERIFY(!f.select.findChild<QPushButton *>("btnOK")->isEnabled());

        QTRY_COMPARE(chosen.count(), 1);
        QCOMPARE(messages.texts, QStringList());
        // Port 7 was chosen, not the 9 pressed meanwhile, and only one check ran to its end.
        QCOMPARE(f.settings.rActiveNetworkCFG.iPort, 7);
        QCOMPARE(waitDone.count(), 1);
        QVERIFY(f.tree().isEnabled());
    }

    // Cancel, or the dialog going, abandons a check at once, however long the
    // instrument would have kept it waiting, and its outcome never turns up.
    // clang-format off
    void anAbandonedCheckNeverReports_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("cancelled") << false;
        QTest::newRow("dialog destroyed") << true;
    }
    // clang-format on
    void anAbandonedCheckNeverReports()
    {
        QFETCH(bool, destroyed);
        // With the silent fault, the simulator never answers; verbose lets traffic() record what
        // the probe sends.
        START_SIMULATOR(simulator, "--fault", "silent", "--verbose");
        FixedPorts ports({{7, simulator.device()}});
        Fixture f;
        const TInstrumentInfo before = f.settings.rActiveNetworkCFG;
        // A dialog of its own, held in a unique_ptr so the destroyed row can delete it in the
        // middle of the check; f.select is not used here.
        auto select = std::make_unique<TfrmInstrumentSelect>(f.settings, f.editor, f.telnet, f.login, f.log);
        select->show();
        QVERIFY(QTest::qWaitForWindowExposed(select.get()));
        QSignalSpy waitDone(select.get(), &TfrmInstrumentSelect::waitFinished);
        Messages messages;
        ScopedAnswerers seam(messages.answerer());
        auto &tree = *select->findChild<QTreeWidget *>("treeInstrument");
        tree.setCurrentItem(TfrmInstrumentSelect::GetNodeByText(tree, "COM7", true));
        select->chooseSelected();
        // The QPointer turns null when the probe object is deleted, which is how the abandonment
        // is seen.
        const QPointer<SerialInstrumentProbe> probe = select->findChild<SerialInstrumentProbe *>();
        QVERIFY(probe);
        // The check is waiting for the instrument, which stays silent: it would be held
        // for about two seconds.
        QTRY_VERIFY(simulator.traffic().contains("<< " + QByteArray("@AT+++").toHex(' ')));

        QElapsedTimer clock;
        clock.start();
        if (destroyed) {
            select.reset();
        } else {
            QTest::mouseClick(select->findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
            QVERIFY(!select->isVisible());
            QCOMPARE(waitDone.count(), 1);
        }
        QTRY_VERIFY(!probe);
        // Under one second, so the check ended long before the silent instrument would have
        // released it.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // Any queued outcome is given a chance to arrive before asserting that no message was
        // shown and the active entry is unchanged.
        QCoreApplication::processEvents();
        QVERIFY(messages.texts.isEmpty());
        QCOMPARE(f.settings.rActiveNetworkCFG, before);
    }

    // The popup menu and the buttons beside the tree offer the same commands, each
    // only where it does something: no test of a whole group, no edit of a port.
    // clang-format off
    void commandsFollowTheNode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("enabled");
        // Command names as the buttons and actions use them after their "btn" and "pop" prefixes.
        const QString find = "FindInstrument", test = "TestInstrument", add = "AddNetwork",
                      edit = "EditNetwork", remove = "RemoveInstrument";
        QTest::newRow("COM port")          << "COM3"  << QStringList{find, test, add};
        QTest::newRow("network entry")     << "A (a)" << QStringList{find, test, add, edit, remove};
        // "#n" means top-level root n rather than a node found by its text.
        QTest::newRow("local group")       << "#0"    << QStringList{find, add};
        QTest::newRow("network group")     << "#1"    << QStringList{find, add};
    }
    // clang-format on

    void commandsFollowTheNode()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, enabled);
        FixedPorts ports({{3, "/dev/ttyX3"}});
        Fixture f;
        f.settings.aNetworkInstruments = {networkEntry("A", "a")};
        f.show();
        QTreeWidgetItem *item = node.startsWith('#') ? f.tree().topLevelItem(node.mid(1).toInt()) : f.node(node);
        auto *menu = f.select.findChild<QMenu *>("popInstrument");

        // Reached with the keyboard, for the buttons.
        f.tree().setCurrentItem(item);
        QStringList buttons;
        // Buttons are read in this fixed order and menu actions in the menu's order, and both must
        // equal the row's list, so the menu keeps the same order of commands.
        for (const QString name :
             {"FindInstrument", "TestInstrument", "AddNetwork", "EditNetwork", "RemoveInstrument"}) {
            if (f.select.findChild<QPushButton *>("btn" + name)->isEnabled())
                buttons << name;
        }
        QCOMPARE(buttons, enabled);

        emit f.tree().customContextMenuRequested(f.tree().visualItemRect(item).center());
        QStringList items;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && action->isEnabled())
                items << action->objectName().mid(3);
        }
        // Opening the menu did not block, so it is hidden once its actions have been read.
        menu->hide();
        QCOMPARE(items, enabled);
    }

    // The window is named as the menu item and the messages that open it name it, and
    // the instrument in use is marked.
    void nameAndInstrumentInUse()
    {
        FixedPorts ports({{3, "/dev/ttyX3"}});
        Fixture f;
        f.settings.aNetworkInstruments = {networkEntry("A", "a"), networkEntry("B", "b")};
        // The active entry equals B, so B is the current item and the bold node.
        f.settings.rActiveNetworkCFG = networkEntry("B", "b");
        f.show();
        QCOMPARE(f.select.windowTitle(), "Manage Instruments");
        QCOMPARE(f.tree().currentItem(), f.node("B (b)"));
        QVERIFY(f.node("B (b)")->font(0).bold());
        QVERIFY(!f.node("A (a)")->font(0).bold());
        QVERIFY(!f.node("COM3")->font(0).bold());

        // Switching the active instrument to COM3 and the language to 1, then rebuilding the tree,
        // moves both the title and the bold mark.
        f.settings.rActiveNetworkCFG = {};
        f.settings.rActiveNetworkCFG.bComPort = true;
        f.settings.rActiveNetworkCFG.iPort = 3;
        f.select.UpdateTexts(1);
        f.select.BuildTree(true, true);
        QCOMPARE(f.select.windowTitle(), "Administrer Instrumenter");
        QVERIFY(f.node("COM3")->font(0).bold());
        QVERIFY(!f.node("B (b)")->font(0).bold());
    }

    void addAndEditThroughTheEditor()
    {
        FixedPorts ports({});
        Fixture f;
        f.settings.aNetworkInstruments = {networkEntry("First", "h1"), networkEntry("Second", "h2")};
        f.show();
        Messages messages;
        {
            ScopedAnswerers seam(messages.answerer(), editorAnswer([](QDialog &editor) {
                                     // Adding opens with the default name filled in and locked;
                                     // only the host and port are typed.
                                     QCOMPARE(editor.windowTitle(), "Add network instrument...");
                                     QCOMPARE(editor.findChild<QLineEdit *>("editInstrumentName")->text(),
                                              "New instrument");
                                     QVERIFY(!editor.findChild<QLineEdit *>("editInstrumentName")->isEnabled());
                                     setText(editor, "editHostName", "h3");
                                     setText(editor, "editPort", "2323");
                                 }));
            f.select.popAddNetworkClick();
        }
        QCOMPARE(f.settings.aNetworkInstruments.size(), 3);
        const TInstrumentInfo added = f.settings.aNetworkInstruments[2];
        QCOMPARE(added.sInstrumentName, "New instrument");
        QCOMPARE(added.iPort, 2323);
        // A new entry is flagged with bNetFinderName, which in editorTestsTheConnection lets a
        // successful test replace the name with the instrument's own; its serial number starts at
        // 0.
        QVERIFY(added.bNetFinderName);
        QCOMPARE(added.iSerialNo, 0);
        // The new instrument is the one selected: Edit opens on it, titled for editing.
        QCOMPARE(f.tree().currentItem(), f.node("New instrument (h3)"));
        // Filled in by the fill function, and read after the editor is cancelled.
        QString sTitle, sHost;
        {
            ScopedAnswerers seam(messages.answerer(),
                                 editorAnswer(
                                     [&](QDialog &editor) {
                                         sTitle = editor.windowTitle();
                                         sHost = editor.findChild<QLineEdit *>("editHostName")->text();
                                     },
                                     "btnCancel"));
            f.select.popEditNetworkClick();
        }
        QCOMPARE(sTitle, "Edit network instrument...");
        QCOMPARE(sHost, "h3");
        // Cancel adds nothing and leaves the array at three entries.
        QCOMPARE(f.settings.aNetworkInstruments.size(), 3);

        // Renaming the second to the first's text selects and chooses the first match.
        f.press(f.node("Second (h2)"));
        ScopedAnswerers seam(messages.answerer(), editorAnswer([](QDialog &editor) {
                                 // The edit form opens with the entry's own values, here
                                 // networkEntry's port 23, and unlike adding it lets the name be
                                 // changed.
                                 QCOMPARE(editor.findChild<QLineEdit *>("editPort")->text(), "23");
                                 QVERIFY(editor.findChild<QLineEdit *>("editInstrumentName")->isEnabled());
                                 setText(editor, "editInstrumentName", "FIRST");
                                 setText(editor, "editHostName", "H1");
                             }));
        f.select.popEditNetworkClick();
        QCOMPARE(f.settings.aNetworkInstruments[1].sInstrumentName, "FIRST");
        // The edit keeps the serial number 77 from the original entry.
        QCOMPARE(f.settings.aNetworkInstruments[1].iSerialNo, 77);
        QCOMPARE(f.settings.rActiveNetworkCFG.sInstrumentName, "First");
        // The edit also chooses an instrument and closes the selection dialog as accepted.
        QCOMPARE(f.select.result(), int(QDialog::Accepted));
    }

    // clang-format off
    void editorRejectsBadPorts_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("valid");
        // 0 and 65536 lie just outside 1 to 65535; 1 and 65535 are the limits themselves.
        QTest::newRow("0") << "0" << false;
        QTest::newRow("65536") << "65536" << false;
        QTest::newRow("abc") << "abc" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("65535") << "65535" << true;
    }
    // clang-format on
    void editorRejectsBadPorts()
    {
        QFETCH(QString, port);
        QFETCH(bool, valid);
        Fixture f;
        Messages messages;
        ScopedAnswerers seam(messages.answerer());
        // The editor is used directly, outside the selection dialog.
        f.editor.PrepareForAdd("New");
        f.editor.show();
        setText(f.editor, "editPort", port);
        // The test is not run with a bad port either.
        QSignalSpy wait(&f.editor, &TfrmAddNetworkInstrument::waitRequested);
        // A bad port must also stop the connection test, which shows the same message instead of
        // requesting a wait.
        if (!valid)
            QTest::mouseClick(f.editor.findChild<QPushButton *>("btnTestConn"), Qt::LeftButton);
        QTest::mouseClick(f.editor.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        // Tag is 1 when OK accepted the input and 0 when it was refused; only an accepted editor
        // hides.
        QCOMPARE(f.editor.Tag(), valid ? 1 : 0);
        QCOMPARE(f.editor.isVisible(), !valid);
        QCOMPARE(wait.count(), 0);
        // A bad port gives two copies of the same message, one from the test button and one from
        // OK; a good port gives none.
        const QStringList expected(valid ? 0 : 2, "Please enter a valid port number between 1 and 65535.");
        QCOMPARE(messages.texts, expected);
    }

    // A user name or password the login cannot be sent is refused with a message,
    // before anything is stored or tested.
    void editorRefusesUnsendableCredentials()
    {
        Fixture f;
        Messages messages;
        ScopedAnswerers seam(messages.answerer());
        f.editor.PrepareForAdd("New");
        f.editor.show();
        setText(f.editor, "editPort", "23");
        // The user name with ø is accepted in the end. The password holds ł and €, the two
        // characters the message names as not sendable.
        setText(f.editor, "editUserName", "Søren");
        setText(f.editor, "editPassword", QString::fromUtf8(u8"ł€tter"));
        QSignalSpy wait(&f.editor, &TfrmAddNetworkInstrument::waitRequested);
        QTest::mouseClick(f.editor.findChild<QPushButton *>("btnTestConn"), Qt::LeftButton);
        QTest::mouseClick(f.editor.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        QCOMPARE(f.editor.Tag(), 0);
        QVERIFY(f.editor.isVisible());
        QCOMPARE(wait.count(), 0);
        // Both the test and OK refused, each with its own message.
        QCOMPARE(messages.texts.size(), 2);
        QVERIFY(messages.texts.at(0).contains(QString::fromUtf8(u8"cannot be sent: ł€")));

        // å and æ pass where ł and € did not, so OK accepts without a further message.
        setText(f.editor, "editPassword", QStringLiteral("blåbær"));
        QTest::mouseClick(f.editor.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        QCOMPARE(f.editor.Tag(), 1);
        QCOMPARE(messages.texts.size(), 2);
    }

    void escapeCancelsTheEditor()
    {
        Fixture f;
        f.editor.PrepareForAdd("New");
        f.editor.show();
        // Key events reach the editor only once it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(&f.editor));
        QTest::keyClick(&f.editor, Qt::Key_Escape);
        QVERIFY(!f.editor.isVisible());
        QCOMPARE(f.editor.Tag(), 0);
    }

    // clang-format off
    void editorTestsTheConnection_data()
    {
        // With netFinder true, a successful test replaces the name by the one the server reports;
        // with false, the name stays "Mine". The wrong password fails the login and leaves the
        // tested serial number at 0.
        QTest::addColumn<bool>("netFinder");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("netfinder name taken")
            << true << "secret" << "Studio 3" << "Test succeded!\r\rDetected a instrument with serial number: 1234.";
        QTest::newRow("own name kept")
            << false << "secret" << "Mine" << "Test succeded!\r\rDetected a instrument with serial number: 1234.";
        QTest::newRow("wrong password") << true << "guess" << "Mine"
                                        << "Incorrect username or password.\r\rPlease check the connection "
                                           "settings and try again.";
    }
    // clang-format on
    void editorTestsTheConnection()
    {
        QFETCH(bool, netFinder);
        QFETCH(QString, password);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TelnetInstrumentServer server;
        QVERIFY(server.listen());
        Fixture f;
        // A COM entry on port 5 is made active so the test can show it leaves the active
        // instrument alone.
        f.settings.rActiveNetworkCFG.iPort = 5;
        f.settings.rActiveNetworkCFG.bComPort = true;
        const TInstrumentInfo active = f.settings.rActiveNetworkCFG;
        TInstrumentInfo entry = networkEntry("Mine", "127.0.0.1", server.port());
        entry.sPassword = password;
        entry.bNetFinderName = netFinder;
        f.editor.PrepareForEdit(entry);
        f.editor.show();
        QSignalSpy wait(&f.editor, &TfrmAddNetworkInstrument::waitRequested);
        QSignalSpy waitDone(&f.editor, &TfrmAddNetworkInstrument::waitFinished);
        Messages messages;
        ScopedAnswerers seam(messages.answerer());
        QTest::mouseClick(f.editor.findChild<QPushButton *>("btnTestConn"), Qt::LeftButton);

        QTRY_COMPARE(messages.texts, QStringList{message});
        QCOMPARE(f.editor.InstrumentName(), name);
        QCOMPARE(f.editor.TestedSerialNo(), password == "secret" ? 1234 : 0);
        QCOMPARE(wait.count(), 1);
        QCOMPARE(wait[0][0].toString(), "Please wait...");
        QCOMPARE(waitDone.count(), 1);
        QCOMPARE(f.settings.rActiveNetworkCFG, active);
        // The test closes its connection and leaves the login incomplete when it finishes.
        QVERIFY(!f.telnet.isConnected());
        QVERIFY(!f.login.LoginComplete());
        QVERIFY(f.editor.findChild<QPushButton *>("btnOK")->isEnabled());
    }

    // The editor's test runs without holding the window: meanwhile only Cancel takes
    // input. Esc abandons the test, which never reports, and the next test runs afresh.
    void editorTestUnderWayTakesNoOtherInput()
    {
        TelnetInstrumentServer server;
        QVERIFY(server.listen());
        // sessionClosed tells when the server has seen the abandoned connection end.
        QSignalSpy closed(&server, &TelnetInstrumentServer::sessionClosed);
        Fixture f;
        f.editor.PrepareForEdit(networkEntry("Mine", "127.0.0.1", server.port()));
        f.editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.editor));
        QSignalSpy waitDone(&f.editor, &TfrmAddNetworkInstrument::waitFinished);
        Messages messages;
        ScopedAnswerers seam(messages.answerer());
        auto *btnTestConn = f.editor.findChild<QPushButton *>("btnTestConn");
        QTest::mouseClick(btnTestConn, Qt::LeftButton);
        QVERIFY(messages.texts.isEmpty());
        for (const char *name : {"btnTestConn", "btnOK", "editHostName", "editPassword"})
            QVERIFY2(!f.editor.findChild<QWidget *>(name)->isEnabled(), name);
        QVERIFY(f.editor.findChild<QPushButton *>("btnCancel")->isEnabled());
        // The second press hits a disabled button and starts nothing; the server counts a single
        // session below.
        QTest::mouseClick(btnTestConn, Qt::LeftButton);

        // Abandoned in the middle of the login: the user name has gone out.
        QTRY_VERIFY(!server.sessions().value(0).lines.isEmpty());
        QTest::keyClick(&f.editor, Qt::Key_Escape);
        QVERIFY(!f.editor.isVisible());
        QCOMPARE(f.editor.Tag(), 0);
        QCOMPARE(waitDone.count(), 1);
        QVERIFY(!f.telnet.isConnected());
        // The connection is closed on the instrument's side as well.
        QTRY_COMPARE(closed.count(), 1);
        QCoreApplication::processEvents();
        QVERIFY(messages.texts.isEmpty());
        // Still one session: neither the second press nor Esc opened another.
        QCOMPARE(server.sessions().size(), 1);

        f.editor.show();
        // A new test after the abandoned one connects again and succeeds, and the controls are
        // enabled again.
        QTest::mouseClick(btnTestConn, Qt::LeftButton);
        QTRY_COMPARE(messages.texts, QStringList{"Test succeded!\r\rDetected a instrument with serial number: 1234."});
        QCOMPARE(f.editor.TestedSerialNo(), 1234);
        QVERIFY(f.editor.findChild<QWidget *>("editHostName")->isEnabled());
    }

    // A failed test in Danish says why in Danish, not in the system's English.
    // clang-format off
    void failedTestSaysWhyInTheLanguage_data()
    {
        QTest::addColumn<int>("iLNG");
        QTest::addColumn<bool>("badPort");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refused, Danish")
            << 1 << false
            << "Kunne ikke forbinde til 127.0.0.1.\r\rKontroller venligst forbindelsesindstillingerne.\r\r"
               "Instrumentet afviste forbindelsen.";
        QTest::newRow("refused, English")
            << 0 << false
            << "Could not connect to 127.0.0.1.\r\rPlease check the connection settings.\r\r"
               "The instrument refused the connection.";
        QTest::newRow("port out of range, Danish")
            << 1 << true
            << "Kunne ikke forbinde til 127.0.0.1.\r\rKontroller venligst forbindelsesindstillingerne.\r\r"
               "Portnummeret skal ligge mellem 1 og 65535.";
    }
    // clang-format on
    void failedTestSaysWhyInTheLanguage()
    {
        QFETCH(int, iLNG);
        QFETCH(bool, badPort);
        QFETCH(QString, expected);
        // A port nobody listens on: taken from a server that is closed again.
        int iPort = 0;
        // The server is destroyed at the end of this block, so its port is free and a connection
        // to it is refused. The bad-port rows keep port 0, outside 1 to 65535.
        if (!badPort) {
            TelnetInstrumentServer server;
            QVERIFY(server.listen());
            iPort = server.port();
        }
        FixedPorts ports({});
        // As the main window switches: the catalogue's language and the translation.
        InterfaceTranslation translation;
        // Applied before the Fixture's windows are built.
        translation.apply(iLNG);
        Fixture f;
        f.settings.iLNG = iLNG;
        f.settings.aNetworkInstruments = {networkEntry("Booth", "127.0.0.1", iPort)};
        f.show();
        Messages messages;
        ScopedAnswerers seam(messages.answerer());
        f.press(f.node(QStringLiteral("Booth (127.0.0.1)")));
        f.select.popTestInstrumentClick();
        QTRY_COMPARE(messages.texts, QStringList{expected});
    }

    void selectionTestsANetworkInstrument()
    {
        FixedPorts ports({});
        TelnetInstrumentServer server;
        QVERIFY(server.listen());
        Fixture f;
        f.settings.aNetworkInstruments = {networkEntry("Booth", "127.0.0.1", server.port())};
        f.show();
        Messages messages;
        ScopedAnswerers seam(messages.answerer());
        f.press(f.node(QStringLiteral("Booth (127.0.0.1)")));
        // The same test run from the selection dialog, against a server that answers.
        f.select.popTestInstrumentClick();
        QTRY_COMPARE(messages.texts, QStringList{"Test succeded!\r\rDetected a instrument with serial number: 1234."});
        // The entry itself is not changed by a test.
        QCOMPARE(f.settings.aNetworkInstruments[0], networkEntry("Booth", "127.0.0.1", server.port()));
        // The connection is closed again after the test.
        QVERIFY(!f.telnet.isConnected());
    }
};

QTEST_MAIN(TestFormInstruments)
#include "tst_forminstruments.moc"

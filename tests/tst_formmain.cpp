/*
 * Drives the main window through whole-program scenarios: each test builds a window on its own
 * temporary settings folder, answers every message box and dialog through a recording rig, then
 * checks widgets, the settings file, the store or the log. Rig swaps the worker launcher for one
 * that makes a FakeWorker, so a test plays the worker's side itself by calling report() and
 * feeding datagrams straight to the controller. OptionsRig leaves the window hidden and drives the
 * Options dialog opened from the menu with the OptionsDialogSteps helpers. A member credential
 * pause of zero lets a closing window write its settings without waiting; tests that measure the
 * pause install their own.
 */
#include "EventLoopWatch.h"
#include "OptionsDialogSteps.h"
#include "SessionFileFixture.h"

#include "access/CurrentStore.h"
#include "browse/SessionDataModel.h"
#include "browse/SessionListModel.h"
#include "capture/Datagram.h"
#include "capture/LoggingController.h"
#include "capture/LoggingWorkerInterface.h"
#include "core/ApplicationLog.h"
#include "core/CredentialCipher.h"
#include "seal/StationKey.h"
#include "settings/ColorMath.h"
#include "store/dbSQLite.h"
#include "text/MessageCatalogue.h"
#include "ui/charts/ChartLegend.h"
#include "ui/charts/ChartTabs.h"
#include "ui/charts/LiveChart.h"
#include "ui/dialogs/DecimalEdit.h"
#include "ui/dialogs/FormFilter.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/RecentDatabasesMenu.h"
#include "ui/mainwindow/StatusBarPanels.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"
#include "ui/platform/DesktopSeam.h"
#include "ui/platform/Mnemonics.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

using namespace DialogSeam;
using namespace std::chrono_literals;
using OptionsDialogSteps::asTColor;
using OptionsDialogSteps::child;
using OptionsDialogSteps::chosenColour;
using OptionsDialogSteps::click;
using OptionsDialogSteps::clickNode;
using OptionsDialogSteps::clickSwatch;
using OptionsDialogSteps::compareEdited;
using OptionsDialogSteps::pressOK;
using OptionsDialogSteps::toggleDataField;
using OptionsDialogSteps::type;

namespace {

// Stands in for the logging worker: remembers the commands and answers the stop
// command with the reports a real worker would send, when told to.
class FakeWorker : public ILoggingWorker
{
public:
    // Each posted command as its number in text, in posting order; tests compare it with lists
    // built from QString::number of ThreadCommand codes.
    QStringList commands;
    // Reports emitted, in this order, the moment StopLogging is posted, so a test can play a
    // worker that ends the session at once; empty means the stop gets no answer.
    QList<int> reportsOnStop;

    // The command is recorded before any report goes out, so a slot reacting to the report already
    // finds it in commands.
    void postCommand(ThreadCommand::Code command) override
    {
        commands << QString::number(command);
        // Only StopLogging sends the canned reports, and they are emitted inside this call, so the
        // controller receives them before the call that posted the stop has returned.
        if (command == ThreadCommand::StopLogging)
            for (const int code : std::as_const(reportsOnStop))
                emit statusReported(code);
    }
    // Empty: the tests hand datagrams to the controller themselves, so the fake has no thread to
    // hold and no queue to acknowledge.
    void park() override {}
    void unpark() override {}
    void datagramHandled() override {}

    // Emits a status as a worker would, then delivers the posted events, so whatever the window
    // defers through the event queue has happened when report returns and the test can check it at
    // once.
    void report(int code)
    {
        emit statusReported(code);
        QCoreApplication::sendPostedEvents();
    }
};

// A main window on a settings folder of its own, every message answered and recorded.
struct Rig
{
    // The first answerer takes message boxes, the second dialogs; both record what they saw in the
    // rig's lists, in the order shown.
    explicit Rig(const QString &folder, int answer = mbOK)
        : answerers(
            [this](const TMessageRequest &request) {
                messages << request.sText;
                defaultButtons << request.defaultButton;
                // A pending whileAsked runs while the message is still open, which lets a test
                // change the program's state in the middle of a question.
                if (whileAsked)
                    std::exchange(whileAsked, {})();
                // Only questions that offer Yes get messageAnswer; anything else gets mbOK. With
                // mbNo, a Yes/No question returns mbNo, while a plain notice still returns mbOK.
                return request.buttons & mbYes ? messageAnswer : mbOK;
            },
            [this](QDialog &dialog) {
                // A test's onDialog decides the result; without one the dialog is rejected, as if
                // the operator cancelled it.
                dialogs << dialog.objectName();
                if (onDialog)
                    return onDialog(dialog);
                dialog.reject();
                return int(QDialog::Rejected);
            })
        , messageAnswer(answer)
        , window(std::make_unique<TfrmMain>(folder))
    {
        // Replaces the real worker start: each connect makes a fresh FakeWorker, owned by workers,
        // and worker points at the newest one; returning true reports a successful launch to the
        // controller.
        window->setWorkerLauncher([this](TLoggingController &controller, const TSettings &) {
            worker = new FakeWorker;
            workers.emplace_back(worker);
            controller.attachWorker(worker);
            return true;
        });
    }

    // Shows the window and lets the start-up message run.
    void show()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // One pass delivers what the window posted while being shown; the busy wait that follows
        // covers the session list, which comes from another thread.
        QCoreApplication::processEvents();
        // The session list of the database opened at start arrives from its own thread.
        QTRY_VERIFY(!window->sessionBrowser().isBusy());
    }

    // Shortcuts to the window's pages and controller, so tests do not spell out the window each
    // time.
    TLoggingPage &page() { return window->loggingPage(); }
    TDatabasePage &db() { return window->databasePage(); }
    TLoggingController &controller() { return window->controller(); }

    void datagram(Datagram::Code code, const QString &payload)
    {
        // Builds the message with the code narrowed to quint8 and a second field of 0, and passes
        // it to the controller on the test's own thread, skipping the worker.
        controller().handleDatagram(Datagram::Message{quint8(code), 0, payload});
    }

    // The text of every message, in the order shown; tests clear it before the step they want to
    // check.
    QStringList messages;
    // The button Enter would have pressed, by message.
    QList<int> defaultButtons;
    // Object names of every dialog run through the answerer, in order.
    QStringList dialogs;
    // Runs once, while the next message is shown.
    std::function<void()> whileAsked;
    // Stays set until replaced, so it answers every later dialog too.
    std::function<int(QDialog &)> onDialog;
    // Constructed before messageAnswer and window, matching the order of the members below.
    ScopedAnswerers answerers;
    // Public, so a test can change the answer after construction, as restoringDefaults does.
    int messageAnswer;
    // Owns every fake made, so an older worker stays alive when a later connect makes a new one.
    std::vector<std::unique_ptr<FakeWorker>> workers;
    // Null until the first connect launches a worker; tests check for null to show that no worker
    // started.
    FakeWorker *worker = nullptr;
    // Declared last, so it is destroyed first: while the window tears down, the fake workers it
    // was given and the answerers are still alive.
    std::unique_ptr<TfrmMain> window;
};

// A main window on a settings folder of its own, its Options dialog opened from the
// menu; every message, file and colour chooser answered and recorded.
struct OptionsRig : OptionsDialogSteps::OptionsAnswers
{
    // The window is built but not shown; tests that need visibility use isVisibleTo rather than
    // isVisible.
    explicit OptionsRig(const QString &folder)
        : window(std::make_unique<TfrmMain>(folder))
    {
    }

    // Opens the dialog from the menu and runs `step` on it while it is shown; true
    // when the step left it open.
    bool options(const std::function<void(QDialog &)> &step)
    {
        // Hands the step and the menu trigger to run() from OptionsAnswers, which opens the dialog
        // and reports whether it was left open.
        return run(step, [this] { window->menu().mnuOptions->trigger(); });
    }

    TSettings &settings() { return window->settings(); }

    std::unique_ptr<TfrmMain> window;
};

// Catalogue entry in language iLNG, 0 unless given; tests compare widget texts with these rather
// than with literal strings, so each check holds in both languages.
QString text(int entry, int iLNG = 0)
{
    return Catalogue::Text(entry, iLNG);
}

// Identity with fixed fields and the given type number; the type decides the logging buttons, as
// the rows of setMainGuiChangesOnlyItsControls show for 25 and 27.
TUDPInstrumentInfo identity(int typeNo)
{
    TUDPInstrumentInfo info;
    info.sTypeName = QStringLiteral("Meter");
    info.iTypeNo = typeNo;
    info.iSerialNo = 1234;
    info.iSoftwarePackage = 1;
    info.iRunVerMajor = 1;
    info.iRunVerMinor = 40;
    info.iFPGAVersion = 3;
    return info;
}

// Sample with fixed high, low, peak, channel and count; only the timecode and the integrated value
// vary. The grids show the fixed values with one decimal: -20.04 as "-20.0", -3.25 as "-3.3".
TLoudnessData sample(const QString &timeCode, double integrated)
{
    TLoudnessData data;
    data.sTimeCode = timeCode;
    data.nLoudnessHi = -20.04;
    data.nLoudnessLow = -30.0;
    data.nLoudnessIntegrating = integrated;
    data.nInstantaneousPeak = -3.25;
    data.iPeakChannel = 2;
    data.iPeakCount = 7;
    return data;
}

QString header(const QTableView *table, int column)
{
    // Reads the model's horizontal header rather than the view's header widget, so it works before
    // the view is laid out.
    return table->model()->headerData(column, Qt::Horizontal).toString();
}

QStringList headers(const QTableView *table)
{
    QStringList result;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        result << header(table, column);
    return result;
}

// Starts at row 1, leaving out the grid's first row; note that cell() takes the column first and
// the row second.
QStringList column(const InformationGrid *grid, int col)
{
    QStringList result;
    for (int row = 1; row < grid->rowCount(); ++row)
        result << grid->cell(col, row);
    return result;
}

// What SetMainGUI may touch, as "name=value" texts.
QMap<QString, QString> snapshot(Rig &rig)
{
    TLoggingPage &p = rig.page();
    TDatabasePage &d = rig.db();
    TMainMenu &m = rig.window->menu();
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    QMap<QString, QString> s;
    s["btnConnect.enabled"] = flag(p.btnConnect->isEnabled());
    s["btnConnect.text"] = Mnemonics::plain(p.btnConnect->text());
    s["btnStartLog.enabled"] = flag(p.btnStartLog->isEnabled());
    s["btnStartLog.text"] = Mnemonics::plain(p.btnStartLog->text());
    s["btnStopLog.enabled"] = flag(p.btnStopLog->isEnabled());
    s["mnuDBSelect.enabled"] = flag(m.mnuDBSelect->isEnabled());
    s["mnuInstrumentSelect.enabled"] = flag(m.mnuInstrumentSelect->isEnabled());
    // isHidden reads the widget's own flag, so the state is read even when the logging page is not
    // the current tab and isVisible would be false.
    s["imgStat.visible"] = flag(!p.imgStat->isHidden());
    s["sgSessionInfo.editable"] = flag(p.sgSessionInfo->isEditable());
    // All elements are QToolButton pointers, so the braced list deduces its type.
    for (QToolButton *b : {d.btnRefreshSessions, d.btnSortSessions, d.btnFilterData, d.btnChart, d.btnExport})
        s[b->objectName() + ".enabled"] = flag(b->isEnabled());
    // The grids have different pointer types, so the list's element type is named for the braced
    // list to compile.
    for (QTableView *g :
         std::initializer_list<QTableView *>{d.sgSessions, d.sgDBData, d.sgDBSessionInfo, d.sgDBLoudnessConfig})
        s[g->objectName() + ".enabled"] = flag(g->isEnabled());
    // Panel 1 and the session title cell are what state 6 clears, so they belong to the snapshot.
    s["panel1"] = rig.window->statusPanels().text(1);
    s["sgDBSessionInfo.title"] = d.sgDBSessionInfo->cell(1, 1);
    return s;
}

// Puts every control SetMainGUI touches into one state, so each GUI state shows
// exactly what it changes.
void setBaseline(Rig &rig, bool enabled)
{
    TLoggingPage &p = rig.page();
    TDatabasePage &d = rig.db();
    TMainMenu &m = rig.window->menu();
    for (QToolButton *b : {p.btnConnect, p.btnStartLog, p.btnStopLog, d.btnRefreshSessions, d.btnSortSessions,
                           d.btnFilterData, d.btnChart, d.btnExport}) {
        b->setEnabled(enabled);
        b->setText(QStringLiteral("-"));
    }
    m.mnuDBSelect->setEnabled(enabled);
    m.mnuInstrumentSelect->setEnabled(enabled);
    p.imgStat->setVisible(enabled);
    p.sgSessionInfo->setEditable(enabled);
    for (QTableView *g :
         std::initializer_list<QTableView *>{d.sgSessions, d.sgDBData, d.sgDBSessionInfo, d.sgDBLoudnessConfig})
        g->setEnabled(enabled);
    rig.window->statusPanels().setText(1, QStringLiteral("db"));
    d.sgDBSessionInfo->setCell(1, 1, QStringLiteral("title"));
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the table that the slot of the same
// name runs once per row.
class tst_FormMain : public QObject
{
    Q_OBJECT

private slots:
    void setMainGuiChangesOnlyItsControls_data();
    void setMainGuiChangesOnlyItsControls();
    void guiStringsFollowTheLanguage_data();
    void guiStringsFollowTheLanguage();
    void gridRowsFollowTheStatisticsSelection();
    void startUpWithoutDatabaseOffersTheDialog();
    void startUpOpensTheLastDatabase();
    void startUpMergesTheRecoveryFilesOfTheDatabase();
    void settingsAreWrittenOnCloseAndRestored();
    void failedSettingsWriteIsToldAndRetried();
    void showLogShowsTheFileAndOpensItsFolder();
    void refusedStationKeyIsToldAtStart();
    void keptPlaceFitsTheScreen_data();
    void keptPlaceFitsTheScreen();
    void dataFilterSettingsLiveAcrossRuns();
    void closingWithManyInstrumentsDoesNotHoldTheWindow();
    void damagedSettingsAreKeptAsBackup();
    void closingWhileLoggingAsksAndWaitsBounded();
    void closingWhileLoggingHoldsNothing();
    void liveViewFollowsTheWorker();
    void startAsksForSessionInformation();
    void connectWithoutInstrumentOpensTheInstrumentDialog();
    void sessionEditsAreKeptOnlyWhenConfirmed_data();
    void sessionEditsAreKeptOnlyWhenConfirmed();
    void testFloatReadsEitherSeparator_data();
    void testFloatReadsEitherSeparator();
    void advancedTimecodeOptionShowsTheAutoStartBox();
    void restoringDefaults_data();
    void restoringDefaults();
    void mainWindowFollowsLanguageColoursAndDataFields();
    void keysReachTheCommands_data();
    void keysReachTheCommands();
    void recentDatabasesChangeTheDatabase();
    void recentDatabasesWhileTheServerIsInUse();
    void everyWindowShowsTheLogo();

private:
    // A window that closes writes its settings after the random credential pause,
    // which would only slow the tests.
    const ScopedCredentialPause m_noCredentialPause{[](std::chrono::milliseconds) { return 0ms; }};
};

// clang-format off
void tst_FormMain::setMainGuiChangesOnlyItsControls_data()
{
    // state goes to SetMainGUI, baseline decides whether the controls start enabled, typeNo is the
    // instrument type announced first.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("baseline");
    QTest::addColumn<int>("typeNo");
    // Each entry is "key=value" overriding the baseline snapshot; a key must already be a snapshot
    // key, and any control not listed must be left as it was.
    QTest::addColumn<QStringList>("changes");

    QTest::newRow("0 not connected") << 0 << false << 0
        << QStringList{"btnConnect.enabled=1", "btnConnect.text=" + text(96), "btnStartLog.text=" + text(98),
                       "mnuDBSelect.enabled=1", "mnuInstrumentSelect.enabled=1"};
    QTest::newRow("0 hides the picture") << 0 << true << 0
        << QStringList{"btnConnect.text=" + text(96), "btnStartLog.enabled=0", "btnStartLog.text=" + text(98),
                       "btnStopLog.enabled=0", "imgStat.visible=0", "sgSessionInfo.editable=0"};
    QTest::newRow("1 connecting") << 1 << true << 0
        << QStringList{"mnuDBSelect.enabled=0", "mnuInstrumentSelect.enabled=0"};
    QTest::newRow("2 connected") << 2 << false << 0
        << QStringList{"btnConnect.enabled=1", "btnConnect.text=" + text(97), "btnStartLog.enabled=1",
                       "btnStartLog.text=" + text(98), "imgStat.visible=1"};
    QTest::newRow("2 from enabled") << 2 << true << 0
        << QStringList{"btnConnect.text=" + text(97), "btnStartLog.text=" + text(98), "btnStopLog.enabled=0",
                       "mnuDBSelect.enabled=0", "mnuInstrumentSelect.enabled=0", "sgSessionInfo.editable=0"};
    // The instrument type decides the start-log button while logging: type 25 keeps it enabled and
    // relabels it, type 27 disables it.
    QTest::newRow("3 logging, pause available") << 3 << true << 25
        << QStringList{"btnStartLog.text=" + text(100)};
    QTest::newRow("3 logging, no pause") << 3 << true << 27 << QStringList{"btnStartLog.enabled=0"};
    QTest::newRow("3 from disabled") << 3 << false << 27
        << QStringList{"btnStopLog.enabled=1", "imgStat.visible=1"};
    // States 4 and 5 touch only the chart, filter and export buttons.
    QTest::newRow("4 no session data") << 4 << true << 0
        << QStringList{"btnChart.enabled=0", "btnFilterData.enabled=0", "btnExport.enabled=0"};
    QTest::newRow("5 session data") << 5 << false << 0
        << QStringList{"btnChart.enabled=1", "btnFilterData.enabled=1", "btnExport.enabled=1"};
    // Run from an enabled baseline, so every control this state disables and both texts it clears
    // appear as changes.
    QTest::newRow("6 no database") << 6 << true << 0
        << QStringList{"btnConnect.enabled=0", "btnStartLog.enabled=0", "btnStartLog.text=" + text(98),
                       "btnStopLog.enabled=0", "btnRefreshSessions.enabled=0", "btnSortSessions.enabled=0",
                       "btnFilterData.enabled=0", "btnExport.enabled=0", "btnChart.enabled=0",
                       "sgSessions.enabled=0", "sgDBData.enabled=0", "sgDBSessionInfo.enabled=0",
                       "sgDBLoudnessConfig.enabled=0", "panel1=", "sgDBSessionInfo.title="};
    QTest::newRow("7 database open") << 7 << false << 0
        << QStringList{"btnConnect.enabled=1", "btnRefreshSessions.enabled=1", "btnSortSessions.enabled=1",
                       "btnFilterData.enabled=1", "btnExport.enabled=1", "btnChart.enabled=1",
                       "sgSessions.enabled=1", "sgDBData.enabled=1", "sgDBSessionInfo.enabled=1",
                       "sgDBLoudnessConfig.enabled=1"};
    // States outside 0 to 7 leave every control as it was, whatever the baseline.
    QTest::newRow("8 does nothing") << 8 << true << 0 << QStringList{};
    QTest::newRow("-1 does nothing") << -1 << false << 0 << QStringList{};
}
// clang-format on

void tst_FormMain::setMainGuiChangesOnlyItsControls()
{
    QFETCH(int, state);
    QFETCH(bool, baseline);
    QFETCH(int, typeNo);
    QFETCH(QStringList, changes);

    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.show();
    // Announced before the baseline, so the window knows the instrument type that state 3 reads.
    rig.datagram(Datagram::Identity, Datagram::identityPayload(identity(typeNo)));
    setBaseline(rig, baseline);
    // The expected map starts as the baseline itself; only the listed entries change it.
    QMap<QString, QString> expected = snapshot(rig);
    for (const QString &change : changes) {
        // Splits at the first '='; "panel1=" gives key "panel1" and the empty value, meaning the
        // panel was cleared.
        const qsizetype at = change.indexOf('=');
        // A misspelt key would otherwise add a new entry and fail later with an unclear
        // difference.
        QVERIFY2(expected.contains(change.left(at)), qPrintable(change));
        expected[change.left(at)] = change.mid(at + 1);
    }
    // Compared as whole maps, so a control changed but not listed fails the test just like a
    // listed change that did not happen.
    rig.window->SetMainGUI(state);
    QCOMPARE(snapshot(rig), expected);
}

// clang-format off
void tst_FormMain::guiStringsFollowTheLanguage_data()
{
    QTest::addColumn<int>("iLNG");
    QTest::newRow("English") << 0;
    QTest::newRow("Danish") << 1;
}
// clang-format on

void tst_FormMain::guiStringsFollowTheLanguage()
{
    QFETCH(int, iLNG);
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.show();
    // Switching relabels at once, from whatever the window showed before.
    rig.window->settings().iLNG = 1 - iLNG;
    rig.window->UpdateGUIStrings();
    rig.window->settings().iLNG = iLNG;
    rig.window->UpdateGUIStrings();

    TMainMenu &m = rig.window->menu();
    // Alt and the first letter open the menu.
    QCOMPARE(m.mnuFiles->title(), QLatin1Char('&') + text(79, iLNG));
    QCOMPARE(Mnemonics::plain(m.mnuInstrumentSelect->text()), text(80, iLNG));
    QCOMPARE(Mnemonics::plain(m.mnuTCControl->text()), text(198, iLNG));
    // Not a catalogue row: the window's own translation gives its Danish.
    QCOMPARE(Mnemonics::plain(m.mnuLicense->text()),
             iLNG == 1 ? QStringLiteral("Licenser...") : QStringLiteral("Licenses..."));
    // Compared with the ampersand kept, so the accelerator letter in each language is checked too.
    QCOMPARE(m.mnuShowLog->text(), iLNG == 1 ? QStringLiteral("Vis &log...") : QStringLiteral("Show &Log..."));
    QCOMPARE(Mnemonics::plain(m.popTabClose->text()), text(109, iLNG));
    QCOMPARE(Mnemonics::plain(rig.db().popSessionDelete->text()), text(88, iLNG));
    QCOMPARE(Mnemonics::plain(rig.db().popExportCSV->text()), text(94, iLNG));
    QCOMPARE(Mnemonics::plain(rig.page().btnConnect->text()), text(96, iLNG));
    QCOMPARE(Mnemonics::plain(rig.page().btnStopLog->text()), text(101, iLNG));
    QCOMPARE(Mnemonics::plain(rig.page().chkAutoStart->text()), text(197, iLNG));
    QCOMPARE(Mnemonics::plain(rig.db().btnExport->text()), text(106, iLNG));
    QCOMPARE(rig.window->PageCtrl().tabText(1), text(108, iLNG));

    QCOMPARE(header(rig.db().sgSessions, 0), text(45, iLNG));
    // cell(1, 0) is column 1 of row 0, the header row of the session information grid.
    QCOMPARE(rig.db().sgDBSessionInfo->cell(1, 0), text(46, iLNG));
    QCOMPARE(rig.db().sgDBSessionInfo->cell(0, 5), text(117, iLNG));
    QCOMPARE(rig.db().sgDBLoudnessConfig->cell(0, 1), text(29, iLNG));
    QCOMPARE(rig.db().sgDBLoudnessConfig->cell(0, 11), text(58, iLNG));
    QCOMPARE(rig.page().sgLoudnessCFG->cell(0, 10), text(58, iLNG));
    QCOMPARE(rig.page().sgLoudnessData->cell(0, 1), text(72, iLNG));
    QCOMPARE(rig.page().sgSessionInfo->cell(0, 5), text(162, iLNG));
    QCOMPARE(rig.page().sgInstrumentInfo->cell(0, 0), text(43, iLNG));
    // Defaults: peak level, peak count, short-term, integrated.
    QCOMPARE(column(rig.db().sgDBLoudnessMax, 0).mid(0, 5),
             (QStringList{text(57, iLNG), text(78, iLNG), text(75, iLNG), text(76, iLNG), QString()}));
    // The data grid's default columns; gridRowsFollowTheStatisticsSelection shows the list
    // shrinking when the options are turned off.
    QCOMPARE(headers(rig.db().sgDBData), (QStringList{text(59, iLNG), text(60, iLNG), text(61, iLNG), text(62, iLNG),
                                                      text(65, iLNG), text(66, iLNG)}));

    // The toolkit's own texts (here an edit box's context menu) follow too.
    const QString copy = QCoreApplication::translate("QWidgetTextControl", "&Copy");
    // Checks only that a toolkit translation is installed for language 1 and none for language 0,
    // not the Danish wording.
    QCOMPARE(copy == QStringLiteral("&Copy"), iLNG == 0);
}

void tst_FormMain::gridRowsFollowTheStatisticsSelection()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.show();
    // A reference into the live settings: assigning to it changes the window's options directly,
    // and UpdateGUIStrings rebuilds rows and columns from them.
    TDataOptions &options = rig.window->settings().DataOptions;

    // All eleven flags off: each grid keeps only the entries that depend on no flag, the
    // integrated row on the database page, the timecode row live, and two data columns.
    options = TDataOptions{false, false, false, false, false, false, false, false, false, false, false};
    rig.window->UpdateGUIStrings();
    // The empty string after the last label shows the rows end there.
    QCOMPARE(column(rig.db().sgDBLoudnessMax, 0).mid(0, 2), (QStringList{text(76), QString()}));
    QCOMPARE(column(rig.page().sgLoudnessData, 0).mid(0, 2), (QStringList{text(72), QString()}));
    QCOMPARE(headers(rig.db().sgDBData), (QStringList{text(59), text(60)}));

    // Short-term off with its extremes on, integrated and peak on, channel off, count on.
    options = TDataOptions{true, false, false, false, true, false, true, true, true, false, false};
    rig.window->UpdateGUIStrings();
    QCOMPARE(column(rig.page().sgLoudnessData, 0).mid(0, 7),
             (QStringList{text(72), text(73), text(74), text(76), text(57), text(78), QString()}));
    // Traced through the sample: the timecode row gets "10:00:01:00", the high and low go to the
    // two extreme rows as "-20.0" and "-30.0", integrated -23.45 shows as "-23.4", peak -3.25 as
    // "-3.3", count 7.
    rig.window->UpdateSGLoudnessData(sample(QStringLiteral("10:00:01:00"), -23.45));
    QCOMPARE(column(rig.page().sgLoudnessData, 1).mid(0, 7),
             (QStringList{"10:00:01:00", "-20.0", "-30.0", "-23.4", "-3.3", "7", QString()}));
    // The same update also adds one point to the live chart.
    QCOMPARE(rig.page().ChartLogging->sampleCount(), 1);
    // Relabelling rewrites the values but adds no point to the chart.
    rig.window->UpdateGUIStrings();
    QCOMPARE(rig.page().ChartLogging->sampleCount(), 1);

    // No timecode: the values go.
    rig.window->UpdateSGLoudnessData(TLoudnessData{});
    // Joined into one string: empty means every value cell, the timecode included, was cleared.
    QCOMPARE(column(rig.page().sgLoudnessData, 1).join(QString()), QString());
}

void tst_FormMain::startUpWithoutDatabaseOffersTheDialog()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    // The spy is made before show because start-up may finish during show; the check below accepts
    // a signal already caught or waits for one.
    QSignalSpy completed(rig.window.get(), &TfrmMain::startUpCompleted);
    rig.show();
    QVERIFY(completed.count() == 1 || completed.wait());
    // One message and the database dialog, which the answerer rejects, so no database is open and
    // the controls below stay disabled.
    QCOMPARE(rig.messages, QStringList{text(110)});
    QCOMPARE(rig.dialogs, QStringList{QStringLiteral("frmDBSelect")});
    QVERIFY(!rig.page().btnConnect->isEnabled());
    QVERIFY(!rig.db().btnRefreshSessions->isEnabled());
    QCOMPARE(rig.window->statusPanels().text(1), QString());
    QVERIFY(rig.window->log().lines().first().endsWith(QStringLiteral("selected.|1")));
}

void tst_FormMain::startUpOpensTheLastDatabase()
{
    QTemporaryDir dir;
    // A long folder makes the status panel shorten what it shows, while its text keeps the whole
    // path.
    const QString database = dir.filePath(QStringLiteral("a-rather-long-folder-name/sessions-of-the-week.db"));
    QDir().mkpath(QFileInfo(database).path());
    // The last run was killed while logging: its session has samples but no end.
    const QString killed = QStringLiteral("0A0A0A0A-0000-4000-8000-00000000000A");
    {
        TdbSQLite db;
        QCOMPARE(db.CreateSQLiteDB(database), TCreateDBResult::Created);
        TSessionInfo session;
        session.sReportID = killed;
        session.sShowTitle = QStringLiteral("Late Show");
        QVERIFY(db.InsertSession(session));
        // Three samples but no end: the session looks like one from a run that was killed while
        // logging.
        for (const char *timeCode : {"22:00:00:00", "22:00:01:00", "22:00:02:00"})
            QVERIFY(db.InsertSessionData(killed, QStringLiteral("1"), QString::fromLatin1(timeCode), 0, 0, -20, -30, -3,
                                         -23, 3, 0));
    }
    {
        // The braces end the QSettings object, which writes the file before the window reads it.
        QSettings ini(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), database);
        // A valid network entry fills status panels 2 and 3; the two timecode keys make the
        // auto-start box visible and ticked.
        ini.setValue(QStringLiteral("CurrentNetwork/Valid"), 1);
        ini.setValue(QStringLiteral("CurrentNetwork/SerialNo"), 4711);
        ini.setValue(QStringLiteral("CurrentNetwork/HostName"), QStringLiteral("studio-meter"));
        ini.setValue(QStringLiteral("TCOptions/EnableAdvancedTC"), 1);
        ini.setValue(QStringLiteral("TCOptions/GlobalAutoStart"), 1);
    }
    Rig rig(dir.path());
    QSignalSpy completed(rig.window.get(), &TfrmMain::startUpCompleted);
    rig.show();
    QVERIFY(completed.count() == 1 || completed.wait());
    QCOMPARE(rig.messages, QStringList{});
    QCOMPARE(rig.dialogs, QStringList{});
    QVERIFY(rig.window->currentStore().store().Connected());
    const QString native = QDir::toNativeSeparators(database);
    // The whole path in the platform's separators, shown with its start and its file name.
    QCOMPARE(rig.window->statusPanels().text(1), native);
    const QString shown = rig.window->statusPanels().shownText(1);
    // The shown text keeps the first two characters of the path and the file name and has an
    // ellipsis in between.
    QVERIFY2(shown.startsWith(native.left(2)) && shown.contains(QChar(0x2026))
                 && shown.endsWith(QDir::separator() + QStringLiteral("sessions-of-the-week.db")),
             qPrintable(shown));
    QCOMPARE(rig.window->statusPanels().text(2), QStringLiteral("4711"));
    QCOMPARE(rig.window->statusPanels().text(3), QStringLiteral("studio-meter"));
    QVERIFY(rig.page().btnConnect->isEnabled());
    QVERIFY(rig.page().chkAutoStart->isVisible());
    // Ticked because the settings file asked for auto-start.
    QVERIFY(rig.page().chkAutoStart->isChecked());
    QVERIFY(rig.window->menu().mnuTCControl->isVisible());

    // Finished at start-up, before the session list shows it, and said so in the log.
    const TSessionListModel &list = *rig.db().sessionList;
    QCOMPARE(list.rowCount(), 1);
    // The finished session takes its start and end from the first and last stored samples.
    QCOMPARE(list.session(0).sTimeCodeStart, QStringLiteral("22:00:00:00"));
    QCOMPARE(list.session(0).sTimeCodeEnd, QStringLiteral("22:00:02:00"));
    const QStringList finishedLines = rig.window->log().lines().filter(killed);
    // One line only: the session is finished once, at start-up.
    QCOMPARE(finishedLines.size(), 1);
    QVERIFY(finishedLines.first().contains(QStringLiteral("Late Show")));
    QVERIFY(finishedLines.first().contains(QStringLiteral("22:00:00:00 to 22:00:02:00")));
    // The operator sees that there is something to read there.
    const QString statusLine = rig.window->statusPanels().text(0);
    QVERIFY2(statusLine.contains(killed) && statusLine.contains(QStringLiteral("\"Late Show\"")),
             qPrintable(statusLine));
}

// Another program held the file to the end of the last session: its rows are in a
// recovery file beside it. The opening brings them back before the crash-finishing, and
// the status line names both kinds of session.
void tst_FormMain::startUpMergesTheRecoveryFilesOfTheDatabase()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("Studio 4.DB3"));
    const QString recoveryFile = dir.filePath(QStringLiteral("Studio 4 - recovered 2026-12-14 10.00.20.DB3"));
    const QString killed = QStringLiteral("0A0A0A0A-0000-4000-8000-00000000000B");
    const QString recovered = QStringLiteral("0A0A0A0A-0000-4000-8000-00000000000C");
    // Opens an existing file, adds a session with two samples, and ends it only when ended is
    // true.
    const auto addSession = [](const QString &file, const QString &reportId, const QString &title, bool ended) {
        TdbSQLite db;
        QVERIFY(db.OpenSQLiteDB(file));
        TSessionInfo session;
        session.sReportID = reportId;
        session.sShowTitle = title;
        QVERIFY(db.InsertSession(session));
        for (const char *timeCode : {"22:00:00:00", "22:00:01:00"})
            QVERIFY(db.InsertSessionData(reportId, QStringLiteral("1"), QString::fromLatin1(timeCode), 0, 0, -20, -30,
                                         -3, -23, 3, 0));
        session.sTimeCodeStart = QStringLiteral("22:00:00:00");
        session.sTimeCodeEnd = QStringLiteral("22:00:01:00");
        if (ended)
            QVERIFY(db.EndSession(session));
    };
    // Both files are created first; addSession only opens them.
    QCOMPARE(TdbSQLite().CreateSQLiteDB(database), TCreateDBResult::Created);
    QCOMPARE(TdbSQLite().CreateSQLiteDB(recoveryFile), TCreateDBResult::Created);
    // The database holds an unfinished session, the recovery file an ended one, so the status line
    // has one of each kind to name.
    addSession(database, killed, QStringLiteral("Late Show"), false);
    addSession(recoveryFile, recovered, QStringLiteral("Night News"), true);
    {
        QSettings ini(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), database);
    }
    Rig rig(dir.path());
    QSignalSpy completed(rig.window.get(), &TfrmMain::startUpCompleted);
    rig.show();
    QVERIFY(completed.count() == 1 || completed.wait());

    // Waited for, because the merge report may arrive after startUpCompleted.
    QTRY_VERIFY(rig.window->statusPanels().text(0).contains(QStringLiteral("Merged from recovery files")));
    const QString statusLine = rig.window->statusPanels().text(0);
    QVERIFY2(statusLine.contains(QStringLiteral("Merged from recovery files: %1 \"Night News\"").arg(recovered))
                 && statusLine.contains(QStringLiteral("Finished after a crash")) && statusLine.contains(killed),
             qPrintable(statusLine));
    QCOMPARE(rig.window->log().lines().filter(recovered).filter(QStringLiteral("merged from the recovery file")).size(),
             1);
    // The recovery file, once merged, is marked by a file with the ".merged" suffix beside it.
    QVERIFY(QFile::exists(recoveryFile + QStringLiteral(".merged")));
    // The merged session joins the database's own, making two in the list.
    QTRY_COMPARE(rig.db().sessionList->rowCount(), 2);
}

void tst_FormMain::settingsAreWrittenOnCloseAndRestored()
{
    QTemporaryDir dir;
    {
        Rig rig(dir.path());
        rig.show();
        // Shown normally, so the set geometry is the window's own place and not a maximized one.
        rig.window->showNormal();
        rig.window->setGeometry(10, 40, 780, 540);
        // The short wait lets the window system apply the geometry before it is read at close.
        QTest::qWait(50);
        rig.window->PageCtrl().setCurrentIndex(1);
        rig.window->settings().iLNG = 1;
        rig.window->settings().rChartOptions.bPeakEnabled = false;
        QSignalSpy written(rig.window.get(), &TfrmMain::settingsWritten);
        QVERIFY(rig.window->close());
        // The write comes after close returns, so its signal is waited for; its argument is true
        // on success.
        QVERIFY(written.wait());
        QCOMPARE(written.first().first().toBool(), true);
    }
    QSettings ini(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Window/ActivePage")).toInt(), 1);
    QCOMPARE(ini.value(QStringLiteral("Window/Width")).toInt(), 780);
    QCOMPARE(ini.value(QStringLiteral("Window/Maximized")).toInt(), 0);
    QCOMPARE(ini.value(QStringLiteral("Configuration/GUILanguage")).toInt(), 1);

    // A second window on the same folder must restore what the first one wrote.
    Rig again(dir.path());
    again.show();
    QCOMPARE(again.window->PageCtrl().currentIndex(), 1);
    QCOMPARE(again.window->geometry(), QRect(10, 40, 780, 540));
    QCOMPARE(again.window->settings().rChartOptions.bPeakEnabled, false);
    QCOMPARE(Mnemonics::plain(again.page().btnConnect->text()), text(96, 1));
    // The page tab shows the Danish text, so the language was restored before the labels were
    // written.
    QCOMPARE(again.window->PageCtrl().tabText(0), text(107, 1));
}

// A write that fails used to lose every change since the last good one and tell no one.
void tst_FormMain::failedSettingsWriteIsToldAndRetried()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.show();
    const QString ini = rig.window->sINI();
    // A folder where the file belongs can be neither read nor written over.
    QFile::remove(ini);
    QVERIFY(QDir().mkpath(ini));
    // Cleared, so only the message caused by the failed write is counted.
    rig.messages.clear();
    rig.window->settings().rChartOptions.bPeakEnabled = false;

    QSignalSpy written(rig.window.get(), &TfrmMain::settingsWritten);
    // Choosing the database writes the settings; the dialog is rejected by the answerer, and only
    // the write matters here.
    rig.window->mnuDBSelectClick();
    QVERIFY(written.wait());
    // false reports the failed write.
    QCOMPARE(written.last().first().toBool(), false);
    // Waited for, because the message may come after the signal.
    QTRY_COMPARE(rig.messages.size(), 1);
    QVERIFY2(rig.messages.first().contains(QDir::toNativeSeparators(ini)), qPrintable(rig.messages.first()));
    QCOMPARE(rig.window->log().lines().filter(QStringLiteral("Could not write the settings file")).size(), 1);

    // The next change writes again, with the change the failed write held.
    QVERIFY(QDir(ini).removeRecursively());
    rig.window->mnuDBSelectClick();
    QVERIFY(written.wait());
    QCOMPARE(written.last().first().toBool(), true);
    TSettings readBack;
    QVERIFY(readBack.ReadIni(ini, 1));
    // The change made before the failed write is in the file, so nothing was lost with it.
    QCOMPARE(readBack.rChartOptions.bPeakEnabled, false);
    // Still one message: a successful write tells the operator nothing.
    QCOMPARE(rig.messages.size(), 1);
}

void tst_FormMain::showLogShowsTheFileAndOpensItsFolder()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.show();
    ApplicationLog &log = rig.window->log();
    // The tests' data folder, never the user's.
    const QString file = log.filePath();
    QCOMPARE(file, ApplicationLog::defaultFilePath());
    // The test environment points XDG_DATA_HOME at its own folder, so the log's default path must
    // lie under it.
    QVERIFY2(file.startsWith(qEnvironmentVariable("XDG_DATA_HOME")), qPrintable(file));
    // A message of two lines becomes two log lines; the level field ends the last one.
    log.AddLog(-1, LogLevel::Warning, QStringLiteral("Server away: ERROR: stopped\nDETAIL: by hand"));

    QStringList opened;
    // Records the path instead of opening the desktop's file manager; returning true reports
    // success.
    const DesktopSeam::ScopedOpener opener([&opened](const QString &sPath) {
        opened << sPath;
        return true;
    });
    QString shownFile;
    QStringList shown;
    bool bReadOnly = false;
    rig.onDialog = [&](QDialog &dialog) {
        shownFile = dialog.findChild<QLineEdit *>(QStringLiteral("editFile"))->text();
        auto *text = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtLog"));
        bReadOnly = text->isReadOnly();
        // Written after the dialog opened and before its text is read, so the check below shows
        // that the view follows new entries.
        log.AddLog(0, LogLevel::Info, QStringLiteral("Written while the log is open."));
        shown = text->toPlainText().split(u'\n');
        // The folder button is clicked while the dialog is open; the opener above records what it
        // asked for.
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOpenFolder")), Qt::LeftButton);
        dialog.accept();
        return int(QDialog::Accepted);
    };
    rig.dialogs.clear();
    QVERIFY(rig.window->menu().mnuShowLog->isEnabled());
    rig.window->menu().mnuShowLog->trigger();

    QCOMPARE(rig.dialogs, QStringList{QStringLiteral("frmLog")});
    QCOMPARE(shownFile, QDir::toNativeSeparators(file));
    QVERIFY(bReadOnly);
    QVERIFY(shown.size() >= 3);
    // The two lines of the warning are the third and second last; the newest entry, added while
    // the dialog was open, is last.
    QVERIFY(shown.at(shown.size() - 3).endsWith(QStringLiteral("|Server away: ERROR: stopped")));
    QVERIFY(shown.at(shown.size() - 2).endsWith(QStringLiteral("|DETAIL: by hand|3")));
    QVERIFY(shown.last().startsWith(QStringLiteral("1|")));
    QVERIFY(shown.last().endsWith(QStringLiteral("|Written while the log is open.|1")));
    // The folder opened is the log file's folder, not the file.
    QCOMPARE(opened, QStringList{QFileInfo(file).absolutePath()});
}

// The key that signs every seal, refused because others may read it, was named only
// in the log: sessions went unsigned and nobody knew.
void tst_FormMain::refusedStationKeyIsToldAtStart()
{
    QTemporaryDir home;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // The config home points at a temporary folder for this test only; the guard puts the old
    // value back on any exit, failed checks included.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const auto restore = qScopeGuard([&previous] { qputenv("XDG_CONFIG_HOME", previous); });
    QString sError;
    // Opening the station key there creates a valid key to work with.
    QVERIFY2(StationKey::open(StationKey::defaultFolder(), sError).isValid(), qPrintable(sError));
    const QString key = QDir(StationKey::defaultFolder()).filePath(StationKey::kPrivateKeyFile);
    // A key readable by others is refused when the window starts.
    QVERIFY(QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

    QTemporaryDir dir;
    Rig rig(dir.path());
    QSignalSpy completed(rig.window.get(), &TfrmMain::startUpCompleted);
    rig.show();
    QVERIFY(completed.count() == 1 || completed.wait());
    // Told first, before the offer of a database.
    QVERIFY(!rig.messages.isEmpty());
    // The message names the refused key file.
    QVERIFY2(rig.messages.first().startsWith(QStringLiteral("Sessions logged now cannot be signed: "))
                 && rig.messages.first().contains(key),
             qPrintable(rig.messages.first()));
}

void tst_FormMain::keptPlaceFitsTheScreen_data()
{
    QTest::addColumn<QString>("window");

    // clang-format off
    QTest::newRow("kept on a larger screen") << QStringLiteral("X=5\nY=5\nWidth=1590\nHeight=940");
    // Placed so that its lower part would leave the screen.
    QTest::newRow("kept below the screen")   << QStringLiteral("X=300\nY=700\nWidth=780\nHeight=540");
    // No Window section at all, as on the first start.
    QTest::newRow("first start")             << QString();
    // clang-format on
}

void tst_FormMain::keptPlaceFitsTheScreen()
{
    QFETCH(QString, window);
    QTemporaryDir dir;
    {
        QFile ini(dir.filePath(QStringLiteral("VexoLogging.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The count of screens written is the count present now.
        if (!window.isEmpty())
            ini.write(QStringLiteral("[Window]\n%1\nMaximized=0\nMonitorCount=%2\n")
                          .arg(window)
                          .arg(QGuiApplication::screens().size())
                          .toUtf8());
    }
    Rig rig(dir.path());
    rig.show();
    const QRect available = rig.window->screen()->availableGeometry();
    const QRect frame = rig.window->frameGeometry();
    // The frame, decorations included, must lie within the screen's available area.
    QVERIFY2(
        available.contains(frame),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
}

// Each stored credential used to pause the window for a random time: with fifty
// instruments closing froze it for seconds. The pause is waited once per write, on a
// timer, and the file is written after it.
void tst_FormMain::dataFilterSettingsLiveAcrossRuns()
{
    QTemporaryDir dir;
    {
        Rig rig(dir.path());
        rig.show();
        TfrmFilter &dialog = rig.window->sessionBrowser().frmFilter();
        dialog.chkPeakUnder->setChecked(true);
        // A comma as decimal separator, kept as typed.
        dialog.editPeakUnder->setText(QStringLiteral("-12,5"));
        QSignalSpy written(rig.window.get(), &TfrmMain::settingsWritten);
        rig.window->close();
        QVERIFY(written.wait());
    }
    {
        QFile ini(dir.filePath(QStringLiteral("VexoLogging.INI")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray written = ini.readAll();
        // The text is stored exactly as typed, comma included.
        QVERIFY(written.contains("PeakUnder=-12,5"));
        // Either way of writing a true value is accepted.
        QVERIFY(written.contains("EnablePeakUnder=1") || written.contains("EnablePeakUnder=true"));
    }
    Rig rig(dir.path());
    rig.show();
    QVERIFY(rig.window->sessionBrowser().frmFilter().chkPeakUnder->isChecked());
    QCOMPARE(rig.window->sessionBrowser().frmFilter().editPeakUnder->text(), QStringLiteral("-12,5"));
}

void tst_FormMain::closingWithManyInstrumentsDoesNotHoldTheWindow()
{
    constexpr int kInstruments = 50;
    // Long enough that a blocking wait of this length would show up as a gap in the event loop.
    constexpr auto kPause = 500ms;
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.show();
    for (int i = 0; i < kInstruments; ++i) {
        TInstrumentInfo entry;
        entry.sInstrumentName = QStringLiteral("Studio %1").arg(i);
        entry.sHostName = QStringLiteral("studio-%1.local").arg(i);
        entry.iPort = 23;
        entry.sUserName = QStringLiteral("operator");
        entry.sPassword = QStringLiteral("secret %1").arg(i);
        entry.bValid = true;
        rig.window->settings().aNetworkInstruments.append(entry);
    }
    int pauses = 0;
    // Counts each pause asked for and asks for 500 ms every time.
    const ScopedCredentialPause pause([&pauses](std::chrono::milliseconds) {
        ++pauses;
        return kPause;
    });

    // Measures the gaps between event loop passes while the window closes.
    EventLoopWatch watch;
    // A first tick shows the loop is running before the gaps count.
    QTRY_VERIFY(watch.ticks() > 0);
    QSignalSpy written(rig.window.get(), &TfrmMain::settingsWritten);
    QVERIFY(rig.window->close());
    QVERIFY(written.wait());
    QCOMPARE(written.first().first().toBool(), true);
    // No gap reaches the pause's length, so the pause did not block the event loop.
    QVERIFY2(watch.longestGapMs() < std::chrono::milliseconds(kPause).count(),
             qPrintable(QString::number(watch.longestGapMs())));
    // One pause for all fifty credentials, not one for each.
    QCOMPARE(pauses, 1);
    // Nothing was asked of the secret store after the window had gone.
    QCOMPARE(rig.window->log().lines().filter(QStringLiteral("as the program is closing")).size(), 1);

    TSettings readBack;
    QVERIFY(readBack.ReadIni(rig.window->sINI(), 1));
    // All fifty entries come back with their own passwords, in the order written.
    QCOMPARE(readBack.aNetworkInstruments.size(), kInstruments);
    for (int i = 0; i < kInstruments; ++i)
        QCOMPARE(readBack.aNetworkInstruments[i].sPassword, QStringLiteral("secret %1").arg(i));
}

void tst_FormMain::damagedSettingsAreKeptAsBackup()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VexoLogging.INI"));
    {
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The value in PDFOptions cannot be read, so the whole file is set aside, the language
        // setting in it included.
        ini.write("[Configuration]\nGUILanguage=1\n[PDFOptions]\nEvenLines=pink\n");
    }
    Rig rig(dir.path());
    rig.show();
    // The damaged file is kept beside the new one with the ".BAK" suffix.
    QVERIFY(QFile::exists(file + QStringLiteral(".BAK")));
    // The defaults took over, and the window speaks English again.
    QCOMPARE(rig.window->settings().iLNG, 0);
    QCOMPARE(Mnemonics::plain(rig.page().btnConnect->text()), text(96, 0));
}

void tst_FormMain::closingWhileLoggingAsksAndWaitsBounded()
{
    QTemporaryDir dir;
    // No: logging goes on and the window stays.
    {
        Rig rig(dir.path(), mbNo);
        rig.show();
        // Without a port, connect opens the instrument dialog instead and starts no worker; with
        // one the fake worker is launched.
        rig.window->settings().rActiveNetworkCFG.iPort = 3;
        rig.window->btnConnectClick();
        // Puts the window into logging without a start click.
        rig.worker->report(ThreadReport::LoggingStarted);
        // Answering No refuses the close.
        QVERIFY(!rig.window->close());
        QVERIFY(rig.window->isVisible());
        // No command went to the worker: the session goes on untouched.
        QCOMPARE(rig.worker->commands, QStringList{});
        QCOMPARE(rig.messages.last(), text(112));
        // Enter keeps the session going.
        QCOMPARE(rig.defaultButtons.last(), int(mbNo));
    }
    // Yes, and the worker closes at once: the stop goes out and the window closes.
    {
        Rig rig(dir.path(), mbYes);
        rig.show();
        rig.window->settings().rActiveNetworkCFG.iPort = 3;
        rig.window->btnConnectClick();
        rig.worker->report(ThreadReport::LoggingStarted);
        // Set after logging started, so only the close's stop sends these two reports.
        rig.worker->reportsOnStop = {ThreadReport::LoggingStopped, ThreadReport::Closed};
        QElapsedTimer clock;
        clock.start();
        rig.window->close();
        QTRY_VERIFY(!rig.window->isVisible());
        // The worker answered at once, so the close needs well under 2 seconds.
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(rig.worker->commands, QStringList{QString::number(ThreadCommand::StopLogging)});
    }
    // Yes, but the session ended while the question was open: the window closes at once.
    {
        Rig rig(dir.path(), mbYes);
        rig.show();
        rig.window->settings().rActiveNetworkCFG.iPort = 3;
        rig.window->btnConnectClick();
        rig.worker->report(ThreadReport::LoggingStarted);
        // Runs while the close question is open: the session ends before the answer, so there is
        // nothing left to stop.
        rig.whileAsked = [&rig] { rig.worker->report(ThreadReport::LoggingStopped); };
        QVERIFY(rig.window->close());
        QCOMPARE(rig.messages.last(), text(112));
    }
    // Yes, and the worker never answers: the window gives up after its close wait.
    {
        Rig rig(dir.path(), mbYes);
        // Set before show, so the close wait is 500 ms for this rig.
        rig.window->setCloseWait(500ms);
        rig.show();
        rig.window->settings().rActiveNetworkCFG.iPort = 3;
        rig.window->btnConnectClick();
        rig.worker->report(ThreadReport::LoggingStarted);
        QElapsedTimer clock;
        clock.start();
        rig.window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isVisible(), 4000);
        // At least 450 ms, allowing for timer tolerance below the 500 ms wait, and well under the
        // 4 second limit.
        QVERIFY2(clock.elapsed() >= 450 && clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        // The disconnect follows the stop.
        QCOMPARE(rig.worker->commands, (QStringList{QString::number(ThreadCommand::StopLogging),
                                                    QString::number(ThreadCommand::Disconnect)}));
    }
}

// Closing while logging waits for the end of the session without holding the window:
// the request returns at once, the window takes no input meanwhile, and a further
// close request neither asks again nor stops again. The window goes when the worker
// reports the end.
void tst_FormMain::closingWhileLoggingHoldsNothing()
{
    QTemporaryDir dir;
    Rig rig(dir.path(), mbYes);
    rig.show();
    rig.window->settings().rActiveNetworkCFG.iPort = 3;
    rig.window->btnConnectClick();
    rig.worker->report(ThreadReport::LoggingStarted);
    QSignalSpy written(rig.window.get(), &TfrmMain::settingsWritten);
    std::optional<bool> secondClose;
    // Queued to run from the event loop, so the second close request comes after the first one has
    // returned.
    QTimer::singleShot(0, rig.window.get(), [&] { secondClose = rig.window->close(); });

    // The first close returns at once with false, while the window waits for the end of the
    // session.
    QVERIFY(!rig.window->close());
    QVERIFY(rig.window->isVisible());
    // Both buttons are disabled, so the window takes no input while it waits.
    QVERIFY(!rig.page().btnStartLog->isEnabled());
    QVERIFY(!rig.page().btnConnect->isEnabled());
    // The loop spun by QTRY runs the queued second close.
    QTRY_VERIFY(secondClose.has_value());
    QCOMPARE(*secondClose, false);
    QVERIFY(rig.window->isVisible());
    // Asked only once, for the first request.
    QCOMPARE(rig.messages.count(text(112)), 1);
    QCOMPARE(rig.worker->commands, QStringList{QString::number(ThreadCommand::StopLogging)});

    rig.worker->report(ThreadReport::LoggingStopped);
    // The end of the session lets the pending close go through.
    QTRY_VERIFY(!rig.window->isVisible());
    QVERIFY(written.wait());
    // The disconnect follows the stop only after the worker has reported the end.
    QCOMPARE(rig.worker->commands,
             (QStringList{QString::number(ThreadCommand::StopLogging), QString::number(ThreadCommand::Disconnect)}));
}

void tst_FormMain::liveViewFollowsTheWorker()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("live.db"));
    {
        TdbSQLite db;
        QCOMPARE(db.CreateSQLiteDB(database), TCreateDBResult::Created);
        QSettings ini(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), database);
        // Start will not open the session information dialog.
        ini.setValue(QStringLiteral("Configuration/AskSessionInfo"), 0);
        ini.setValue(QStringLiteral("CurrentNetwork/Port"), 23);
    }
    Rig rig(dir.path());
    rig.show();
    TLoggingPage &page = rig.page();

    rig.window->btnConnectClick();
    QVERIFY(rig.worker);
    // Connecting can be cancelled.
    QVERIFY(page.btnConnect->isEnabled());
    QCOMPARE(Mnemonics::plain(page.btnConnect->text()), text(97));
    // Type 25 keeps start-log enabled while logging, which the pause below needs.
    rig.datagram(Datagram::Identity, Datagram::identityPayload(identity(25)));
    rig.worker->report(ThreadReport::Connected);
    rig.worker->report(ThreadReport::Ready);
    QVERIFY(page.btnConnect->isEnabled());
    QVERIFY(page.btnStartLog->isEnabled());
    QVERIFY(page.lblTimeCode->isVisible());

    rig.window->btnStartLogClick();
    QCOMPARE(rig.worker->commands, QStringList{QString::number(ThreadCommand::StartLogging)});
    QCOMPARE(Mnemonics::plain(page.btnStartLog->text()), text(100));
    QVERIFY(page.btnStopLog->isEnabled());
    // Without the dialog an empty title becomes the unnamed one.
    QCOMPARE(page.sgSessionInfo->cell(1, 1), text(131));

    TLoudnessSetup setup;
    setup.iScaleMode = 1;
    setup.fGateLevel = -10;
    setup.fMeterPeakLevel = -1.5;
    rig.datagram(Datagram::Configuration, Datagram::configurationPayload(setup));
    rig.worker->report(ThreadReport::LoggingStarted);
    rig.worker->report(ThreadReport::Logging);
    // The configured peak level -1.5 shows with its unit.
    QCOMPARE(page.sgLoudnessCFG->cell(1, 9), QStringLiteral("-1.5 dBFS"));
    QVERIFY(page.ChartLogging->legend->visible());
    QVERIFY(page.ChartLogging->xAxis->visible());

    rig.datagram(Datagram::Sample, Datagram::samplePayload(sample(QStringLiteral("10:00:00:00"), -23.0)));
    rig.datagram(Datagram::Sample, Datagram::samplePayload(sample(QStringLiteral("10:00:01:00"), -22.96)));
    QCOMPARE(page.ChartLogging->sampleCount(), 2);
    // Two samples, two timecodes and two points in graph 1.
    QCOMPARE(page.ChartLogging->timeCodes(), (QStringList{"10:00:00:00", "10:00:01:00"}));
    QCOMPARE(page.ChartLogging->graph(1)->data()->size(), 2);
    QCOMPARE(page.sgLoudnessData->cell(1, 1), QStringLiteral("10:00:01:00"));
    // The latest sample's integrated value -22.96 shows with one decimal as "-23.0".
    QCOMPARE(page.sgLoudnessData->cell(1, 3), QStringLiteral("-23.0"));
    QCOMPARE(page.lblTimeCode->text(), QStringLiteral("10:00:01:00"));

    // Paused: the button offers to resume, and the timecode blinks with the picture.
    rig.window->btnStartLogClick();
    QCOMPARE(rig.worker->commands.last(), QString::number(ThreadCommand::TogglePause));
    rig.worker->report(ThreadReport::Paused);
    QCOMPARE(Mnemonics::plain(page.btnStartLog->text()), text(99));
    QVERIFY(page.tmrBlink->isActive());
    const bool before = page.lblTimeCode->isVisible();
    // Waited for a change of visibility, which shows the blink timer running.
    QTRY_VERIFY_WITH_TIMEOUT(page.lblTimeCode->isVisible() != before, 2000);
    // The status picture blinks in step with the timecode.
    QCOMPARE(page.imgStat->isVisible(), page.lblTimeCode->isVisible());
    rig.worker->report(ThreadReport::Logging);
    // Logging again stops the blink and leaves the timecode visible.
    QVERIFY(!page.tmrBlink->isActive());
    QVERIFY(page.lblTimeCode->isVisible());
    QCOMPARE(Mnemonics::plain(page.btnStartLog->text()), text(100));

    // The session's first row being stored is no news for the operator; its end is.
    QVERIFY(rig.window->controller().waitUntilWritten(std::chrono::seconds(5)));
    QCoreApplication::sendPostedEvents();
    const QString sStored = QStringLiteral("Session \"%1\" is stored.").arg(text(131));
    // The first stored row does not announce the session as stored.
    QVERIFY(rig.window->statusPanels().text(0) != sStored);
    rig.window->btnStopLogClick();
    QCOMPARE(rig.worker->commands.last(), QString::number(ThreadCommand::StopLogging));
    rig.worker->report(ThreadReport::LoggingStopped);
    rig.worker->report(ThreadReport::Ready);
    QCOMPARE(Mnemonics::plain(page.btnStartLog->text()), text(98));

    QVERIFY(rig.window->controller().waitUntilWritten(std::chrono::seconds(5)));
    // The end of the session is announced, once the store has written it.
    QTRY_COMPARE(rig.window->statusPanels().text(0), sStored);
    TdbResultSet rows;
    QVERIFY(rig.window->currentStore().store().RetreiveSessionList(rows));
    QCOMPARE(rows.rowCount(), 1);
    // The session's end is the last sample's timecode.
    QCOMPARE(rows.text(QStringLiteral("sTimeCodeEnd")), QStringLiteral("10:00:01:00"));
    QCOMPARE(rows.text(QStringLiteral("sTitle")), text(131));

    rig.window->btnConnectClick();
    // Connect while connected sends the disconnect.
    QCOMPARE(rig.worker->commands.last(), QString::number(ThreadCommand::Disconnect));
    QCOMPARE(Mnemonics::plain(page.btnConnect->text()), text(96));
    // The worker's closing report disables logging and hides the picture.
    rig.worker->report(ThreadReport::Closed);
    QVERIFY(!page.btnStartLog->isEnabled());
    QVERIFY(page.imgStat->isHidden());

    // The next connection starts without the last one's values, timecode and curves,
    // also when the page is written anew before its first sample.
    rig.window->btnConnectClick();
    // Relabelling before the first sample of the new connection must not bring back the old
    // values.
    rig.window->UpdateGUIStrings();
    QCOMPARE(page.sgLoudnessData->cell(1, 1), QString());
    QCOMPARE(page.sgLoudnessData->cell(1, 3), QString());
    QCOMPARE(page.lblTimeCode->text(), QString());
    QCOMPARE(page.ChartLogging->sampleCount(), 0);
}

void tst_FormMain::startAsksForSessionInformation()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ask.db"));
    {
        TdbSQLite db;
        QCOMPARE(db.CreateSQLiteDB(database), TCreateDBResult::Created);
        QSettings ini(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), database);
        ini.setValue(QStringLiteral("CurrentNetwork/Port"), 23);
    }
    Rig rig(dir.path());
    rig.show();
    // Session information is asked by default, so start opens its dialog; the answerer rejects it
    // at first.
    rig.window->btnConnectClick();
    rig.worker->report(ThreadReport::Ready);

    // Cancelled: nothing goes to the worker and the page stays as it was.
    rig.window->btnStartLogClick();
    QCOMPARE(rig.dialogs, QStringList{QStringLiteral("frmSessionInfo")});
    QCOMPARE(rig.worker->commands, QStringList{});
    QVERIFY(!rig.page().btnStopLog->isEnabled());
    QCOMPARE(Mnemonics::plain(rig.page().btnStartLog->text()), text(98));

    // Accepted: the texts are cleaned of double quotes, with one message.
    rig.onDialog = [](QDialog &dialog) {
        // Both texts carry double quotes, which must be gone once accepted.
        dialog.findChild<QLineEdit *>(QStringLiteral("editShowTitle"))->setText(QStringLiteral("Evening \"News\""));
        dialog.findChild<QLineEdit *>(QStringLiteral("editNotes"))->setText(QStringLiteral("a \"b\""));
        dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        return int(QDialog::Accepted);
    };
    rig.window->btnStartLogClick();
    QCOMPARE(rig.worker->commands, QStringList{QString::number(ThreadCommand::StartLogging)});
    QCOMPARE(rig.messages.size(), 1);
    // "Evening \"News\"" becomes "Evening News".
    QCOMPARE(rig.controller().rSessionInfo().sShowTitle, QStringLiteral("Evening News"));
    // The notes go to row 5 of the grid, "a \"b\"" becoming "a b".
    QCOMPARE(rig.page().sgSessionInfo->cell(1, 5), QStringLiteral("a b"));
    QVERIFY(rig.page().btnStopLog->isEnabled());
}

void tst_FormMain::connectWithoutInstrumentOpensTheInstrumentDialog()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.show();
    rig.messages.clear();
    rig.dialogs.clear();
    rig.window->btnConnectClick();
    // No instrument chosen: a message, then the instrument dialog, which the answerer rejects.
    QCOMPARE(rig.messages, QStringList{text(111)});
    QCOMPARE(rig.dialogs, QStringList{QStringLiteral("frmInstrumentSelect")});
    // Still none chosen: no worker.
    QVERIFY(!rig.worker);
}

// clang-format off
void tst_FormMain::sessionEditsAreKeptOnlyWhenConfirmed_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("storedNotes");
    // The answer to the question at the end of the session decides whether the edited notes are
    // stored.
    QTest::newRow("yes") << int(mbYes) << QStringLiteral("late change");
    QTest::newRow("no") << int(mbNo) << QString();
}
// clang-format on

void tst_FormMain::sessionEditsAreKeptOnlyWhenConfirmed()
{
    QFETCH(int, answer);
    QFETCH(QString, storedNotes);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("edit.db"));
    {
        TdbSQLite db;
        QCOMPARE(db.CreateSQLiteDB(database), TCreateDBResult::Created);
        QSettings ini(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), database);
        ini.setValue(QStringLiteral("Configuration/AskSessionInfo"), 0);
        // Makes the session grid editable while logging.
        ini.setValue(QStringLiteral("Configuration/AllowSessionInfoEdit"), 1);
        ini.setValue(QStringLiteral("CurrentNetwork/Port"), 23);
    }
    Rig rig(dir.path(), answer);
    rig.show();
    rig.window->btnConnectClick();
    rig.worker->report(ThreadReport::Ready);
    rig.window->btnStartLogClick();
    QVERIFY(rig.page().sgSessionInfo->isEditable());
    rig.datagram(Datagram::Configuration, Datagram::configurationPayload(TLoudnessSetup{}));
    rig.worker->report(ThreadReport::LoggingStarted);
    // Edits the notes cell while logging.
    rig.page().sgSessionInfo->setCell(1, 5, QStringLiteral("late change"));
    rig.messages.clear();
    rig.worker->report(ThreadReport::LoggingStopped);
    // Stopping asks exactly one question, about keeping the edit.
    QCOMPARE(rig.messages, QStringList{text(135)});

    // The session row is written by the store's own thread.
    QVERIFY(rig.window->controller().waitUntilWritten(std::chrono::seconds(5)));
    TdbResultSet rows;
    QVERIFY(rig.window->currentStore().store().RetreiveSessionList(rows));
    // Yes stores the edit; No stores the notes as they were at start, empty here.
    QCOMPARE(rows.text(QStringLiteral("sNotes")), storedNotes);
    // The grid keeps the edit either way.
    QCOMPARE(rig.page().sgSessionInfo->cell(1, 5), QStringLiteral("late change"));
}

// clang-format off
void tst_FormMain::testFloatReadsEitherSeparator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    // A comma is read as the decimal separator and the text is rewritten with a point.
    QTest::newRow("comma") << "1,5" << true << "1.5" << 1.5;
    QTest::newRow("point") << "-23.5" << true << "-23.5" << -23.5;
    // Both separators in one number make it invalid.
    QTest::newRow("thousands") << "1,000.5" << false << "1,000.5" << 7.0;
    // Failing rows expect 7.0, the value fOut held before, so a failed read leaves the output
    // untouched.
    QTest::newRow("empty") << "" << false << "" << 7.0;
    QTest::newRow("word") << "abc" << false << "abc" << 7.0;
}
// clang-format on

void tst_FormMain::testFloatReadsEitherSeparator()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, shown);
    QFETCH(double, value);
    QTemporaryDir dir;
    Rig rig(dir.path());
    QLineEdit edit(typed);
    double fOut = 7.0;
    QCOMPARE(DecimalEdit::Read(rig.window.get(), edit, QStringLiteral("Please enter a valid level."), 0, fOut), ok);
    QCOMPARE(edit.text(), shown);
    QCOMPARE(fOut, value);
    // The message is shown only when the text cannot be read.
    QCOMPARE(rig.messages, ok ? QStringList{} : QStringList{QStringLiteral("Please enter a valid level.")});
}

void tst_FormMain::advancedTimecodeOptionShowsTheAutoStartBox()
{
    QTemporaryDir dir;
    OptionsRig rig(dir.path());
    TLoggingPage &page = rig.window->loggingPage();
    QAction *menuEntry = rig.window->menu().mnuTCControl;
    // Both flags on, then applied, so the box and menu entry are shown before the dialog runs.
    rig.settings().TCCtrl.OptionEnabled = true;
    rig.settings().TCCtrl.Enabled = true;
    page.chkAutoStart->setChecked(true);
    rig.window->OptionsApplied();
    // isVisibleTo, since the window itself was never shown.
    QVERIFY(page.chkAutoStart->isVisibleTo(rig.window.get()));
    QVERIFY(menuEntry->isVisible());

    rig.options([](QDialog &dialog) {
        // The box starts ticked, so the click turns the advanced option off.
        click(dialog, "chkEnableAdvancedTC");
        pressOK(dialog);
    });
    QVERIFY(!page.chkAutoStart->isVisibleTo(rig.window.get()));
    // Turning the option off also unticks auto-start and clears both flags.
    QVERIFY(!page.chkAutoStart->isChecked());
    QVERIFY(!menuEntry->isVisible());
    QCOMPARE(rig.settings().TCCtrl.OptionEnabled, false);
    QCOMPARE(rig.settings().TCCtrl.Enabled, false);

    rig.options([](QDialog &dialog) {
        click(dialog, "chkEnableAdvancedTC");
        pressOK(dialog);
    });
    QVERIFY(page.chkAutoStart->isVisibleTo(rig.window.get()));
    // Ticking the option again shows the box but leaves auto-start unticked.
    QVERIFY(!page.chkAutoStart->isChecked());
    QVERIFY(menuEntry->isVisible());
}

// clang-format off
void tst_FormMain::restoringDefaults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("restored");
    // Restoring succeeds only when the file is gone afterwards or never existed.
    QTest::newRow("file deleted") << "written" << int(mbYes) << true;
    QTest::newRow("file never written") << "none" << int(mbYes) << true;
    // The settings file cannot be removed, so the old settings stay.
    QTest::newRow("file cannot be deleted") << "undeletable" << int(mbYes) << false;
    QTest::newRow("not confirmed") << "written" << int(mbNo) << false;
}
// clang-format on

void tst_FormMain::restoringDefaults()
{
    QFETCH(QString, file);
    QFETCH(int, answer);
    QFETCH(bool, restored);
    QTemporaryDir dir;
    OptionsRig rig(dir.path());
    // Set after construction, for the confirmation question of the dialog.
    rig.messageAnswer = answer;
    TSettings &s = rig.settings();
    s.iLNG = 1;
    s.rChartOptions.fCursor2 = -12.0;
    s.DataOptions.bEnablePeakCount = false;
    TInstrumentInfo instrument;
    instrument.sInstrumentName = "Studio";
    instrument.sHostName = "10.0.0.7";
    instrument.bValid = true;
    s.aNetworkInstruments = {instrument};
    s.rFilterOptions.bEnablePeakOver = true;
    s.rFilterOptions.sPeakOver = "-12.0";
    // Loads the filter dialog from the changed settings, so a restore must reset it too.
    rig.window->sessionBrowser().RestoreFilterOptions();
    rig.window->UpdateGUIStrings();

    const QString sINI = rig.window->sINI();
    // Only this row writes the file; "none" leaves it absent.
    if (file == "written")
        QVERIFY(s.WriteIni(sINI, 1, 0));
    // A folder in the file's place cannot be deleted as a file.
    if (file == "undeletable")
        QVERIFY(QDir().mkpath(sINI + "/held"));
    // A copy, compared with the settings afterwards when nothing was restored.
    const TSettings before = s;

    const bool bLeftOpen = rig.options([](QDialog &dialog) {
        // The restore button stays disabled until its checkbox is ticked.
        QVERIFY(!child<QPushButton>(dialog, "btnDefaultSettings")->isEnabled());
        click(dialog, "chkDefaultSettings");
        click(dialog, "btnDefaultSettings");
    });
    // The window is Danish: so is the dialog's own question.
    QCOMPARE(rig.messages,
             QStringList{QStringLiteral("Er du sikker på at du vil sætte alle indstillinger tilbage til standard?")});
    // The dialog stays open when the restore fails or is declined, and closes after a restore.
    QCOMPARE(bLeftOpen, !restored);
    // The file exists afterwards only when it was there and nothing was restored: the written and
    // No row and the undeletable row.
    QCOMPARE(QFileInfo::exists(sINI), file != "none" && !restored);
    if (!restored) {
        compareEdited(s, before);
        QVERIFY(rig.window->sessionBrowser().frmFilter().Settings() == before.rFilterOptions);
        // Still Danish, since nothing changed.
        QCOMPARE(rig.window->menu().mnuFiles->title(), QLatin1Char('&') + text(Catalogue::FileMenu, 1));
        return;
    }
    // Every edited setting is back to the default.
    compareEdited(s, TSettings());
    // The instruments stay known; no database is open any more.
    QCOMPARE(s.aNetworkInstruments.size(), qsizetype(1));
    QVERIFY(s.sDatabaseFileName.isEmpty());
    // Without a database the connect button is disabled.
    QVERIFY(!rig.window->loggingPage().btnConnect->isEnabled());
    // The data filter dialog holds the defaults too, so they are what is written at close.
    QVERIFY(rig.window->sessionBrowser().frmFilter().Settings() == TFilterSettings());
    // The language went back to English with the defaults.
    QCOMPARE(rig.window->menu().mnuFiles->title(), QLatin1Char('&') + text(Catalogue::FileMenu, 0));
}

void tst_FormMain::mainWindowFollowsLanguageColoursAndDataFields()
{
    SessionFileFixture file;
    const QString sReportId = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
    file.session(sReportId, QStringLiteral("Morning show"), QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
    for (int i = 0; i < 5; ++i)
        file.sample(sReportId, QStringLiteral("10:00:0%1:00").arg(i), 0, -20.0, -18.0, -30.0, -24.0 + i);
    {
        QSettings ini(file.dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), file.path);
        // The window opens on the database page, whose grid is grabbed below.
        ini.setValue(QStringLiteral("Window/ActivePage"), 1);
    }
    OptionsRig rig(file.dir.path());
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    QCoreApplication::processEvents();
    QTRY_VERIFY(!rig.window->sessionBrowser().isBusy());
    TDatabasePage &db = rig.window->databasePage();
    // Selects the first session and emits the double click, loading it as the operator would.
    const auto loadSession = [&] {
        db.sgSessions->setCurrentIndex(db.sessionList->index(0, 0));
        emit db.sgSessions->doubleClicked(db.sessionList->index(0, 0));
        QCoreApplication::processEvents();
    };
    loadSession();
    QCOMPARE(db.sessionData->rowCount(), 5);
    TLiveChart &chart = *rig.window->loggingPage().ChartLogging;
    // A session has been logged: the live chart shows its legend.
    chart.ShowAxesAndLegend();

    rig.options([](QDialog &dialog) {
        child<QComboBox>(dialog, "cboLanguage")->setCurrentIndex(1);
        clickNode(dialog, "Table Colour Rules.");
        click(dialog, "chkTableIntColorHigh");
        // The threshold is typed with a comma and still accepted.
        type(dialog, "editTableIntColorHigh", "-22,0");
        // The swatch opens the colour chooser, which the rig answers with its first colour;
        // chosenColour(1) names that colour below.
        clickSwatch(dialog, "imgTableIntHigh");
        clickNode(dialog, "Data Selection.");
        toggleDataField(dialog, "Shortterm Max.");
        toggleDataField(dialog, "Peak Channel.");
        pressOK(dialog);
    });
    // No message: every entry in the dialog was accepted.
    QCOMPARE(rig.messages, QStringList());
    const int da = 1;
    const TColor chosen = asTColor(chosenColour(1));
    QCOMPARE(Mnemonics::plain(rig.window->menu().mnuOptions->text()), text(Catalogue::Options, da));
    QVERIFY(chart.graph(ChartLegend::Peak)->name().startsWith(text(Catalogue::PeakLevel, da)));

    // The session stays loaded, in the new columns, labels and colours.
    QCOMPARE(db.sessionData->rowCount(), 5);
    QVERIFY(db.btnExport->isEnabled());
    // Against the default list, the toggles took 61 and 65 off and put 63 on.
    QCOMPARE(headers(db.sgDBData), (QStringList{text(59, da), text(60, da), text(62, da), text(63, da), text(66, da)}));
    QStringList labels;
    for (int row = 1; row < db.sgDBLoudnessMax->rowCount(); ++row)
        labels << db.sgDBLoudnessMax->cell(0, row);
    QCOMPARE(labels.mid(0, 5), (QStringList{text(57, da), text(78, da), text(73, da), text(76, da), QString()}));
    // Plus one, because the labels list started at the grid's row 1.
    const int integratedRow = int(labels.indexOf(text(76, da))) + 1;
    const TInfoCellLook statistic = db.sgDBLoudnessMax->cellLook(1, integratedRow);
    QCOMPARE(statistic.clText.value, chosen.value);
    // The integrated statistic uses the chosen colour and bold.
    QVERIFY(statistic.bBold);

    // Samples 2 to 4 reach -22: filled with the tint of the chosen colour.
    const QImage grid = db.sgDBData->viewport()->grab().toImage();
    const auto fill = [&](int row) {
        // Reads a pixel 4 pixels inside the cell's corner in column 4, away from the grid lines.
        return grid.pixelColor(db.sgDBData->visualRect(db.sessionData->index(row, 4)).topLeft() + QPoint(4, 4));
    };
    const TColor tint = ColorMath::Tint(chosen);
    // Row 1 holds -23, below the -22 threshold, so it keeps the white background.
    QCOMPARE(fill(1), QColor(Qt::white));
    // Row 2 holds -22 and reaches the threshold, so it takes the tint.
    QCOMPARE(fill(2), QColor(tint.red(), tint.green(), tint.blue()));
}

void tst_FormMain::keysReachTheCommands_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("reached");

    // clang-format off
    QTest::newRow("Alt+F opens File")         << 0 << QKeySequence("Alt+F")  << "mnuFiles"          << true;
    // page is the tab made current before the keys are pressed; 2 is a chart tab made by the test.
    QTest::newRow("Alt+H opens Help")         << 1 << QKeySequence("Alt+H")  << "mnuHelp"           << true;
    QTest::newRow("F1 About")                 << 1 << QKeySequence("F1")     << "mnuAbout"          << true;
    QTest::newRow("Ctrl+Q quits")             << 0 << QKeySequence("Ctrl+Q") << "mnuExit"           << true;
    QTest::newRow("Alt+F4 still quits")       << 1 << QKeySequence("Alt+F4") << "mnuExit"           << true;
    QTest::newRow("F5 refreshes the list")    << 1 << QKeySequence("F5")     << "popSessionRefresh" << true;
    // F5 reaches the refresh command only on the database page.
    QTest::newRow("F5 not on the live page")  << 0 << QKeySequence("F5")     << "popSessionRefresh" << false;
    QTest::newRow("Ctrl+W closes a chart")    << 2 << QKeySequence("Ctrl+W") << "popTabClose"       << true;
    // clang-format on
}

void tst_FormMain::keysReachTheCommands()
{
    QFETCH(int, page);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, command);
    QFETCH(bool, reached);
    QTemporaryDir dir;
    SessionFileFixture file;
    // The fixture's database is opened at start, so a session can be loaded for a chart tab.
    file.session(QStringLiteral("{A}"), QStringLiteral("Morning"), QDateTime::currentDateTime());
    file.sample(QStringLiteral("{A}"), QStringLiteral("10:00:00:00"), 0, -3.0, -20.0, -30.0, -23.0);
    {
        QSettings ini(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), file.path);
    }
    Rig rig(dir.path());
    rig.show();
    // Shortcuts go to the active window, so the keys need it active.
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    // The chart tab exists only after a session is loaded and its chart opened.
    if (page == 2) {
        rig.window->sessionBrowser().SelectSession(0);
        QVERIFY(rig.window->sessionBrowser().LoadDataToGrid({}));
        rig.window->chartTabs().btnChartClick();
    }
    rig.window->PageCtrl().setCurrentIndex(page);
    // Focus inside the page, so shortcuts limited to a page see the right one.
    rig.window->PageCtrl().currentWidget()->setFocus();

    // The command names either an action or a menu; one of them must exist.
    auto *action = rig.window->findChild<QAction *>(command);
    auto *menu = rig.window->findChild<QMenu *>(command);
    QVERIFY(action || menu);
    // A spy is made only for an action; a menu is checked by its visibility instead.
    std::optional<QSignalSpy> triggered;
    if (action)
        triggered.emplace(action, &QAction::triggered);
    QTest::keySequence(rig.window.get(), keys);
    if (menu) {
        // Menus pop up through the event loop, so the check waits; closing it keeps it from
        // staying open.
        QTRY_COMPARE(menu->isVisible(), reached);
        menu->close();
    } else {
        QCOMPARE(triggered->size(), reached ? 1 : 0);
    }
}

// The File menu lists the known databases, the one in use first and checked; choosing
// one makes it the database in use (a missing file is refused with its message), and
// it then comes first.
void tst_FormMain::recentDatabasesChangeTheDatabase()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.DB3"));
    const QString second = dir.filePath(QStringLiteral("second.DB3"));
    const QString missing = dir.filePath(QStringLiteral("missing.DB3"));
    for (const QString &file : {first, second}) {
        TdbSQLite db;
        QCOMPARE(db.CreateSQLiteDB(file), TCreateDBResult::Created);
    }
    {
        QSettings ini(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), second);
        // The known files in stored order, with the missing one between the other two.
        ini.setValue(QStringLiteral("LocalDB/0"), first);
        ini.setValue(QStringLiteral("LocalDB/1"), missing);
        ini.setValue(QStringLiteral("LocalDB/2"), second);
    }
    Rig rig(dir.path());
    rig.show();
    QMenu &recent = *rig.window->recentDatabases().menu();
    const auto entries = [&] {
        // The File menu rebuilds the recent list when about to show, so the signal is emitted
        // first.
        emit rig.window->menu().mnuFiles->aboutToShow();
        QStringList texts;
        for (QAction *entry : recent.actions())
            texts << (entry->isChecked() ? QStringLiteral("* ") : QString()) + entry->text();
        return texts;
    };
    const auto shown = [](int i, const QString &file) {
        // Entries are numbered from 1 with an accelerator, two spaces, and the path in the
        // platform's separators.
        return QStringLiteral("&%1  %2").arg(i).arg(QDir::toNativeSeparators(file));
    };
    // The file in use comes first and ticked; the others follow in stored order.
    QCOMPARE(entries(), (QStringList{"* " + shown(1, second), shown(2, first), shown(3, missing)}));
    QVERIFY(recent.menuAction()->isEnabled());

    // The second entry, the first file, becomes the database in use and moves to the top.
    recent.actions().at(1)->trigger();
    QCOMPARE(rig.window->settings().sDatabaseFileName, first);
    QCOMPARE(rig.window->currentStore().location().sFile, first);
    QVERIFY(rig.window->statusPanels().text(1).endsWith(QStringLiteral("first.DB3")));
    QCOMPARE(entries(), (QStringList{"* " + shown(1, first), shown(2, second), shown(3, missing)}));

    rig.messages.clear();
    // The missing file, now third, is refused, and the database in use stays as it was.
    recent.actions().at(2)->trigger();
    QCOMPARE(rig.messages, QStringList{text(Catalogue::DatabaseFileMissing)});
    QCOMPARE(rig.window->settings().sDatabaseFileName, first);
}

// With the database server in use the last file is no longer ticked, and choosing it
// makes it the database in use again.
void tst_FormMain::recentDatabasesWhileTheServerIsInUse()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.DB3"));
    const QString last = dir.filePath(QStringLiteral("last.DB3"));
    for (const QString &file : {first, last}) {
        TdbSQLite db;
        QCOMPARE(db.CreateSQLiteDB(file), TCreateDBResult::Created);
    }
    {
        QSettings ini(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), last);
        ini.setValue(QStringLiteral("LocalDB/0"), first);
        ini.setValue(QStringLiteral("LocalDB/1"), last);
        // Nothing listens there: the window waits for the server it remembers.
        ini.setValue(QStringLiteral("DatabaseServer/URL"), QStringLiteral("postgresql://station@127.0.0.1:1/archive"));
        ini.setValue(QStringLiteral("DatabaseServer/InUse"), 1);
    }
    Rig rig(dir.path());
    rig.show();
    QVERIFY(rig.window->settings().bDatabaseServerInUse);
    QMenu &recent = *rig.window->recentDatabases().menu();
    const auto ticked = [&] {
        emit rig.window->menu().mnuFiles->aboutToShow();
        QStringList files;
        for (QAction *entry : recent.actions()) {
            if (entry->isChecked())
                files << entry->text();
        }
        return files;
    };
    // With the server in use no file is ticked, though both are listed.
    QCOMPARE(ticked(), QStringList());
    QCOMPARE(recent.actions().size(), 2);

    // The top entry is the last file.
    recent.actions().at(0)->trigger();
    QCOMPARE(rig.window->currentStore().location(), StoreLocation::file(last));
    // Choosing a file ends the use of the server.
    QVERIFY(!rig.window->settings().bDatabaseServerInUse);
    QCOMPARE(ticked(), QStringList{QStringLiteral("&1  ") + QDir::toNativeSeparators(last)});
}

void tst_FormMain::everyWindowShowsTheLogo()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    const QIcon logo = QApplication::windowIcon();
    QVERIFY(!logo.isNull());
    QVERIFY(logo.availableSizes().contains(QSize(16, 16)));
    QVERIFY(logo.availableSizes().contains(QSize(256, 256)));
    // A dialog made later shows it without setting it itself.
    QDialog dialog(rig.window.get());
    // Equal cache keys show the dialog shows the same icon as the application.
    QCOMPARE(dialog.windowIcon().cacheKey(), logo.cacheKey());
}

// Creates the application and runs every private slot in the order declared.
QTEST_MAIN(tst_FormMain)
#include "tst_formmain.moc"

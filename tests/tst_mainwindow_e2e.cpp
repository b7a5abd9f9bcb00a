// The main window end to end, as an operator uses it, against the instrument
// simulator: a database made through the database dialog, the instrument chosen
// (and, for the network, added) through the instrument dialog, connect, a session
// started with its information typed into the session dialog, live values and chart
// points, pause and resume where the instrument can pause, stop, disconnect and
// close; then the session file, the settings file and a second window on them.
// Also: the worker thread never outlives the window, and a connection that stalls is
// left at once.

#include "SimulatorProcess.h"

#include "access/CurrentStore.h"
#include "browse/SessionTexts.h"
#include "capture/LoggingController.h"
#include "core/CredentialCipher.h"
#include "instrument/ComPortMapping.h"
#include "settings/SettingsFile.h"
#include "store/SessionRow.h"
#include "store/dbSQLite.h"
#include "text/MessageCatalogue.h"
#include "ui/charts/LiveChart.h"
#include "ui/dialogs/FormDBSelect.h"
#include "ui/dialogs/instrument/FormInstrumentSelect.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/StatusBarPanels.h"
#include "ui/pages/LoggingPage.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/Mnemonics.h"
#include "ui/widgets/InformationGrid.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace DialogSeam;

namespace {

constexpr int kWait = 15000;

// Threads of this process that run a logging worker.
int workerThreads()
{
    int count = 0;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "logging worker")
            ++count;
    }
    return count;
}

QString text(int entry)
{
    return Catalogue::Text(entry, 0);
}

void press(QTreeWidget &tree, QTreeWidgetItem *node)
{
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
}

void click(QDialog &dialog, const char *button)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

void type(QDialog &dialog, const char *edit, const QString &value)
{
    auto *line = dialog.findChild<QLineEdit *>(QLatin1String(edit));
    line->clear();
    QTest::keyClicks(line, value);
}

// What the operator types and chooses; every modal dialog and message is answered
// as they would, and the messages are kept.
struct Operator
{
    QString sDatabase;
    quint16 iNetworkPort = 0; // 0: the simulator's COM port is chosen
    QStringList sessionTexts{QString::fromUtf8(u8"Aftenavis \u00D8~1? \u00C6\u00C5 @\\^`|"), QStringLiteral("EN-0412"),
                             QString::fromUtf8(u8"S\u00F8ren"), QStringLiteral("HD 5.1"),
                             QStringLiteral("Live from studio 2")};
    QStringList messages;
    QStringList dialogs;
    // Runs while the session dialog is open, before its texts are typed.
    std::function<void()> whileSessionDialogOpen;

    ScopedAnswerers answerers{
        [this](const TMessageRequest &request) {
            messages << request.sText;
            // Yes to using the new database and to stopping when closing.
            return request.buttons & mbYes ? int(mbYes) : int(mbOK);
        },
        [this](QDialog &dialog) {
            dialogs << dialog.objectName();
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog))
                return int(QDialog::Rejected);
            answer(dialog);
            return dialog.result();
        },
        [this](const TFileRequest &) { return sDatabase; },
    };

    void answer(QDialog &dialog)
    {
        const QString name = dialog.objectName();
        if (name == QLatin1String("frmDBSelect")) {
            static_cast<TfrmDBSelect &>(dialog).popNewLocalDBClick();
        } else if (name == QLatin1String("frmInstrumentSelect")) {
            chooseInstrument(static_cast<TfrmInstrumentSelect &>(dialog));
        } else if (name == QLatin1String("frmAddNetworkInstrument")) {
            type(dialog, "editHostName", QStringLiteral("127.0.0.1"));
            type(dialog, "editPort", QString::number(iNetworkPort));
            type(dialog, "editUserName", QStringLiteral("operator"));
            type(dialog, "editPassword", QStringLiteral("secret"));
            click(dialog, "btnOK");
        } else if (name == QLatin1String("frmSessionInfo")) {
            if (whileSessionDialogOpen)
                whileSessionDialogOpen();
            const char *edits[] = {"editShowTitle", "editShowNumber", "editOperatorName", "editFormat", "editNotes"};
            for (int i = 0; i < 5; ++i)
                type(dialog, edits[i], sessionTexts.at(i));
            click(dialog, "btnOK");
        } else {
            dialog.reject();
        }
    }

    void chooseInstrument(TfrmInstrumentSelect &dialog)
    {
        auto &tree = *dialog.findChild<QTreeWidget *>(QStringLiteral("treeInstrument"));
        QString node = QStringLiteral("COM%1").arg(kSimulatorPort);
        if (iNetworkPort != 0) {
            // Added through the popup menu of the network branch.
            QTreeWidgetItem *branch = tree.topLevelItem(1);
            emit tree.customContextMenuRequested(tree.visualItemRect(branch).center());
            auto *add = dialog.findChild<QAction *>(QStringLiteral("popAddNetwork"));
            QVERIFY(add->isEnabled());
            dialog.findChild<QMenu *>(QStringLiteral("popInstrument"))->hide();
            add->trigger();
            node = text(11) + QStringLiteral(" (127.0.0.1)");
        }
        QTreeWidgetItem *item = TfrmInstrumentSelect::GetNodeByText(tree, node, true);
        QVERIFY2(item, qPrintable(node));
        press(tree, item);
        click(dialog, "btnOK");
        // A COM port is checked first; the dialog closes on the outcome.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kWait);
    }
};

int loggingStatus(TfrmMain &window)
{
    return window.settings().rActiveNetworkCFG.iLoggingStatus;
}

// Descriptors of this process open on the device.
int openedOn(const QString &device)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        count += QFileInfo(fds.filePath(fd)).symLinkTarget() == device;
    return count;
}

// The line the simulator logs for a command it received, as --verbose writes it.
QByteArray received(const char *command)
{
    return "<< " + QByteArray(command).toHex(' ') + " 0d";
}

} // namespace

class tst_MainWindowE2E : public QObject
{
    Q_OBJECT

private slots:
    void operatorLogsASession_data();
    void operatorLogsASession();
    void theWorkerEndsWithTheWindow_data();
    void theWorkerEndsWithTheWindow();
    void aStalledConnectionIsLeft_data();
    void aStalledConnectionIsLeft();
    void connectionEndsBeforeTheSession_data();
    void connectionEndsBeforeTheSession();

private:
    // The settings are written at every close after the random credential pause,
    // which changes nothing here.
    const ScopedCredentialPause m_noCredentialPause{
        [](std::chrono::milliseconds) { return std::chrono::milliseconds::zero(); }};
};

namespace {
const QString kUnitName = QString::fromUtf8(u8"Studie \u00D8~1? \u00C6\u00C5 @\\^`|");
} // namespace

// clang-format off
void tst_MainWindowE2E::operatorLogsASession_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QStringList>("arguments");
    // What the session row stores: type name, type number, serial, package, firmware, FPGA.
    QTest::addColumn<QString>("instrument");
    // A network instrument has no pause; the memory-mapped serial model does. Its unit
    // name comes in Latin-1, with letters and signs that must all arrive.
    QTest::newRow("network") << true
                             << QStringList{"--network", "--speed", "20", "--user", "operator", "--password",
                                            "secret", "--serial", "4321", "--unit-name", kUnitName}
                             << kUnitName + "|0|4321|0|0.0|0|";
    QTest::newRow("serial, pause and resume")
        << false << QStringList{"--hwid", "0xDC", "--firmware", "1.40", "--package", "15", "--speed", "20"}
        << "Mira Vexo Arlo|23|1234|15|1.40|9|";
}
// clang-format on

void tst_MainWindowE2E::operatorLogsASession()
{
    QFETCH(bool, network);
    QFETCH(QStringList, arguments);
    QFETCH(QString, instrument);
    SimulatorProcess simulator(arguments);
    QVERIFY(simulator.isRunning());
    QTemporaryDir dir;
    Operator user;
    user.sDatabase = dir.filePath(QStringLiteral("studio sessions"));
    user.iNetworkPort = network ? simulator.networkPort() : 0;
    const QString sDatabaseFile = user.sDatabase + QStringLiteral(".DB3");
    const QString sSettingsFolder = dir.filePath(QStringLiteral("settings"));

    QString sFirstShown;
    {
        auto window = std::make_unique<TfrmMain>(sSettingsFolder);
        TLoggingPage &page = window->loggingPage();
        QSignalSpy started(window.get(), &TfrmMain::startUpCompleted);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // No database yet: the window offers the dialog and a new one is made there.
        QVERIFY(started.count() == 1 || started.wait(kWait));
        QCOMPARE(user.dialogs, QStringList{QStringLiteral("frmDBSelect")});
        QVERIFY(window->currentStore().store().Connected());
        QCOMPARE(window->currentStore().location().sFile, sDatabaseFile);
        QVERIFY(page.btnConnect->isEnabled());

        // Connect without an instrument: the instrument dialog comes first.
        QTest::mouseClick(page.btnConnect, Qt::LeftButton);
        QVERIFY(user.messages.contains(text(111)));
        QVERIFY(user.dialogs.contains(QStringLiteral("frmInstrumentSelect")));
        QCOMPARE(window->settings().rActiveNetworkCFG.bComPort, !network);
        QTRY_COMPARE_WITH_TIMEOUT(loggingStatus(*window), int(lsReady), kWait);
        QVERIFY(page.btnStartLog->isEnabled());
        QCOMPARE(Mnemonics::plain(page.btnConnect->text()), text(97));
        if (network) {
            // The login banner names the instrument.
            QCOMPARE(window->settings().rActiveNetworkCFG.sInstrumentName, kUnitName);
            QCOMPARE(page.sgInstrumentInfo->cell(1, 1), kUnitName);
            QCOMPARE(window->settings().rActiveNetworkCFG.iSerialNo, 4321);
        }

        // Start, with the session information typed in its dialog.
        QSignalSpy stored(&window->controller(), &TLoggingController::sampleStored);
        QTest::mouseClick(page.btnStartLog, Qt::LeftButton);
        QVERIFY(user.dialogs.contains(QStringLiteral("frmSessionInfo")));
        QTRY_VERIFY_WITH_TIMEOUT(stored.count() >= 5, kWait);
        QVERIFY(page.btnStopLog->isEnabled());
        QCOMPARE(page.sgSessionInfo->cell(1, 1), user.sessionTexts.at(0));
        QTRY_VERIFY(page.ChartLogging->sampleCount() >= 5);
        QVERIFY(page.lblTimeCode->isVisible());
        sFirstShown = page.ChartLogging->timeCodes().first();
        QCOMPARE(page.sgLoudnessData->cell(1, 1).size(), 11);
        QVERIFY(!page.sgLoudnessCFG->cell(1, 1).isEmpty());

        const bool bPause = TLoggingController::IsPauseAvailable(window->controller().rInstrumentInfo());
        QCOMPARE(bPause, !network);
        if (!bPause) {
            // Nothing to pause: the button is out of reach while logging.
            QVERIFY(!page.btnStartLog->isEnabled());
        } else {
            QCOMPARE(Mnemonics::plain(page.btnStartLog->text()), text(100));
            QTest::mouseClick(page.btnStartLog, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(loggingStatus(*window), int(lsPaused), kWait);
            QCOMPARE(Mnemonics::plain(page.btnStartLog->text()), text(99));
            QVERIFY(page.tmrBlink->isActive());
            // Shown while paused, not stored.
            QSignalSpy shown(&window->controller(), &TLoggingController::timeCodeTextChanged);
            QVERIFY(window->controller().waitUntilWritten(std::chrono::seconds(10)));
            QCoreApplication::processEvents();
            const qsizetype atPause = stored.count();
            QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 3, kWait);
            QVERIFY(window->controller().waitUntilWritten(std::chrono::seconds(10)));
            QCoreApplication::processEvents();
            QCOMPARE(stored.count(), atPause);
            QTest::mouseClick(page.btnStartLog, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(loggingStatus(*window), int(lsLogging), kWait);
            QCOMPARE(Mnemonics::plain(page.btnStartLog->text()), text(100));
            QTRY_VERIFY_WITH_TIMEOUT(stored.count() >= atPause + 5, kWait);
        }

        QTest::mouseClick(page.btnStopLog, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(loggingStatus(*window), int(lsReady), kWait);
        QVERIFY(!window->controller().bLoggingInProgress());
        QCOMPARE(Mnemonics::plain(page.btnStartLog->text()), text(98));

        QTest::mouseClick(page.btnConnect, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(loggingStatus(*window), int(lsDisconnected), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(workerThreads(), 0, kWait);
        QVERIFY(!page.btnStartLog->isEnabled());
        QCOMPARE(Mnemonics::plain(page.btnConnect->text()), text(96));

        window->showNormal();
        // A place that fits the test's screen is kept as it is.
        window->setGeometry(10, 40, 780, 540);
        QTest::qWait(50);
        window->PageCtrl().setCurrentIndex(1);
        QSignalSpy settingsWritten(window.get(), &TfrmMain::settingsWritten);
        QVERIFY(window->close());
        QVERIFY(settingsWritten.wait(kWait));
        QCOMPARE(settingsWritten.first().first().toBool(), true);
    }

    // The session as typed, with its first and last stored timecode.
    TdbSQLite database;
    QVERIFY(database.OpenSQLiteDB(sDatabaseFile));
    TdbResultSet sessions;
    QVERIFY(database.RetreiveSessionList(sessions));
    QCOMPARE(sessions.rowCount(), 1);
    sessions.first();
    const QStringList stored{sessions.text(QStringLiteral("sTitle")), sessions.text(QStringLiteral("sNo")),
                             sessions.text(QStringLiteral("sOperator")), sessions.text(QStringLiteral("sFormat")),
                             sessions.text(QStringLiteral("sNotes"))};
    QCOMPARE(stored, user.sessionTexts);
    QCOMPARE(sessions.text(QStringLiteral("sInstrument")), instrument);
    // The texts the browser's grids and the reports show of it.
    const TSessionTexts texts = SessionTexts::Build(SessionRow::Read(sessions), nullptr, TDataOptions{}, 0);
    QCOMPARE(texts.configuration.at(1).sValue, instrument);
    TdbResultSet samples;
    QVERIFY(database.RetreiveSessionData(sessions.text(QStringLiteral("sReportId")), {}, samples));
    QStringList timecodes;
    for (samples.first(); !samples.atEnd(); samples.next())
        timecodes << samples.text(QStringLiteral("sTimeCode"));
    QVERIFY(timecodes.size() >= (network ? 5 : 10));
    QCOMPARE(timecodes.first(), sFirstShown);
    QCOMPARE(sessions.text(QStringLiteral("sTimeCodeStart")), timecodes.first());
    QCOMPARE(sessions.text(QStringLiteral("sTimeCodeEnd")), timecodes.last());
    database.close();

    // The settings file holds the instrument, the database and the window.
    const QString sINI = QDir(sSettingsFolder).filePath(QStringLiteral("VexoLogging.INI"));
    {
        QSettings ini(sINI, QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Configuration/LastDB")).toString(), sDatabaseFile);
        QCOMPARE(ini.value(QStringLiteral("CurrentNetwork/SerialPort")).toInt(), network ? 0 : 1);
        QCOMPARE(ini.value(QStringLiteral("CurrentNetwork/Port")).toInt(),
                 network ? int(simulator.networkPort()) : kSimulatorPort);
        QCOMPARE(ini.value(QStringLiteral("CurrentNetwork/HostName")).toString(),
                 network ? QStringLiteral("127.0.0.1") : QString());
        QCOMPARE(ini.value(QStringLiteral("Window/Width")).toInt(), 780);
        QCOMPARE(ini.value(QStringLiteral("Window/Height")).toInt(), 540);
        QCOMPARE(ini.value(QStringLiteral("Window/ActivePage")).toInt(), 1);
    }

    // The next start restores them, without asking for anything.
    user.messages.clear();
    user.dialogs.clear();
    TfrmMain again(sSettingsFolder);
    QSignalSpy started(&again, &TfrmMain::startUpCompleted);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(started.count() == 1 || started.wait(kWait));
    QCOMPARE(user.dialogs, QStringList{});
    QCOMPARE(again.currentStore().location().sFile, sDatabaseFile);
    QVERIFY(again.currentStore().store().Connected());
    QCOMPARE(again.geometry(), QRect(10, 40, 780, 540));
    QCOMPARE(again.PageCtrl().currentIndex(), 1);
    const TInstrumentInfo &active = again.settings().rActiveNetworkCFG;
    QCOMPARE(active.bComPort, !network);
    QCOMPARE(active.iPort, network ? int(simulator.networkPort()) : kSimulatorPort);
    if (network) {
        QCOMPARE(active.sUserName, QStringLiteral("operator"));
        QCOMPARE(active.sPassword, QStringLiteral("secret"));
        QCOMPARE(again.settings().aNetworkInstruments.size(), 1);
        QCOMPARE(again.statusPanels().text(3), QStringLiteral("127.0.0.1"));
    }
    QVERIFY(again.loggingPage().btnConnect->isEnabled());
    QVERIFY(again.close());
}

// clang-format off
void tst_MainWindowE2E::theWorkerEndsWithTheWindow_data()
{
    QTest::addColumn<bool>("logging");
    QTest::addColumn<bool>("closeFirst");
    QTest::newRow("connected, window destroyed") << false << false;
    QTest::newRow("logging, window destroyed") << true << false;
    QTest::newRow("logging, window closed") << true << true;
}
// clang-format on

// However the program ends (the window closed while logging, or destroyed as the
// process exits), the worker's thread is stopped and joined with the window, and the
// session that was being logged is closed in the database.
void tst_MainWindowE2E::theWorkerEndsWithTheWindow()
{
    QFETCH(bool, logging);
    QFETCH(bool, closeFirst);
    SimulatorProcess simulator({"--network", "--speed", "20", "--user", "operator", "--password", "secret"});
    QVERIFY(simulator.isRunning());
    QTemporaryDir dir;
    const QString sDatabaseFile = dir.filePath(QStringLiteral("sessions.DB3"));
    {
        TdbSQLite database;
        QCOMPARE(database.CreateSQLiteDB(sDatabaseFile), TCreateDBResult::Created);
        // Written as the program writes it: the credentials unquoted.
        CredentialCipher cipher(QDateTime::currentDateTime());
        QFile ini(dir.filePath(QStringLiteral("VexoLogging.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Configuration]\nLastDB=%1\nAskSessionInfo=0\n"
                                 "[CurrentNetwork]\nHostName=127.0.0.1\nPort=%2\nUserName=%3\nPassword=%4\nValid=1\n")
                      .arg(sDatabaseFile)
                      .arg(simulator.networkPort())
                      .arg(cipher.EncryptCredential(QStringLiteral("operator")),
                           cipher.EncryptCredential(QStringLiteral("secret")))
                      .toUtf8());
    }
    Operator user;
    auto window = std::make_unique<TfrmMain>(dir.path());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->loggingPage().btnConnect, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(loggingStatus(*window), int(lsReady), kWait);
    QCOMPARE(workerThreads(), 1);
    if (logging) {
        QSignalSpy stored(&window->controller(), &TLoggingController::sampleStored);
        QTest::mouseClick(window->loggingPage().btnStartLog, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(stored.count() >= 3, kWait);
    }

    QElapsedTimer clock;
    clock.start();
    if (closeFirst) {
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kWait);
        // Closing asked first, then waited for the end of the session only.
        QCOMPARE(user.messages.last(), text(112));
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    }
    window.reset();
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(workerThreads(), 0);

    if (closeFirst) {
        TdbSQLite database;
        QVERIFY(database.OpenSQLiteDB(sDatabaseFile));
        TdbResultSet sessions;
        QVERIFY(database.RetreiveSessionList(sessions));
        QCOMPARE(sessions.rowCount(), 1);
        QVERIFY(!sessions.text(QStringLiteral("sTimeCodeEnd")).isEmpty());
    }
}

// clang-format off
void tst_MainWindowE2E::aStalledConnectionIsLeft_data()
{
    QTest::addColumn<bool>("exit");
    QTest::newRow("Disconnect while connecting") << false;
    QTest::newRow("File > Exit while connecting") << true;
}
// clang-format on

// An instrument that answers the memory read short leaves the read waiting about 100 s
// for the rest. Disconnect, or closing the program, ends it within the close wait: the
// worker gone, the instrument told to leave command mode, the port closed, and no
// message about an instrument the operator has left.
void tst_MainWindowE2E::aStalledConnectionIsLeft()
{
    QFETCH(bool, exit);
    SimulatorProcess simulator({"--fault", "short-read", "--verbose"});
    QVERIFY(simulator.isRunning());
    QTemporaryDir dir;
    const QString sDatabaseFile = dir.filePath(QStringLiteral("sessions.DB3"));
    {
        TdbSQLite database;
        QCOMPARE(database.CreateSQLiteDB(sDatabaseFile), TCreateDBResult::Created);
        QSettings ini(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), sDatabaseFile);
        ini.setValue(QStringLiteral("CurrentNetwork/SerialPort"), 1);
        ini.setValue(QStringLiteral("CurrentNetwork/Port"), kSimulatorPort);
        ini.setValue(QStringLiteral("CurrentNetwork/Valid"), 1);
    }
    Operator user;
    auto window = std::make_unique<TfrmMain>(dir.path());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    TLoggingPage &page = window->loggingPage();
    QTest::mouseClick(page.btnConnect, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(simulator.traffic().contains(received("@ATSPI1Read")), kWait);
    QTRY_COMPARE(loggingStatus(*window), int(lsConnecting));
    QCOMPARE(openedOn(simulator.device()), 1);

    // The product's close wait.
    constexpr qint64 kCloseWaitMs = 5010;
    QElapsedTimer clock;
    clock.start();
    if (exit) {
        window->menu().mnuExit->trigger();
        QVERIFY(!window->isVisible());
        window.reset();
    } else {
        QCOMPARE(Mnemonics::plain(page.btnConnect->text()), text(97));
        QTest::mouseClick(page.btnConnect, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(loggingStatus(*window), int(lsDisconnected), kCloseWaitMs);
        QCOMPARE(Mnemonics::plain(page.btnConnect->text()), text(96));
    }
    QTRY_COMPARE_WITH_TIMEOUT(workerThreads(), 0, kCloseWaitMs);
    QVERIFY2(clock.elapsed() < kCloseWaitMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(openedOn(simulator.device()), 0);
    QTRY_VERIFY(simulator.traffic().contains(received("@AT---")));
    QCOMPARE(user.messages, QStringList{});
}

// clang-format off
void tst_MainWindowE2E::connectionEndsBeforeTheSession_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The message that says why.
    QTest::addColumn<QString>("message");
    QTest::newRow("network link lost while the session dialog is open")
        << QStringList{"--network", "--user", "operator", "--password", "secret"}
        << Catalogue::Format(Catalogue::CouldNotConnectToHost, 0, {QStringLiteral("127.0.0.1")});
    QTest::newRow("log stop never acknowledged, Start pressed at once")
        << QStringList{"--hwid", "0xDC", "--fault", "no-logstop-ack"}
        << Catalogue::Format(Catalogue::NotLoggingCapable, 0, {QString::number(kSimulatorPort)});
}
// clang-format on

// The connection ends while the operator fills in the session dialog: the network link
// drops, or a serial instrument that cannot log fails the end of the connect (Start is
// offered once it is identified). After OK the window shows what is real: not
// connected, nothing to stop, a button that connects, and the reason told.
void tst_MainWindowE2E::connectionEndsBeforeTheSession()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const bool network = arguments.contains(QStringLiteral("--network"));
    SimulatorProcess simulator(arguments);
    QVERIFY(simulator.isRunning());
    QTemporaryDir dir;
    const QString sDatabaseFile = dir.filePath(QStringLiteral("sessions.DB3"));
    {
        TdbSQLite database;
        QCOMPARE(database.CreateSQLiteDB(sDatabaseFile), TCreateDBResult::Created);
        QFile ini(dir.filePath(QStringLiteral("VexoLogging.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        CredentialCipher cipher(QDateTime::currentDateTime());
        const QString instrument = network ? QStringLiteral("HostName=127.0.0.1\nPort=%1\nUserName=%2\nPassword=%3\n")
                                                 .arg(simulator.networkPort())
                                                 .arg(cipher.EncryptCredential(QStringLiteral("operator")),
                                                      cipher.EncryptCredential(QStringLiteral("secret")))
                                           : QStringLiteral("SerialPort=1\nPort=%1\n").arg(kSimulatorPort);
        ini.write(QStringLiteral("[Configuration]\nLastDB=%1\nAskSessionInfo=1\n[CurrentNetwork]\n%2Valid=1\n")
                      .arg(sDatabaseFile, instrument)
                      .toUtf8());
    }
    Operator user;
    auto window = std::make_unique<TfrmMain>(dir.path());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    TLoggingPage &page = window->loggingPage();
    QTest::mouseClick(page.btnConnect, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page.btnStartLog->isEnabled(), kWait);
    if (network)
        QTRY_COMPARE_WITH_TIMEOUT(loggingStatus(*window), int(lsReady), kWait);

    user.whileSessionDialogOpen = [&] {
        if (network)
            simulator.kill();
        // The worker object can be gone a moment before its end report is handled:
        // the window learns of the end from the report.
        QTRY_VERIFY_WITH_TIMEOUT(!window->controller().hasWorker() && loggingStatus(*window) == int(lsDisconnected),
                                 kWait);
    };
    QTest::mouseClick(page.btnStartLog, Qt::LeftButton);
    QVERIFY(user.dialogs.contains(QStringLiteral("frmSessionInfo")));

    QCOMPARE(loggingStatus(*window), int(lsDisconnected));
    QVERIFY(!page.btnStopLog->isEnabled());
    QVERIFY(!page.btnStartLog->isEnabled());
    QCOMPARE(Mnemonics::plain(page.btnConnect->text()), text(96));
    QCOMPARE(user.messages, QStringList{message});
    // The worker's last reports change none of it.
    QTRY_COMPARE_WITH_TIMEOUT(workerThreads(), 0, kWait);
    QTRY_VERIFY(!page.imgStat->isVisible());
    QCOMPARE(loggingStatus(*window), int(lsDisconnected));
    QVERIFY(!page.btnStopLog->isEnabled());
    QCOMPARE(Mnemonics::plain(page.btnConnect->text()), text(96));
    QVERIFY(window->controller().waitUntilWritten(std::chrono::seconds(10)));
    window.reset();

    TdbSQLite database;
    QVERIFY(database.OpenSQLiteDB(sDatabaseFile));
    TdbResultSet sessions;
    QVERIFY(!database.RetreiveSessionList(sessions));
    QVERIFY(sessions.isEmpty());
}

QTEST_MAIN(tst_MainWindowE2E)
#include "tst_mainwindow_e2e.moc"

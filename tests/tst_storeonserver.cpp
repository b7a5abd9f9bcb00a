// The window on a PostgreSQL server of the test's own: the session browser gives the
// file's results on the server, the database dialog's server becomes the store in use
// without holding the window (a wrong password leaves the store as it was), a server
// remembered from the last start that is down leaves the window usable and is used once
// it answers, and a session logged from the simulator arrives on the server whole.
// The window's list follows what other loggers store there, and a window whose server
// is down logs into its spool, lists the sessions waiting there, and forwards every
// sample once it answers.

#include "EventLoopWatch.h"
#include "HungServer.h"
#include "LoggingRig.h"
#include "PostgresCluster.h"

#include "access/CurrentStore.h"
#include "browse/SessionListModel.h"
#include "capture/StorageTexts.h"
#include "postgres/PostgresSessionStore.h"
#include "settings/ColorText.h"
#include "station/ServerReachability.h"
#include "station/SessionListWatcher.h"
#include "station/SessionSpool.h"
#include "station/SpoolForwarder.h"
#include "store/LoadedSession.h"
#include "store/dbSQLite.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/FormDBSelect.h"
#include "ui/dialogs/FormSessionInfo.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/mainwindow/ServerStatusPanel.h"
#include "ui/mainwindow/StatusBarPanels.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"
#include "ui/pages/SessionListDelegate.h"
#include "ui/platform/DialogSeam.h"
#include "ui/widgets/InformationGrid.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace DialogSeam;
using namespace std::chrono_literals;

namespace {

const QString kMorning = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
const QString kEvening = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002");
const QString kQuiet = QStringLiteral("CCCCCCCC-0000-4000-8000-000000000003");

TSessionInfo session(const QString &sReportID, const QString &sTitle, const QString &sNumber)
{
    TSessionInfo info;
    info.sReportID = sReportID;
    info.sReportVersion = QStringLiteral("1");
    info.sShowTitle = sTitle;
    info.sShowNumber = sNumber;
    info.sOperatorName = QStringLiteral("Ærø Østergård");
    info.sTimeCodeStart = QStringLiteral("10:00:00:00");
    info.sTimeCodeEnd = QStringLiteral("10:01:00:00");
    return info;
}

// Three sessions through the store's own operations, so that file and server hold the
// same rows: sixty samples with one peak, one sample, and none.
bool fill(SessionStore &store)
{
    bool bDone = store.InsertSession(session(kMorning, QStringLiteral("Morning show"), QStringLiteral("M1")))
                 && store.InsertSession(session(kEvening, QStringLiteral("Evening news"), QStringLiteral("E2")))
                 && store.InsertSession(session(kQuiet, QStringLiteral("Nothing logged"), QString()));
    for (int i = 0; bDone && i < 60; ++i) {
        const QString timeCode = QStringLiteral("10:00:%1:00").arg(i, 2, 10, QLatin1Char('0'));
        bDone = store.InsertSessionData(kMorning, QStringLiteral("1"), timeCode, 0, 0, -18.0 - i % 7, -30.0,
                                        i == 40 ? -1.0 : -20.0 - i * 0.1, -24.0 + i * 0.01, 1, i == 40 ? 2 : 0);
    }
    return bDone
           && store.InsertSessionData(kEvening, QStringLiteral("1"), QStringLiteral("20:00:00:00"), 0, 0, -22.0, -33.0,
                                      -3.0, -23.0, 1, 0);
}

// The session browser on the current store with its page, wired as the window wires it;
// every message answered yes and kept.
struct BrowserRig
{
    explicit BrowserRig(CurrentStore &current)
        : answerers(
            [this](const TMessageRequest &request) {
                messages << request.sText;
                return request.buttons & mbYes ? mbYes : mbOK;
            },
            [this](QDialog &dialog) {
                if (onDialog)
                    return onDialog(dialog);
                dialog.reject();
                return int(QDialog::Rejected);
            })
    {
        (new QVBoxLayout(&window))->addWidget(page);
        browser = new TSessionBrowser(window, *page, settings, current, loaded, *waitIndicator, *sessionInfo,
                                      [] { return QString(); });
        QObject::connect(browser, &TSessionBrowser::guiStateRequested, page, &TDatabasePage::applyState);
        page->retranslate(settings.iLNG, settings.DataOptions, settings.rTableIntColorOptions);
        page->applyState(gsDatabaseOpen);
    }

    QStringList titles() const
    {
        QStringList result;
        for (int row = 0; row < page->sessionList->rowCount(); ++row)
            result << page->sessionList->cellText(row, TSessionListModel::TitleColumn) + u'/'
                          + page->sessionList->cellText(row, TSessionListModel::NumberColumn);
        return result;
    }
    void select(const QString &sReportID)
    {
        page->sgSessions->setCurrentIndex(page->sessionList->index(page->sessionList->rowOf(sReportID), 0));
        settle();
    }
    // The browser's statements run off this thread: their results are waited for.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!browser->isBusy(), 15000); }

    QStringList messages;
    std::function<int(QDialog &)> onDialog;
    ScopedAnswerers answerers;
    TSettings settings;
    TLoadedSession loaded;
    QWidget window;
    TDatabasePage *page = new TDatabasePage(&window);
    TfrmWaitIndicator *waitIndicator = new TfrmWaitIndicator(&window);
    TfrmSessionInfo *sessionInfo = new TfrmSessionInfo(settings, &window);
    TSessionBrowser *browser = nullptr;
};

// What an operator sees browsing the store: the list, a filter, a session loaded with
// its statistics, an edit and a delete.
QStringList browse(CurrentStore &current)
{
    BrowserRig rig(current);
    QStringList seen;
    rig.browser->DatabaseChanged();
    rig.settle();
    seen << QStringLiteral("all: ") + rig.titles().join(u',');
    rig.browser->RefreshSessions({QStringLiteral("sTitle LIKE ?"), {QStringLiteral("%NEWS%")}});
    rig.settle();
    seen << QStringLiteral("filtered: ") + rig.titles().join(u',');
    rig.browser->RefreshSessions({});
    rig.settle();

    rig.select(kMorning);
    seen << QStringLiteral("loaded: %1").arg(rig.browser->LoadDataToGrid({}));
    seen << QStringLiteral("samples: %1").arg(rig.loaded.samples.size());
    for (int row = 1; row < rig.page->sgDBLoudnessMax->rowCount(); ++row)
        seen << rig.page->sgDBLoudnessMax->cell(0, row) + u'=' + rig.page->sgDBLoudnessMax->cell(1, row) + u'@'
                    + rig.page->sgDBLoudnessMax->cell(2, row);
    rig.select(kQuiet);
    seen << QStringLiteral("empty session loaded: %1").arg(rig.browser->LoadDataToGrid({}));

    rig.select(kEvening);
    rig.onDialog = [](QDialog &dialog) {
        dialog.show();
        dialog.findChild<QLineEdit *>(QStringLiteral("editShowTitle"))->setText(QStringLiteral("Evening news, late"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    };
    rig.browser->popSessionInfoEditClick();
    rig.settle();
    seen << QStringLiteral("edited: ") + rig.titles().join(u',');
    rig.select(kQuiet);
    rig.browser->popSessionDeleteClick();
    rig.settle();
    seen << QStringLiteral("deleted: ") + rig.titles().join(u',');
    seen << QStringLiteral("messages: ") + rig.messages.join(u'|');
    return seen;
}

// Settings that remember the server as the store in use.
bool rememberServer(const TDatabaseServer &server, const QString &sFolder)
{
    TSettings saved;
    saved.sDatabaseServer = server.url();
    saved.sDatabaseServerPassword = server.sPassword;
    saved.bDatabaseServerInUse = true;
    return saved.WriteIni(QDir(sFolder).filePath(QStringLiteral("VexoLogging.INI")), 1, 1);
}

// Every message answered with OK and kept, every dialog rejected.
struct Answers
{
    QStringList messages;
    ScopedAnswerers answerers{[this](const TMessageRequest &request) {
                                  messages << request.sText;
                                  return int(mbOK);
                              },
                              [](QDialog &dialog) {
                                  dialog.reject();
                                  return int(QDialog::Rejected);
                              }};
};

QStringList listedTitles(TfrmMain &window)
{
    const TSessionListModel &list = *window.databasePage().sessionList;
    QStringList titles;
    for (int row = 0; row < list.rowCount(); ++row)
        titles << list.cellText(row, TSessionListModel::TitleColumn);
    return titles;
}

QStringList serverTimecodes(PostgresSessionStore &store, const QString &sReportID)
{
    TdbResultSet rows;
    store.RetreiveSessionData(sReportID, {}, rows);
    QStringList timecodes;
    for (rows.first(); !rows.atEnd(); rows.next())
        timecodes << rows.text(QStringLiteral("sTimeCode"));
    return timecodes;
}

} // namespace

class tst_StoreOnServer : public QObject
{
    Q_OBJECT

    PostgresCluster m_cluster;
    QString m_sUser;
    QString m_sPassword;

    // The server's new empty database, as the connection dialog would set it up.
    TDatabaseServer server(const QString &sDatabase, const QString &sPassword = {})
    {
        m_cluster.createDatabase(sDatabase);
        TDatabaseServer s;
        s.sHost = QStringLiteral("127.0.0.1");
        s.iPort = m_cluster.port();
        s.sDatabase = sDatabase;
        s.sUser = m_sUser;
        s.sPassword = sPassword.isEmpty() ? m_sPassword : sPassword;
        s.sSslMode = QStringLiteral("disable");
        return s;
    }

private slots:
    void initTestCase();
    void cleanup();
    void browserGivesTheFilesResults();
    void choosingTheServer_data();
    void choosingTheServer();
    void rememberedServerThatIsDown();
    void loggingIntoTheServer();
    void listFollowsOtherLoggers();
    void windowLogsIntoTheServerItAwaits();
    void awaitedServerListsItsSpool();
    void rowsLeftInTheSpoolAreTold();
};

void tst_StoreOnServer::initTestCase()
{
    QVERIFY2(m_cluster.failure().isEmpty(), qPrintable(m_cluster.failure()));
    for (const QString &sPart : m_cluster.connInfo().split(u' ')) {
        if (sPart.startsWith(QStringLiteral("user=")))
            m_sUser = sPart.section(u'=', 1);
        else if (sPart.startsWith(QStringLiteral("password=")))
            m_sPassword = sPart.section(u'=', 1);
    }
    QVERIFY(!m_sUser.isEmpty() && !m_sPassword.isEmpty());
}

void tst_StoreOnServer::cleanup()
{
    // Connections a case left on the pool end before the next case drops its database.
    QThreadPool::globalInstance()->waitForDone();
}

void tst_StoreOnServer::browserGivesTheFilesResults()
{
    QTemporaryDir dir;
    const QString sFile = dir.filePath(QStringLiteral("sessions.DB3"));
    QCOMPARE(TdbSQLite().CreateSQLiteDB(sFile), TCreateDBResult::Created);
    CurrentStore onFile;
    QVERIFY(onFile.openFile(sFile));
    QVERIFY(fill(onFile.store()));

    CurrentStore onServer;
    QSignalSpy opened(&onServer, &CurrentStore::openedInBackground);
    onServer.openInBackground(StoreLocation::onServer(server(QStringLiteral("browsed"))));
    QVERIFY(opened.wait(15000));
    QVERIFY(fill(onServer.store()));

    const QStringList fromFile = browse(onFile);
    QCOMPARE(fromFile.value(1), QStringLiteral("filtered: Evening news/E2"));
    QCOMPARE(fromFile.value(3), QStringLiteral("samples: 60"));
    QCOMPARE(fromFile.last(),
             QStringLiteral("messages: ")
                 + Catalogue::Format(Catalogue::DeleteSessionQuestion, 0, {QStringLiteral("Nothing logged")}));
    QCOMPARE(browse(onServer), fromFile);
}

// clang-format off
void tst_StoreOnServer::choosingTheServer_data()
{
    QTest::addColumn<QString>("password"); // empty: the right one
    QTest::newRow("server answers") << QString();
    QTest::newRow("wrong password") << "not the password";
}
// clang-format on

// Chosen in the database dialog, the server is connected to while the window goes on;
// it becomes the store in use and is remembered, or the operator is told why not and
// the file stays.
void tst_StoreOnServer::choosingTheServer()
{
    QFETCH(QString, password);
    const TDatabaseServer chosen = server(QStringLiteral("chosen"), password);
    if (password.isEmpty()) {
        CurrentStore seeded;
        QSignalSpy opened(&seeded, &CurrentStore::openedInBackground);
        seeded.openInBackground(StoreLocation::onServer(chosen));
        QVERIFY(opened.wait(15000));
        QVERIFY(fill(seeded.store()));
    }
    QTemporaryDir dir;
    const QString sFile = dir.filePath(QStringLiteral("desk.DB3"));
    QCOMPARE(TdbSQLite().CreateSQLiteDB(sFile), TCreateDBResult::Created);
    TSettings saved;
    saved.sDatabaseFileName = sFile;
    saved.slLocalDB = {sFile};
    saved.sDatabaseServer = chosen.url();
    saved.sDatabaseServerPassword = chosen.sPassword;
    QVERIFY(saved.WriteIni(dir.filePath(QStringLiteral("VexoLogging.INI")), 1, 1));

    QStringList messages;
    ScopedAnswerers answerers(
        [&messages](const TMessageRequest &request) {
            messages << request.sText;
            return int(mbOK);
        },
        [](QDialog &dialog) {
            auto &select = dynamic_cast<TfrmDBSelect &>(dialog);
            // Shown as the window shows it, so that it lists the server of the settings.
            select.show();
            auto *tree = select.findChild<QTreeWidget *>(QStringLiteral("treeDB"));
            if (QTreeWidgetItem *servers = tree->topLevelItem(1))
                select.treeDBDblClick(servers->child(0));
            return select.result();
        });
    TfrmMain window(dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.currentStore().location(), StoreLocation::file(sFile));

    EventLoopWatch watch;
    QTRY_VERIFY(watch.ticks() > 0);
    window.mnuDBSelectClick();
    // The dialog is back before the server could have answered.
    QCOMPARE(window.currentStore().location(), StoreLocation::file(sFile));
    QVERIFY(window.currentStore().isOpening());

    if (password.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(window.currentStore().location(), StoreLocation::onServer(chosen), 15000);
        QVERIFY(window.settings().bDatabaseServerInUse);
        QTRY_VERIFY_WITH_TIMEOUT(!window.sessionBrowser().isBusy(), 15000);
        QCOMPARE(window.databasePage().sessionList->rowCount(), 3);
        QCOMPARE(window.statusPanels().text(1), chosen.displayName());
        QCOMPARE(window.serverPanel().text(), QStringLiteral("Server reachable"));
        QVERIFY(window.serverPanel().isVisible());
        QVERIFY(messages.isEmpty());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!window.currentStore().isOpening(), 15000);
        QCOMPARE(window.currentStore().location(), StoreLocation::file(sFile));
        QVERIFY(window.currentStore().store().Connected());
        QVERIFY(!window.settings().bDatabaseServerInUse);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(chosen.displayName()) && messages[0].contains("password authentication failed"),
                 qPrintable(messages[0]));
        QVERIFY(!window.serverPanel().isVisible());
    }
    QVERIFY2(watch.longestGapMs() < 1000, qPrintable(QString::number(watch.longestGapMs())));
}

// A server remembered from the last start that does not answer: the window opens at
// once without a store and says so; once the server answers it is the store in use.
// Chosen again in the database dialog meanwhile, it fails with a message and stays the
// one awaited.
void tst_StoreOnServer::rememberedServerThatIsDown()
{
    const TDatabaseServer remembered = server(QStringLiteral("remembered"));
    QTemporaryDir dir;
    TSettings saved;
    saved.sDatabaseServer = remembered.url();
    saved.sDatabaseServerPassword = remembered.sPassword;
    saved.bDatabaseServerInUse = true;
    QVERIFY(saved.WriteIni(dir.filePath(QStringLiteral("VexoLogging.INI")), 1, 1));
    QVERIFY(m_cluster.pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")}));

    QStringList messages;
    ScopedAnswerers answerers(
        [&messages](const TMessageRequest &request) {
            messages << request.sText;
            return int(mbOK);
        },
        [](QDialog &dialog) {
            auto &select = dynamic_cast<TfrmDBSelect &>(dialog);
            select.show();
            auto *tree = select.findChild<QTreeWidget *>(QStringLiteral("treeDB"));
            select.treeDBDblClick(tree->topLevelItem(1)->child(0));
            return select.result();
        });
    TfrmMain window(dir.path());
    window.serverReachability().setInterval(100ms);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.settings().sDatabaseServerPassword, remembered.sPassword);
    QVERIFY(window.statusPanels().text(1).startsWith(m_sUser + QStringLiteral("@127.0.0.1:")));
    QTRY_COMPARE_WITH_TIMEOUT(window.serverPanel().text(), QStringLiteral("Server unreachable"), 15000);
    QVERIFY(!window.currentStore().location().isServer());
    QVERIFY(window.menuBar()->isEnabled() && window.centralWidget()->isEnabled());
    // Nothing to answer: the window does not put the server's absence to the operator.
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'|')));

    window.mnuDBSelectClick();
    QTRY_VERIFY_WITH_TIMEOUT(!window.currentStore().isOpening(), 15000);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(remembered.displayName()), qPrintable(messages[0]));
    messages.clear();

    QVERIFY(m_cluster.pgCtl({QStringLiteral("start")}));
    QTRY_COMPARE_WITH_TIMEOUT(window.serverPanel().text(), QStringLiteral("Server reachable"), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(window.currentStore().location(), StoreLocation::onServer(remembered), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!window.sessionBrowser().isBusy(), 15000);
    QCOMPARE(window.databasePage().sessionList->rowCount(), 0);
    QVERIFY(messages.isEmpty());
}

// A session logged through the controller from the simulator into the server: every
// sample arrives, in order, and the session's end is stored.
void tst_StoreOnServer::loggingIntoTheServer()
{
    const TDatabaseServer logged = server(QStringLiteral("logged"));
    SimulatorProcess sim(QStringList{"--network", "--speed", "20"});
    QVERIFY(sim.isRunning());
    LoggingRig::Rig rig;
    QSignalSpy opened(&rig.current, &CurrentStore::openedInBackground);
    rig.current.openInBackground(StoreLocation::onServer(logged));
    QVERIFY(opened.wait(15000));
    QVERIFY(rig.controller.bindMessageSocket());
    rig.useNetwork(sim.networkPort());
    rig.connectInstrument();
    QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (QList<int>{1, 3, 5}), 10000);

    QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
    rig.controller.startLogging();
    QTRY_VERIFY_WITH_TIMEOUT(stored.count() >= 40, 20000);
    rig.controller.stopLogging();
    QTRY_COMPARE_WITH_TIMEOUT(rig.reports.size(), 7, 10000);
    rig.controller.disconnectWorker();
    QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);

    TdbResultSet sessions = rig.sessions();
    QCOMPARE(sessions.rowCount(), 1);
    sessions.first();
    const QStringList timecodes = rig.sampleTimecodes(sessions.text(QStringLiteral("sReportId")));
    QVERIFY(timecodes.size() >= 40);
    QCOMPARE(LoggingRig::timecodeGaps(timecodes), QList<int>{});
    QCOMPARE(sessions.text(QStringLiteral("sTimeCodeStart")), timecodes.first());
    QCOMPARE(sessions.text(QStringLiteral("sTimeCodeEnd")), timecodes.last());
    QTRY_COMPARE(stored.count(), timecodes.size());
}

// Another logger's sessions appear in the window's list as they are stored, without
// being asked for: one being logged there in light green, and left unfinished. After
// the server was away, a session stored before the window listens again is listed too.
void tst_StoreOnServer::listFollowsOtherLoggers()
{
    const TDatabaseServer station = server(QStringLiteral("station"));
    PostgresSessionStore other;
    QVERIFY2(other.Open(station.connectionString()), qPrintable(other.lastError()));
    TSessionInfo live = session(kMorning, QStringLiteral("Studio 2 live"), QStringLiteral("S2"));
    live.sTimeCodeStart.clear();
    live.sTimeCodeEnd.clear();
    QVERIFY(other.InsertSession(live));
    QVERIFY(other.InsertSessionData(kMorning, QStringLiteral("1"), QStringLiteral("10:00:00:00"), 0, 0, -20.0, -30.0,
                                    -3.0, -23.0, 1, 0));

    QTemporaryDir dir;
    QVERIFY(rememberServer(station, dir.path()));
    Answers answers;
    TfrmMain window(dir.path());
    window.sessionListWatcher().setRetryWaits(100, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.PageCtrl().setCurrentWidget(&window.databasePage());
    QTRY_COMPARE_WITH_TIMEOUT(window.currentStore().location(), StoreLocation::onServer(station), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(window.sessionListWatcher().isListening(), 15000);
    QCOMPARE(listedTitles(window), QStringList{"Studio 2 live"});

    // Still being logged by the other logger: not finished from its samples, and tinted.
    TSessionListModel &list = *window.databasePage().sessionList;
    QCOMPARE(list.cellText(0, TSessionListModel::TimeCodeEndColumn), QString());
    QTableView &view = *window.databasePage().sgSessions;
    const QImage image = view.viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(view.visualRect(list.index(0, 0)).topLeft() + QPoint(4, 4)),
             ColorText::toQColor(SessionListCellLook(false, true).clFill));

    QVERIFY(other.InsertSession(session(kEvening, QStringLiteral("Evening news"), QStringLiteral("E2"))));
    QTRY_COMPARE_WITH_TIMEOUT(listedTitles(window), (QStringList{"Studio 2 live", "Evening news"}), 10000);

    QVERIFY(m_cluster.pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")}));
    QTRY_VERIFY_WITH_TIMEOUT(!window.sessionListWatcher().isListening(), 10000);
    QVERIFY(m_cluster.pgCtl({QStringLiteral("start")}));
    // Stored before the window can listen again, so its announcement is not heard. The
    // window's own connection to the server went with the restart too.
    QVERIFY2(other.Open(station.connectionString()), qPrintable(other.lastError()));
    QVERIFY2(other.InsertSession(session(kQuiet, QStringLiteral("Night news"), QStringLiteral("N3"))),
             qPrintable(other.lastError()));
    QVERIFY(!window.sessionListWatcher().isListening());
    QTRY_COMPARE_WITH_TIMEOUT(listedTitles(window), (QStringList{"Studio 2 live", "Evening news", "Night news"}),
                              15000);
    QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(u'|')));
}

// The server remembered from the last start is down: an instrument can be connected all
// the same, and the session logged goes to the server's spool, the status bar saying so.
// Once the server answers, every sample is there, once and in order, with the end.
void tst_StoreOnServer::windowLogsIntoTheServerItAwaits()
{
    const TDatabaseServer remembered = server(QStringLiteral("awaited"));
    QTemporaryDir dir;
    QVERIFY(rememberServer(remembered, dir.path()));
    QVERIFY(m_cluster.pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")}));
    SimulatorProcess sim(QStringList{"--network", "--speed", "20"});
    QVERIFY(sim.isRunning());

    Answers answers;
    TfrmMain window(dir.path());
    window.serverReachability().setInterval(100ms);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TSettings &settings = window.settings();
    settings.bAskForSessionInfo = false;
    settings.rActiveNetworkCFG.bComPort = false;
    settings.rActiveNetworkCFG.sHostName = QStringLiteral("127.0.0.1");
    settings.rActiveNetworkCFG.iPort = sim.networkPort();
    settings.rActiveNetworkCFG.sUserName = QStringLiteral("operator");
    settings.rActiveNetworkCFG.sPassword = QStringLiteral("secret");
    QTRY_COMPARE_WITH_TIMEOUT(window.serverPanel().text(), QStringLiteral("Server unreachable"), 15000);

    TLoggingPage &page = window.loggingPage();
    QVERIFY(page.btnConnect->isEnabled());
    window.btnConnectClick();
    QTRY_VERIFY_WITH_TIMEOUT(page.btnStartLog->isEnabled(), 15000);
    QStringList handedOver;
    connect(&window.controller(), &TLoggingController::liveValuesUpdated, this,
            [&handedOver](const TLoudnessData &data) {
                if (TLoggingController::StoresSampleAt(data.sTimeCode))
                    handedOver << data.sTimeCode;
            });
    window.btnStartLogClick();
    QTRY_COMPARE_WITH_TIMEOUT(window.serverPanel().text(), StorageTexts::ServerUnreachable(0), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(handedOver.size() >= 30, 20000);
    window.btnStopLogClick();
    QTRY_VERIFY_WITH_TIMEOUT(!window.controller().bLoggingInProgress(), 10000);
    // Nothing is logged locally any more, though the rows still wait for the server.
    QTRY_COMPARE(window.serverPanel().text(), QStringLiteral("Server unreachable"));
    const QString sReportID = window.controller().rSessionInfo().sReportID;
    const QString sEnd = window.controller().rSessionInfo().sTimeCodeEnd;
    QVERIFY(!sEnd.isEmpty());
    QVERIFY(!window.currentStore().location().isServer());
    // Listed meanwhile, with its end, as waiting in the spool; listed as the server's
    // once forwarded.
    const TSessionListModel &list = *window.databasePage().sessionList;
    const auto listed = [&list] {
        QStringList rows;
        for (int row = 0; row < list.rowCount(); ++row)
            rows << list.cellText(row, TSessionListModel::ReportIdColumn) + u' '
                        + list.cellText(row, TSessionListModel::TimeCodeEndColumn)
                        + (list.isWaiting(row) ? QStringLiteral(" waiting") : QString());
        return rows;
    };
    QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{sReportID + u' ' + sEnd + QStringLiteral(" waiting")}, 15000);

    QVERIFY(m_cluster.pgCtl({QStringLiteral("start")}));
    QTRY_COMPARE_WITH_TIMEOUT(window.currentStore().location(), StoreLocation::onServer(remembered), 15000);
    PostgresSessionStore check;
    QVERIFY2(check.Open(remembered.connectionString()), qPrintable(check.lastError()));
    // The session's end is forwarded after all its samples.
    const auto sessionEnd = [&check] {
        TdbResultSet sessions;
        check.RetreiveSessionList(sessions);
        sessions.first();
        return sessions.rowCount() == 1 ? sessions.text(QStringLiteral("sTimeCodeEnd")) : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(sessionEnd(), sEnd, 15000);
    QCOMPARE(serverTimecodes(check, sReportID), handedOver);
    QTRY_COMPARE_WITH_TIMEOUT(window.serverPanel().text(), QStringLiteral("Server reachable"), 15000);
    QTRY_COMPARE(window.databasePage().sessionList->rowCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{sReportID + u' ' + sEnd}, 15000);
    QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(u'|')));
}

// The server remembered from the last start is down, and its spool holds a session an
// earlier start logged: the window lists it as waiting. Once the server answers it is
// still waiting (nothing here writes to the server), and once the spool is forwarded it
// is listed once, as the server's own.
void tst_StoreOnServer::awaitedServerListsItsSpool()
{
    const TDatabaseServer remembered = server(QStringLiteral("spooled"));
    QTemporaryDir dir;
    QVERIFY(rememberServer(remembered, dir.path()));
    {
        SessionSpool spool;
        QString sError;
        QVERIFY2(spool.open(dir.path(), remembered.displayName(), sError), qPrintable(sError));
        SpooledWrite start;
        start.kind = SpooledWrite::Kind::InsertSession;
        start.dtHandedOver = 2461000.5;
        start.session = session(kMorning, QStringLiteral("Morning show"), QStringLiteral("M1"));
        start.session.sTimeCodeEnd.clear();
        SpooledWrite end = start;
        end.kind = SpooledWrite::Kind::EndSession;
        end.session.sTimeCodeEnd = QStringLiteral("10:01:00:00");
        QList<SpooledWrite> writes{start, end};
        QVERIFY2(spool.append(writes, sError), qPrintable(sError));
    }
    QVERIFY(m_cluster.pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")}));

    Answers answers;
    TfrmMain window(dir.path());
    window.serverReachability().setInterval(100ms);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const TSessionListModel &list = *window.databasePage().sessionList;
    const auto rows = [&list] {
        QStringList shown;
        for (int row = 0; row < list.rowCount(); ++row)
            shown << list.cellText(row, TSessionListModel::FullTitleColumn) + u' '
                         + list.cellText(row, TSessionListModel::TimeCodeEndColumn)
                         + (list.isWaiting(row) ? QStringLiteral(" waiting") : QString());
        return shown;
    };
    const QStringList waiting{QStringLiteral("Morning show 10:01:00:00 waiting")};
    QTRY_COMPARE_WITH_TIMEOUT(rows(), waiting, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(window.serverPanel().text(), QStringLiteral("Server unreachable"), 15000);
    QVERIFY(window.currentStore().location().isEmpty());
    QCOMPARE(rows(), waiting);

    QVERIFY(m_cluster.pgCtl({QStringLiteral("start")}));
    QTRY_COMPARE_WITH_TIMEOUT(window.currentStore().location(), StoreLocation::onServer(remembered), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(window.sessionListWatcher().isListening(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!window.sessionBrowser().isBusy(), 15000);
    QCOMPARE(rows(), waiting);

    SessionSpool spool;
    QString sError;
    QVERIFY2(spool.open(dir.path(), remembered.displayName(), sError), qPrintable(sError));
    SpoolForwarder::Callbacks callbacks;
    callbacks.forwarded = [](const SpooledWrite &) {};
    callbacks.serverAnswers = [](bool, const QString &) {};
    callbacks.refused = [](const SpooledWrite &, const QString &, const QString &) {};
    SpoolForwarder forwarder(spool, remembered, callbacks);
    QVERIFY(forwarder.waitUntilForwarded(15s));
    QTRY_COMPARE_WITH_TIMEOUT(rows(), QStringList{QStringLiteral("Morning show 10:01:00:00")}, 15000);
    QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(u'|')));
}

// The server's processes hang while a session is logged into it, and the window closes:
// the rows that never reached the server are logged and put to the operator, with how
// many they are, the spool that keeps them and that the next start forwards them.
void tst_StoreOnServer::rowsLeftInTheSpoolAreTold()
{
    const TDatabaseServer logged = server(QStringLiteral("hanging"));
    SimulatorProcess sim(QStringList{"--network", "--speed", "20"});
    QVERIFY(sim.isRunning());
    LoggingRig::Rig rig;
    QVERIFY(rig.dir.isValid());
    rig.controller.setSpoolFolder(rig.dir.path());
    rig.controller.setStatementLimit(300ms);
    QSignalSpy opened(&rig.current, &CurrentStore::openedInBackground);
    rig.current.openInBackground(StoreLocation::onServer(logged));
    QVERIFY(opened.wait(15000));
    QVERIFY(rig.controller.bindMessageSocket());
    rig.useNetwork(sim.networkPort());
    rig.connectInstrument();
    QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (QList<int>{1, 3, 5}), 10000);
    QStringList warnings;
    connect(&rig.log, &ApplicationLog::lineAdded, this, [&warnings](const QString &sLine) {
        if (sLine.endsWith(QStringLiteral("|%1").arg(int(LogLevel::Warning))))
            warnings << sLine;
    });
    QList<QPair<TLoggingController::MessageKind, QString>> messages;
    connect(&rig.controller, &TLoggingController::messageRequested, this,
            [&messages](TLoggingController::MessageKind kind, const QString &sText) {
                messages.append({kind, sText});
            });
    QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
    QSignalSpy away(&rig.controller, &TLoggingController::serverUnreachableChanged);
    QSignalSpy left(&rig.controller, &TLoggingController::leftInSpool);
    rig.controller.startLogging();
    QTRY_VERIFY_WITH_TIMEOUT(stored.count() >= 5, 20000);

    HungServer hung(m_cluster.connInfo());
    QVERIFY(hung.hangs());
    QTRY_VERIFY_WITH_TIMEOUT(!away.isEmpty() && away.last().at(0).toBool(), 15000);
    rig.controller.disconnectWorker();
    QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
    rig.controller.finishStorage(1000ms);

    QCOMPARE(left.count(), 1);
    const QString sSpool = left.first().at(1).toString();
    const qint64 iLeft = left.first().at(2).toLongLong();
    QVERIFY(QFileInfo(sSpool).isFile());
    QVERIFY(iLeft > 0);
    const QString sServer = left.first().at(0).toString();
    const auto told = [&](int iLNG) {
        return std::pair{TLoggingController::MessageKind::Warning,
                         StorageTexts::LeftInSpool(iLNG, sServer, sSpool, iLeft)};
    };
    QVERIFY2(messages.contains(told(0)), qPrintable(messages.isEmpty() ? QString() : messages.last().second));
    QVERIFY(StorageTexts::LeftInSpool(0, sServer, sSpool, iLeft).startsWith(QStringLiteral("%1 rows").arg(iLeft)));
    QVERIFY(StorageTexts::LeftInSpool(1, sServer, sSpool, iLeft).contains(QStringLiteral("rækker")));
    QVERIFY(StorageTexts::LeftInSpool(1, sServer, sSpool, iLeft).contains(QFileInfo(sSpool).fileName()));
    const QString sLogged = QStringLiteral(
                                "%1 rows bound for the server %2 did not reach it and are left in the spool "
                                "%3; the next start that writes to that server forwards them.")
                                .arg(iLeft)
                                .arg(sServer, sSpool);
    QVERIFY2(std::any_of(warnings.cbegin(), warnings.cend(),
                         [&sLogged](const QString &sLine) { return sLine.contains(sLogged); }),
             qPrintable(warnings.join(u'\n')));
}

QTEST_MAIN(tst_StoreOnServer)
#include "tst_storeonserver.moc"

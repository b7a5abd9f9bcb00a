// The session browser on a server that stops answering: each of its statements runs off
// the window's thread, so the window's event loop goes on while the server is stopped,
// its processes hang or a lock keeps the statement waiting; the failure reaches the
// operator within the bound on the server's silence, in plain words with the server's
// own under the details (the finishing of interrupted sessions the log), and the same
// command succeeds once the server answers again.

#include "EventLoopWatch.h"
#include "HungServer.h"
#include "PostgresCluster.h"

#include "access/CurrentStore.h"
#include "access/SessionStoreFactory.h"
#include "browse/SessionListModel.h"
#include "postgres/PostgresSessionStore.h"
#include "seal/SealVerdict.h"
#include "settings/MainGuiState.h"
#include "settings/SettingsFile.h"
#include "station/SessionSpool.h"
#include "store/LoadedSession.h"
#include "store/dbSQLite.h"
#include "ui/dialogs/FormFilterSessions.h"
#include "ui/dialogs/FormSessionInfo.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/SessionBrowser.h"
#include "ui/platform/DialogSeam.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <pqxx/pqxx>

#include <memory>
#include <optional>

using namespace DialogSeam;

namespace {

enum class Action { List, Filter, NextPage, Load, Edit, Delete, SealLater, FinishInterrupted };
enum class Fault { Stopped, Hung, Locked };

// The bound on a silent server's statements here: short, so a case waits little.
constexpr std::chrono::milliseconds kSilence{2000};

constexpr int kSessions = 600;
const QString kFirst = QStringLiteral("S-00001");
const QString kInterrupted = QStringLiteral("INTERRUPTED");

// Waits for the server's statements the window no longer waits for.
constexpr int kSettleMs = 20000;

// The browser on the current store with its page, wired as the window wires it; every
// message answered yes and kept, every dialog given to onDialog.
struct Rig
{
    explicit Rig(CurrentStore &current)
        : answerers(
            [this](const TMessageRequest &request) {
                messages << request.sText;
                details << request.sDetails;
                return request.buttons & mbYes ? mbYes : mbOK;
            },
            [this](QDialog &dialog) { return onDialog(dialog); })
    {
        window.resize(900, 600);
        (new QVBoxLayout(&window))->addWidget(page);
        browser = new TSessionBrowser(window, *page, settings, current, loaded, *waitIndicator, *sessionInfo,
                                      [] { return QString(); });
        QObject::connect(browser, &TSessionBrowser::guiStateRequested, page, &TDatabasePage::applyState);
        QObject::connect(browser, &TSessionBrowser::interruptedSessionsFinished, browser,
                         [this](const QList<FinishedSession> &sessions, const QString &sFailure) {
                             finished.clear();
                             for (const FinishedSession &session : sessions)
                                 finished << session.sReportID;
                             finishingFailure = sFailure;
                         });
        page->retranslate(settings.iLNG, settings.DataOptions, settings.rTableIntColorOptions);
        page->applyState(gsDatabaseOpen);
        window.show();
    }

    bool settle()
    {
        return QTest::qWaitFor([this] { return !browser->isBusy(); }, kSettleMs);
    }
    void select(const QString &sReportID)
    {
        page->sgSessions->setCurrentIndex(page->sessionList->index(page->sessionList->rowOf(sReportID), 0));
    }

    QStringList messages;
    QStringList details;
    std::function<int(QDialog &)> onDialog = [](QDialog &dialog) {
        dialog.reject();
        return int(QDialog::Rejected);
    };
    ScopedAnswerers answerers;
    TSettings settings;
    TLoadedSession loaded;
    QWidget window;
    TDatabasePage *page = new TDatabasePage(&window);
    TfrmWaitIndicator *waitIndicator = new TfrmWaitIndicator(&window);
    TfrmSessionInfo *sessionInfo = new TfrmSessionInfo(settings, &window);
    TSessionBrowser *browser = nullptr;
    QStringList finished;
    std::optional<QString> finishingFailure;
};

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Fault)

class tst_SessionBrowserServer : public QObject
{
    Q_OBJECT

    PostgresCluster m_cluster;
    TDatabaseServer m_server;
    // Set while a case has the server stopped, so that a failing case leaves it running.
    bool m_bStopped = false;

    bool stopServer()
    {
        m_bStopped = m_cluster.pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")});
        return m_bStopped;
    }
    bool startServer()
    {
        m_bStopped = !m_cluster.pgCtl({QStringLiteral("start")});
        return !m_bStopped;
    }

    // A new archive: kSessions ended sessions without a seal, more than a page, and one
    // whose logger was killed after two samples.
    void makeArchive()
    {
        const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("archive"));
        PostgresSessionStore store;
        QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));
        TSessionInfo interrupted;
        interrupted.sReportID = kInterrupted;
        interrupted.sReportVersion = QStringLiteral("1");
        QVERIFY(store.InsertSession(interrupted));
        for (const char *timeCode : {"10:00:00:00", "10:00:01:00"})
            QVERIFY(store.InsertSessionData(kInterrupted, QStringLiteral("1"), QLatin1String(timeCode), 0, 0, -20, -30,
                                            -3, -23, 100, 1));
        pqxx::connection connection(sConnInfo.toStdString());
        pqxx::work work(connection);
        work.exec_params0(
            "INSERT INTO kst_sessions (sReportId,dtDateTime,sTitle,sTimeCodeStart,sTimeCodeEnd) "
            "SELECT 'S-'||lpad(i::text,5,'0'),2460000+i,'Show '||i,'10:00:00:00','11:00:00:00' "
            "FROM generate_series(1,$1) AS i",
            kSessions);
        work.exec0("UPDATE kst_sessions SET sTitle='Evening news' WHERE sReportId='S-00002'");
        work.commit();
    }

    // The number of rows of the archive the query counts.
    int count(const std::string &sQuery)
    {
        pqxx::connection connection(
            m_cluster.connInfoWith(QStringLiteral("dbname"), QStringLiteral("archive")).toStdString());
        pqxx::nontransaction work(connection);
        return work.exec1(sQuery)[0].as<int>();
    }

private slots:
    void initTestCase();
    void cleanup();
    void statementsNeverHoldTheWindow_data();
    void statementsNeverHoldTheWindow();
    void noFailureOfAStoreLeft();
    void noPageOfAListReplaced();
    void sessionsWaitingInTheSpoolAreListed();
};

void tst_SessionBrowserServer::initTestCase()
{
    QVERIFY2(m_cluster.failure().isEmpty(), qPrintable(m_cluster.failure()));
    m_server.sHost = QStringLiteral("127.0.0.1");
    m_server.iPort = m_cluster.port();
    m_server.sDatabase = QStringLiteral("archive");
    m_server.sSslMode = QStringLiteral("disable");
    for (const QString &sPart : m_cluster.connInfo().split(u' ')) {
        if (sPart.startsWith(QStringLiteral("user=")))
            m_server.sUser = sPart.section(u'=', 1);
        else if (sPart.startsWith(QStringLiteral("password=")))
            m_server.sPassword = sPart.section(u'=', 1);
    }
    QVERIFY(!m_server.sUser.isEmpty() && !m_server.sPassword.isEmpty());
    SessionStoreFactory::setServerSilence(kSilence);
}

void tst_SessionBrowserServer::cleanup()
{
    if (m_bStopped)
        QVERIFY(startServer());
}

void tst_SessionBrowserServer::statementsNeverHoldTheWindow_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<Fault>("fault");
    const std::pair<const char *, Action> actions[] = {
        {"list", Action::List},
        {"filter", Action::Filter},
        {"next page", Action::NextPage},
        {"load", Action::Load},
        {"edit", Action::Edit},
        {"delete", Action::Delete},
        {"seal later", Action::SealLater},
        {"finish interrupted", Action::FinishInterrupted},
    };
    for (const auto &[name, action] : actions) {
        QTest::addRow("%s, server stopped", name) << action << Fault::Stopped;
        QTest::addRow("%s, server hangs", name) << action << Fault::Hung;
        // A load reads only samples, which the lock on the sessions does not hold.
        if (action != Action::Load)
            QTest::addRow("%s, lock held", name) << action << Fault::Locked;
    }
}

void tst_SessionBrowserServer::statementsNeverHoldTheWindow()
{
    QFETCH(Action, action);
    QFETCH(Fault, fault);
    makeArchive();
    CurrentStore current;
    QSignalSpy opened(&current, &CurrentStore::openedInBackground);
    current.openInBackground(StoreLocation::onServer(m_server));
    QVERIFY(opened.wait(15000));
    Rig rig(current);
    QSignalSpy failed(rig.browser, &TSessionBrowser::storeFailed);
    rig.browser->DatabaseChanged();
    QVERIFY(rig.settle());
    QCOMPARE(rig.page->sessionList->rowCount(), TSessionListModel::kPageRows);
    rig.select(kFirst);
    QVERIFY(rig.settle());

    const auto act = [&] {
        switch (action) {
        case Action::List:
            rig.browser->btnRefreshSessionsClick();
            break;
        case Action::Filter:
            rig.onDialog = [](QDialog &dialog) {
                auto &filter = dynamic_cast<TfrmFilterSessions &>(dialog);
                filter.editShowTitle->setText(QStringLiteral("evening"));
                filter.btnOK->click();
                return filter.result();
            };
            rig.browser->btnSortSessionsClick();
            break;
        case Action::NextPage:
            QVERIFY(rig.page->sessionList->canFetchMore({}));
            rig.page->sessionList->fetchMore({});
            break;
        case Action::Load:
            rig.browser->sgSessionsDblClick();
            break;
        case Action::Edit:
            rig.onDialog = [](QDialog &dialog) {
                dialog.show();
                dialog.findChild<QLineEdit *>(QStringLiteral("editShowTitle"))->setText(QStringLiteral("Edited"));
                dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
                return dialog.result();
            };
            rig.browser->popSessionInfoEditClick();
            break;
        case Action::Delete:
            rig.browser->popSessionDeleteClick();
            break;
        case Action::SealLater:
            rig.browser->popSessionSealClick();
            break;
        case Action::FinishInterrupted:
            rig.browser->FinishInterruptedSessions();
            break;
        }
    };
    // The questions put before the statement runs.
    const qsizetype asked = action == Action::Delete || action == Action::SealLater ? 1 : 0;

    std::unique_ptr<pqxx::connection> locker;
    std::unique_ptr<pqxx::work> lock;
    std::unique_ptr<HungServer> hung;
    if (fault == Fault::Stopped) {
        QVERIFY(stopServer());
    } else if (fault == Fault::Hung) {
        hung = std::make_unique<HungServer>(m_cluster.connInfo());
        QVERIFY(hung->hangs());
    } else {
        locker = std::make_unique<pqxx::connection>(
            m_cluster.connInfoWith(QStringLiteral("dbname"), QStringLiteral("archive")).toStdString());
        lock = std::make_unique<pqxx::work>(*locker);
        lock->exec0("LOCK TABLE kst_sessions IN ACCESS EXCLUSIVE MODE");
    }

    EventLoopWatch watch;
    QTRY_VERIFY(watch.ticks() > 0);
    QElapsedTimer waited;
    waited.start();
    act();
    // A load holds the window in a loop of its own and is over when it returns.
    QVERIFY(rig.browser->isBusy() || action == Action::Load);
    QVERIFY(rig.settle());
    // A server that hangs is given up on after the bound (the connect time-out for a
    // new connection), not when it goes on.
    if (fault == Fault::Hung)
        QVERIFY2(waited.elapsed() < 3 * kSilence.count(), qPrintable(QString::number(waited.elapsed())));
    QVERIFY2(watch.longestGapMs() < 100, qPrintable(QString::number(watch.longestGapMs())));
    // The failure is put to the operator in the store's own words, and the server's
    // reachability is checked at once.
    QVERIFY(failed.count() > 0);
    if (action == Action::FinishInterrupted) {
        QVERIFY(rig.finishingFailure && !rig.finishingFailure->isEmpty());
        QCOMPARE(rig.messages, QStringList{});
    } else {
        QVERIFY2(rig.messages.size() > asked, qPrintable(rig.messages.join(u'|')));
        // What happened, in plain words; the server's own text only under the details.
        const QString sAddress = QStringLiteral("127.0.0.1:%1").arg(m_cluster.port());
        const QString sSaid = fault == Fault::Locked ? QStringLiteral("The database server %1 ").arg(sAddress)
                                                     : QStringLiteral("The database server %1 %2")
                                                           .arg(sAddress, fault == Fault::Hung ? "does not answer; "
                                                                                               : "cannot be reached");
        for (qsizetype i = asked; i < rig.messages.size(); ++i) {
            QVERIFY2(rig.messages.at(i).startsWith(sSaid), qPrintable(rig.messages.at(i)));
            QVERIFY2(!rig.details.at(i).isEmpty() && !rig.messages.at(i).contains(rig.details.at(i)),
                     qPrintable(rig.details.at(i)));
        }
    }

    if (fault == Fault::Stopped) {
        QVERIFY(startServer());
    } else if (fault == Fault::Hung) {
        hung.reset();
    } else {
        lock->abort();
        lock.reset();
        locker.reset();
    }
    // The list as it was, then the same command again.
    rig.messages.clear();
    failed.clear();
    if (action != Action::List && action != Action::Filter && action != Action::FinishInterrupted) {
        rig.browser->RefreshSessions({});
        QVERIFY(rig.settle());
        rig.select(kFirst);
        QVERIFY(rig.settle());
        rig.messages.clear();
    }
    act();
    QVERIFY(rig.settle());
    QCOMPARE(rig.messages.size(), asked);
    QCOMPARE(failed.count(), 0);
    const TSessionListModel &list = *rig.page->sessionList;
    switch (action) {
    case Action::List:
        QCOMPARE(list.rowCount(), TSessionListModel::kPageRows);
        QCOMPARE(list.sessionCount(), kSessions + 1);
        break;
    case Action::Filter:
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.cellText(0, TSessionListModel::FullTitleColumn), QStringLiteral("Evening news"));
        break;
    case Action::NextPage:
        QCOMPARE(list.rowCount(), kSessions + 1);
        break;
    case Action::Load:
        QCOMPARE(rig.loaded.rSessionInfo.sReportID, kFirst);
        break;
    case Action::Edit:
        QCOMPARE(list.cellText(list.rowOf(kFirst), TSessionListModel::FullTitleColumn), QStringLiteral("Edited"));
        QCOMPARE(count("SELECT count(*) FROM kst_sessions WHERE sTitle='Edited'"), 1);
        break;
    case Action::Delete:
        QCOMPARE(list.rowOf(kFirst), -1);
        QCOMPARE(count("SELECT count(*) FROM kst_sessions"), kSessions);
        break;
    case Action::SealLater: {
        PostgresSessionStore store;
        QVERIFY(store.Open(m_server.connectionString()));
        SealVerdict verdict;
        QVERIFY2(store.VerifySessionSeal(kFirst, verdict), qPrintable(store.lastError()));
        QCOMPARE(verdict.state, SealVerdict::State::Intact);
        break;
    }
    case Action::FinishInterrupted:
        QCOMPARE(rig.finished, QStringList{kInterrupted});
        QCOMPARE(rig.finishingFailure, QString());
        break;
    }
}

// The server stops while a session is being deleted, and before the failure arrives
// the operator chooses a file: the file's sessions are listed, and the server's
// failure is not put to the operator any more.
void tst_SessionBrowserServer::noFailureOfAStoreLeft()
{
    makeArchive();
    QTemporaryDir dir;
    const QString sFile = dir.filePath(QStringLiteral("desk.DB3"));
    {
        TdbSQLite desk;
        QCOMPARE(desk.CreateSQLiteDB(sFile), TCreateDBResult::Created);
        QVERIFY(desk.OpenSQLiteDB(sFile));
        TSessionInfo session;
        session.sReportID = QStringLiteral("DESK");
        session.sReportVersion = QStringLiteral("1");
        QVERIFY(desk.InsertSession(session));
    }
    CurrentStore current;
    QSignalSpy opened(&current, &CurrentStore::openedInBackground);
    current.openInBackground(StoreLocation::onServer(m_server));
    QVERIFY(opened.wait(15000));
    Rig rig(current);
    rig.browser->DatabaseChanged();
    QVERIFY(rig.settle());
    rig.select(kFirst);
    QVERIFY(rig.settle());

    QVERIFY(stopServer());
    rig.browser->popSessionDeleteClick();
    QVERIFY(current.openFile(sFile));
    rig.browser->DatabaseChanged();
    QVERIFY(rig.settle());
    QVERIFY(startServer());
    // Only the question.
    QCOMPARE(rig.messages.size(), 1);
    QCOMPARE(count("SELECT count(*) FROM kst_sessions"), kSessions + 1);
    QCOMPARE(rig.page->sessionList->rowCount(), 1);
    QCOMPARE(rig.page->sessionList->cellText(0, TSessionListModel::ReportIdColumn), QStringLiteral("DESK"));
}

// The view asks for the next page of the list it shows after a filter was asked for:
// that page belongs to a list no longer shown and is not added to the filtered one.
void tst_SessionBrowserServer::noPageOfAListReplaced()
{
    makeArchive();
    CurrentStore current;
    QSignalSpy opened(&current, &CurrentStore::openedInBackground);
    current.openInBackground(StoreLocation::onServer(m_server));
    QVERIFY(opened.wait(15000));
    Rig rig(current);
    rig.browser->DatabaseChanged();
    QVERIFY(rig.settle());
    TSessionListModel &list = *rig.page->sessionList;
    QCOMPARE(list.rowCount(), TSessionListModel::kPageRows);

    rig.browser->RefreshSessions({QStringLiteral("sTitle LIKE ?"), {QStringLiteral("%evening%")}});
    QVERIFY(list.canFetchMore({}));
    list.fetchMore({});
    QVERIFY(rig.settle());
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.cellText(0, TSessionListModel::FullTitleColumn), QStringLiteral("Evening news"));
    QVERIFY(!list.canFetchMore({}));
    QCOMPARE(rig.messages, QStringList{});
}

// Sessions logged while the server was away wait in the local spool: the list shows
// them after the server's sessions (after every page read), marked as waiting, also
// when the server cannot be reached, and opening one says that it waits; a session the
// server holds already is listed once, as the server's, and so is one whose end waits.
void tst_SessionBrowserServer::sessionsWaitingInTheSpoolAreListed()
{
    makeArchive();
    QTemporaryDir spools;
    QVERIFY(spools.isValid());
    SessionSpool spool;
    QString sError;
    QVERIFY2(spool.open(spools.path(), m_server.displayName(), sError), qPrintable(sError));
    const QString kWaiting = QStringLiteral("WAITING");
    SpooledWrite start;
    start.kind = SpooledWrite::Kind::InsertSession;
    start.dtHandedOver = 2461000.5;
    start.session.sReportID = kWaiting;
    start.session.sReportVersion = QStringLiteral("1");
    start.session.sShowTitle = QStringLiteral("Late news");
    SpooledWrite end = start;
    end.kind = SpooledWrite::Kind::EndSession;
    end.session.sTimeCodeEnd = QStringLiteral("10:05:00:00");
    SpooledWrite known = start;
    known.session.sReportID = kFirst;
    SpooledWrite knownEnd = end;
    knownEnd.session.sReportID = kInterrupted;
    QList<SpooledWrite> writes{start, known, end, knownEnd};
    QVERIFY2(spool.append(writes, sError), qPrintable(sError));

    CurrentStore current;
    QSignalSpy opened(&current, &CurrentStore::openedInBackground);
    current.openInBackground(StoreLocation::onServer(m_server));
    QVERIFY(opened.wait(15000));
    Rig rig(current);
    rig.browser->setSpoolFolder(spools.path());
    rig.browser->DatabaseChanged();
    QVERIFY(rig.settle());
    TSessionListModel &list = *rig.page->sessionList;
    const auto waitingRows = [&list] {
        QStringList rows;
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.isWaiting(row))
                rows << QStringLiteral("%1 %2 %3")
                            .arg(row)
                            .arg(list.cellText(row, TSessionListModel::ReportIdColumn),
                                 list.cellText(row, TSessionListModel::TimeCodeEndColumn));
        }
        return rows;
    };
    QCOMPARE(waitingRows(), QStringList{QStringLiteral("%1 WAITING 10:05:00:00").arg(TSessionListModel::kPageRows)});
    QCOMPARE(list.cellText(TSessionListModel::kPageRows, TSessionListModel::WaitingColumn), QStringLiteral("1"));
    QVERIFY(list.canFetchMore({}));
    list.fetchMore({});
    QVERIFY(rig.settle());
    QCOMPARE(waitingRows(), QStringList{QStringLiteral("%1 WAITING 10:05:00:00").arg(kSessions + 1)});
    QCOMPARE(list.rowCount(), kSessions + 2);
    QCOMPARE(rig.messages, QStringList{});

    QVERIFY(stopServer());
    rig.browser->btnRefreshSessionsClick();
    QVERIFY(rig.settle());
    QCOMPARE(rig.messages.size(), 1);
    // Without the server's list, every start in the spool may not be on the server.
    QCOMPARE(waitingRows(), (QStringList{QStringLiteral("0 WAITING 10:05:00:00"), QStringLiteral("1 S-00001 ")}));
    // A filter leaves them listed, and the page says that it does not narrow them.
    rig.onDialog = [](QDialog &dialog) {
        auto &filter = dynamic_cast<TfrmFilterSessions &>(dialog);
        filter.editShowTitle->setText(QStringLiteral("evening"));
        filter.btnOK->click();
        return filter.result();
    };
    rig.browser->btnSortSessionsClick();
    QVERIFY(rig.settle());
    QCOMPARE(rig.messages.size(), 2);
    QCOMPARE(waitingRows(), (QStringList{QStringLiteral("0 WAITING 10:05:00:00"), QStringLiteral("1 S-00001 ")}));
    QVERIFY2(rig.page->lblFilterState->text().contains(QStringLiteral("unfiltered")),
             qPrintable(rig.page->lblFilterState->text()));
    rig.select(kWaiting);
    QVERIFY(rig.settle());
    rig.messages.clear();
    rig.browser->sgSessionsDblClick();
    QCOMPARE(rig.messages, QStringList{TSessionBrowser::waitingText(QStringLiteral("Late news"))});
    QVERIFY(rig.loaded.rSessionInfo.sReportID.isEmpty());

    // A browser whose first connection to the server cannot be made lists them too.
    Rig unconnected(current);
    unconnected.browser->setSpoolFolder(spools.path());
    unconnected.browser->DatabaseChanged();
    QVERIFY(unconnected.settle());
    QCOMPARE(unconnected.messages.size(), 1);
    QCOMPARE(unconnected.page->sessionList->rowCount(), 2);
    QVERIFY(unconnected.page->sessionList->isWaiting(0));
    QCOMPARE(unconnected.page->sessionList->cellText(0, TSessionListModel::ReportIdColumn), kWaiting);
}

QTEST_MAIN(tst_SessionBrowserServer)
#include "tst_sessionbrowserserver.moc"

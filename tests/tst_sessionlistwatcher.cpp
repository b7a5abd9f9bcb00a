// The session list watcher on a real server: it hears every change of a session header,
// whoever makes it, and nothing of samples; it listens again by itself after the
// connection was cut or the server restarted; and neither a server that never answers
// nor one that is not there holds the event loop.

#include "EventLoopWatch.h"
#include "PostgresCluster.h"

#include "postgres/PostgresSessionStore.h"
#include "station/SessionListWatcher.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <pqxx/pqxx>

namespace {

TSessionInfo session(const QString &sReportID)
{
    TSessionInfo info;
    info.sReportID = sReportID;
    info.sReportVersion = QStringLiteral("1");
    return info;
}

void runSql(const QString &sConnInfo, const char *sql)
{
    pqxx::connection connection(sConnInfo.toStdString());
    pqxx::nontransaction work(connection);
    work.exec(sql);
}

} // namespace

class TestSessionListWatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void everyHeaderChangeIsHeard();
    void listensAgainAfterLosingTheServer_data();
    void listensAgainAfterLosingTheServer();
    void serverNotThereNeverHoldsTheLoop_data();
    void serverNotThereNeverHoldsTheLoop();

private:
    PostgresCluster m_cluster;
    QString m_sConnInfo;
};

void TestSessionListWatcher::initTestCase()
{
    QVERIFY2(m_cluster.failure().isEmpty(), qPrintable(m_cluster.failure()));
    m_sConnInfo = m_cluster.createDatabase(QStringLiteral("archive"));
    PostgresSessionStore store;
    QVERIFY2(store.Open(m_sConnInfo), qPrintable(store.lastError()));
}

void TestSessionListWatcher::everyHeaderChangeIsHeard()
{
    SessionListWatcher watcher;
    QSignalSpy listening(&watcher, &SessionListWatcher::listening);
    QSignalSpy changed(&watcher, &SessionListWatcher::sessionsChanged);
    watcher.watch(m_sConnInfo);
    QVERIFY(listening.wait());
    QVERIFY(watcher.isListening());

    PostgresSessionStore logger;
    QVERIFY(logger.Open(m_sConnInfo));
    // The next iCount report ids heard, however the server's messages were split.
    QStringList pending;
    const auto heard = [&changed, &pending](int iCount = 1) {
        while (pending.size() < iCount && (!changed.isEmpty() || changed.wait()))
            pending += changed.takeFirst().at(0).toStringList();
        const QStringList next = pending.mid(0, iCount);
        pending = pending.mid(iCount);
        return next;
    };

    QVERIFY(logger.InsertSession(session(QStringLiteral("W-1"))));
    QCOMPARE(heard(), QStringList{QStringLiteral("W-1")});
    // Samples are not announced: the next thing heard is the end of the session.
    QVERIFY(logger.InsertSessionData(QStringLiteral("W-1"), QStringLiteral("1"), QStringLiteral("10:00:00:00"), 0, 0,
                                     -20, -30, -3, -23, 100, 1));
    TSessionInfo ended = session(QStringLiteral("W-1"));
    ended.sTimeCodeEnd = QStringLiteral("10:00:00:00");
    QVERIFY(logger.EndSession(ended));
    QCOMPARE(heard(), QStringList{QStringLiteral("W-1")});
    // Another client's plain statements are heard as well, all of a transaction together.
    runSql(m_sConnInfo,
           "BEGIN; INSERT INTO kst_sessions (sReportId) VALUES ('W-2'),('W-3'); "
           "DELETE FROM kst_sessions WHERE sReportId='W-1'; COMMIT");
    QCOMPARE(heard(3), (QStringList{QStringLiteral("W-2"), QStringLiteral("W-3"), QStringLiteral("W-1")}));
    QVERIFY(pending.isEmpty());
    QVERIFY(changed.isEmpty());
    QCOMPARE(listening.size(), 1);
}

void TestSessionListWatcher::listensAgainAfterLosingTheServer_data()
{
    QTest::addColumn<QString>("loss");
    QTest::newRow("connection terminated by the server") << QStringLiteral("terminate");
    QTest::newRow("server restarted") << QStringLiteral("restart");
}

void TestSessionListWatcher::listensAgainAfterLosingTheServer()
{
    QFETCH(QString, loss);
    SessionListWatcher watcher;
    watcher.setRetryWaits(50, 400);
    QSignalSpy listening(&watcher, &SessionListWatcher::listening);
    QSignalSpy lost(&watcher, &SessionListWatcher::connectionLost);
    QSignalSpy changed(&watcher, &SessionListWatcher::sessionsChanged);
    watcher.watch(m_sConnInfo);
    QVERIFY(listening.wait());

    if (loss == QLatin1String("terminate")) {
        runSql(m_sConnInfo, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query LIKE 'LISTEN%'");
        QTRY_VERIFY(!lost.isEmpty());
    } else {
        QVERIFY(m_cluster.pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")}));
        QTRY_VERIFY(!lost.isEmpty());
        // Tried again while the server is down, and refused each time.
        QTRY_VERIFY(lost.size() >= 3);
        QVERIFY(m_cluster.pgCtl({QStringLiteral("start")}));
    }
    QVERIFY(!watcher.isListening());
    QTRY_COMPARE_WITH_TIMEOUT(listening.size(), 2, 15000);

    PostgresSessionStore logger;
    QVERIFY2(logger.Open(m_sConnInfo), qPrintable(logger.lastError()));
    const QString sReportID = QStringLiteral("after-") + loss;
    QVERIFY(logger.InsertSession(session(sReportID)));
    QVERIFY(changed.wait());
    QCOMPARE(changed.takeFirst().at(0).toStringList(), QStringList{sReportID});
}

void TestSessionListWatcher::serverNotThereNeverHoldsTheLoop_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing listening") << false << QStringLiteral("refused");
    QTest::newRow("a server that never answers") << true << QStringLiteral("did not answer within 1 s");
}

void TestSessionListWatcher::serverNotThereNeverHoldsTheLoop()
{
    QFETCH(bool, silent);
    QFETCH(QString, message);
    QTcpServer port;
    QVERIFY(port.listen(QHostAddress::LocalHost));
    const QString sPort = QString::number(port.serverPort());
    if (!silent)
        port.close();
    // The silent port takes the connection and never says a word.
    const QString sConnInfo =
        QStringLiteral("host=127.0.0.1 port=%1 dbname=archive user=nobody connect_timeout=1").arg(sPort);

    EventLoopWatch loop;
    SessionListWatcher watcher;
    watcher.setRetryWaits(50, 100);
    QSignalSpy lost(&watcher, &SessionListWatcher::connectionLost);
    watcher.watch(sConnInfo);
    QTRY_VERIFY_WITH_TIMEOUT(lost.size() >= 2, 10000);
    QVERIFY2(lost.at(0).at(0).toString().contains(message), qPrintable(lost.at(0).at(0).toString()));
    QVERIFY(!watcher.isListening());
    QVERIFY2(loop.longestGapMs() < 100, qPrintable(QString::number(loop.longestGapMs())));
}

QTEST_GUILESS_MAIN(TestSessionListWatcher)
#include "tst_sessionlistwatcher.moc"

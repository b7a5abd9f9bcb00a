// The test's own PostgreSQL server: it answers on loopback, stops and starts on the same
// port, gives each case an empty database, and never outlives the test that made it.

#include "PostgresCluster.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <pqxx/pqxx>

namespace {

// Starts a PostgreSQL cluster for the test and checks several things about it. It must run major
// version 15 and listen only on 127.0.0.1. It must refuse a wrong password and give an empty
// database again when a name is reused. It must answer on the same connection string after a
// pg_ctl stop and start. A cluster started by the script for an owner process must go away once
// that owner is killed. The answers() helper appends a five-second connect_timeout and runs SELECT
// 1; a broken_connection becomes false, so tests can assert both up and down without hanging.
bool answers(const QString &sConnInfo)
{
    try {
        pqxx::connection connection((sConnInfo + QStringLiteral(" connect_timeout=5")).toStdString());
        pqxx::nontransaction work(connection);
        return work.exec1("SELECT 1")[0].as<int>() == 1;
    } catch (const pqxx::broken_connection &) {
        return false;
    }
}

} // namespace

class TestPostgresCluster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersOnLoopbackOnly();
    void eachDatabaseStartsEmpty();
    void restartsOnItsPort();
    void goesWithItsOwner();

private:
    // Built with the test object before any slot runs; initTestCase only reads failure(), and a
    // failure there stops the remaining slots.
    PostgresCluster m_cluster;
};

void TestPostgresCluster::initTestCase()
{
    QVERIFY2(m_cluster.failure().isEmpty(), qPrintable(m_cluster.failure()));
}

void TestPostgresCluster::answersOnLoopbackOnly()
{
    pqxx::connection connection(m_cluster.connInfo().toStdString());
    pqxx::nontransaction work(connection);
    const pqxx::row row = work.exec1(
        "SELECT current_setting('server_version_num')::int, "
        "current_setting('listen_addresses'), host(inet_server_addr())");
    // server_version_num is major times 10000 plus minor, so 150004 / 10000 gives 15.
    QCOMPARE(row[0].as<int>() / 10000, 15);
    QCOMPARE(row[1].as<std::string>(), std::string("127.0.0.1"));
    QCOMPARE(row[2].as<std::string>(), std::string("127.0.0.1"));
    QVERIFY(!answers(m_cluster.connInfoWith(QStringLiteral("password"), QStringLiteral("not-the-password"))));
}

void TestPostgresCluster::eachDatabaseStartsEmpty()
{
    const QString sFirst = m_cluster.createDatabase(QStringLiteral("first case"));
    {
        pqxx::connection connection(sFirst.toStdString());
        pqxx::work work(connection);
        work.exec0("CREATE TABLE left_behind (n integer)");
        work.commit();
    }
    // The same name again, as a case run twice gets it: the table is gone.
    const QString sAgain = m_cluster.createDatabase(QStringLiteral("first case"));
    pqxx::connection connection(sAgain.toStdString());
    pqxx::nontransaction work(connection);
    QCOMPARE(work.exec1("SELECT count(*) FROM pg_tables WHERE schemaname='public'")[0].as<int>(), 0);
}

void TestPostgresCluster::restartsOnItsPort()
{
    // A fast stop disconnects clients without waiting; answers() must fail until start brings the
    // server back on the same connInfo.
    QVERIFY(m_cluster.pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")}));
    QVERIFY(!answers(m_cluster.connInfo()));
    QVERIFY(m_cluster.pgCtl({QStringLiteral("start")}));
    QVERIFY(answers(m_cluster.connInfo()));
}

void TestPostgresCluster::goesWithItsOwner()
{
    QProcess owner;
    owner.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(owner.waitForStarted());
    QProcess script;
    script.start(QStringLiteral(VEXO_POSTGRES_CLUSTER), {QStringLiteral("start"), QString::number(owner.processId())});
    QVERIFY(script.waitForFinished(120000));
    QCOMPARE(script.exitCode(), 0);
    QString sFolder;
    QString sConnInfo;
    // Output is read as key=value lines; mid(7) and mid(9) cut exactly the "folder=" and
    // "conninfo=" prefixes.
    for (const QString &line : QString::fromUtf8(script.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("folder=")))
            sFolder = line.mid(7);
        else if (line.startsWith(QLatin1String("conninfo=")))
            sConnInfo = line.mid(9);
    }
    QVERIFY(QDir(sFolder).exists());
    QVERIFY(answers(sConnInfo));

    owner.kill();
    QVERIFY(owner.waitForFinished());
    // Polls for up to 30 seconds, since the cleanup that follows the owner's death is not
    // immediate.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(sFolder).exists(), 30000);
    QVERIFY(!answers(sConnInfo));
}

QTEST_GUILESS_MAIN(TestPostgresCluster)
#include "tst_postgrescluster.moc"

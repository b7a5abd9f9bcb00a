// scripts/station-roles.sql on a real server, run by the database's owner as
// docs/station-roles.md says: a logger's login stores, updates, ends, seals and edits
// its own sessions, a browsing login lists, filters, loads, exports and verifies, and
// every write beyond a role, seals, edit history and samples of another's session
// included, is refused and leaves the archive as it was.

#include "PostgresCluster.h"

#include "access/SessionLoader.h"
#include "capture/SessionWriter.h"
#include "postgres/PostgresSessionStore.h"
#include "seal/SealVerdict.h"
#include "store/SessionRow.h"
#include "store/SessionSamples.h"
#include "store/SpooledWrite.h"
#include "store/StoreLocation.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <pqxx/pqxx>

#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace {

// One password shared by every login the test makes: the owner, both desks and the browser.
// loginAs writes it into each connection string, and the verifier receives it through PGPASSWORD.
constexpr const char *kPassword = "desk-password";

// A write as one login; the server's refusal, empty when it was allowed.
using Write = std::function<QString(const QString &sConnInfo)>;

// Builds the smallest session record: report id, version "1" and title. Every other field keeps
// its default, so the time codes stay unset until a test fills them in.
TSessionInfo session(const QString &sReportID, const QString &sTitle)
{
    TSessionInfo info;
    info.sReportID = sReportID;
    info.sReportVersion = QStringLiteral("1");
    info.sShowTitle = sTitle;
    return info;
}

// Stores iCount samples through whatever store, and so whatever login, it is given, and stops at
// the first refused insert so the caller sees false. The seconds digit of the time code is the
// index: i=2 gives "10:00:02:00" with a loudness of -22.0.
bool storeSamples(SessionStore &store, const QString &sReportID, int iCount)
{
    for (int i = 0; i < iCount; ++i) {
        if (!store.InsertSessionData(sReportID, QStringLiteral("1"), QStringLiteral("10:00:0%1:00").arg(i), 0, -60,
                                     -20.0 - i, -30.0, -3.0, -23.0, 100, 1))
            return false;
    }
    return true;
}

// Runs one statement; the server's message when it refuses it. Row-level security
// hides the rows a login may not change rather than refusing, so a change that reaches
// no row counts as refused when bChange is set.
QString refusal(const QString &sConnInfo, const char *sql, bool bChange = false)
{
    try {
        // Each call opens its own connection, so the statement runs under the login in sConnInfo
        // and shares nothing with the caller's stores.
        pqxx::connection connection(sConnInfo.toStdString());
        pqxx::work work(connection);
        // When the server refuses, exec throws before commit. The work is then rolled back, so
        // nothing partial stays, and the catch below turns the exception text into the result.
        const pqxx::result result = work.exec(sql);
        work.commit();
        // Row-level security makes an UPDATE or DELETE of hidden rows reach none, with
        // affected_rows 0. With bChange set, that silent no-op is reported as a refusal. Without
        // it, an empty string means the statement was allowed, even if it touched nothing.
        return bChange && result.affected_rows() == 0 ? QStringLiteral("no row was changed") : QString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// A session logged and ended, as the writer ends it (sealed), or with its end stored
// but no seal, as a session of an older program.
bool logEndedSession(PostgresSessionStore &store, const QString &sReportID, bool bSealed)
{
    // The two samples go in before the time codes are set, so the ended session holds samples 1
    // and 2.
    TSessionInfo info = session(sReportID, QStringLiteral("Ended"));
    if (!store.InsertSession(info) || !storeSamples(store, sReportID, 2))
        return false;
    info.sTimeCodeStart = QStringLiteral("10:00:00:00");
    info.sTimeCodeEnd = QStringLiteral("10:00:01:00");
    // EndSession ends and seals the session. UpdateSession only stores the end, leaving no seal,
    // which is what B-2 and A-3 need so that SealSessionLater has something to seal.
    return bSealed ? store.EndSession(info) : store.UpdateSession(info);
}

// Returns the verdict's text, or "failed: " plus the store's error when verification itself could
// not run. A QCOMPARE against a verdict text then shows the reason when it fails.
QString verdictOf(SessionStore &store, const QString &sReportID)
{
    SealVerdict verdict;
    if (!store.VerifySessionSeal(sReportID, verdict))
        return QStringLiteral("failed: ") + store.lastError();
    return verdict.text();
}

// A session start as a logger's spool hands it to ForwardWrites. dtHandedOver is the same fixed
// value forwardedSample uses.
SpooledWrite forwardedStart(const QString &sReportID)
{
    SpooledWrite start;
    start.kind = SpooledWrite::Kind::InsertSession;
    start.session = session(sReportID, QStringLiteral("Forwarded"));
    start.dtHandedOver = 2461388.25;
    return start;
}

// A spooled sample with an explicit sample number. Its time code runs one behind the number:
// number 1 gives "10:00:00:00" and number 3 gives "10:00:02:00".
SpooledWrite forwardedSample(const QString &sReportID, int iNumber)
{
    SpooledWrite sample;
    sample.sample.sReportID = sReportID;
    sample.sample.sReportVersion = QStringLiteral("1");
    sample.sample.sTimeCode = QStringLiteral("10:00:0%1:00").arg(iNumber - 1);
    sample.sample.fLoudnessHi = -20.5;
    sample.iSampleNumber = iNumber;
    sample.dtHandedOver = 2461388.25;
    return sample;
}

// Reads a query's rows as text, one string per row, with cells joined by '|' and nulls written as
// "NULL", so whole tables can be compared with QCOMPARE. Unlike refusal, a server error here
// throws out of the test.
QStringList rowsOf(const QString &sConnInfo, const char *sql)
{
    pqxx::connection connection(sConnInfo.toStdString());
    // A read-only transaction, so inspecting the archive can never change it.
    pqxx::read_transaction work(connection);
    QStringList rows;
    for (const pqxx::row &row : work.exec(sql)) {
        QStringList cells;
        for (const pqxx::field &field : row)
            cells << (field.is_null() ? QStringLiteral("NULL") : QString::fromUtf8(field.c_str()));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Registers the Write function type so that QTest::addColumn and QFETCH can carry it as row data.
Q_DECLARE_METATYPE(Write)

class TestStationRoles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void loggerStoresAndEndsItsOwnSessions();
    void writesBeyondTheRoleAreRefused_data();
    void writesBeyondTheRoleAreRefused();
    void browserListsLoadsAndExports();
    void forgedSamplesStayOutOfASessionBeingLogged();

private:
    QString loginAs(const QString &sUser) const;
    QStringList archive() const;

    // initTestCase checks its failure() first; the cluster gives the port and the superuser's
    // connection string.
    PostgresCluster m_cluster;
    // The cluster's superuser, and the database's owner (the station's administrator).
    QString m_sSuperuser;
    // Set in initTestCase; archive() and every row check read through this login.
    QString m_sOwner;
};

// Derives another login's connection string from the superuser's by replacing its user= and
// password= parts. The string is split on spaces, and parts with neither prefix, such as host,
// port and dbname, are kept. So "host=h port=p user=<superuser> password=<pw> dbname=station"
// becomes "... user=desk_a password=desk-password ...", reaching the same server and database.
QString TestStationRoles::loginAs(const QString &sUser) const
{
    QStringList parts = m_sSuperuser.split(QLatin1Char(' '));
    for (QString &part : parts) {
        if (part.startsWith(QLatin1String("user=")))
            part = QStringLiteral("user=") + sUser;
        else if (part.startsWith(QLatin1String("password=")))
            part = QStringLiteral("password=") + QLatin1String(kPassword);
    }
    return parts.join(QLatin1Char(' '));
}

// A snapshot of all five archive tables in id order: sessions, samples, seals, signatures and
// edits. Two snapshots compare equal only if no row in any of them was added, removed or changed.
QStringList TestStationRoles::archive() const
{
    return rowsOf(m_sOwner, "SELECT * FROM kst_sessions ORDER BY nId")
           + rowsOf(m_sOwner, "SELECT * FROM kst_loudness_levels ORDER BY nId")
           + rowsOf(m_sOwner, "SELECT * FROM kst_session_seals ORDER BY nId")
           + rowsOf(m_sOwner, "SELECT * FROM kst_seal_signatures ORDER BY nId")
           + rowsOf(m_sOwner, "SELECT * FROM kst_session_edits ORDER BY nId");
}

// The steps run in a fixed order: owner role, a run without CREATEROLE, the grant, the script
// twice, the desk logins, then desk_b's sessions. The later tests rely on the roles, the logins
// and B-1 to B-3 made here.
void TestStationRoles::initTestCase()
{
    // Stops at once when the cluster did not start; its message says why.
    QVERIFY2(m_cluster.failure().isEmpty(), qPrintable(m_cluster.failure()));
    // The administrator's role owns the database, and is no superuser.
    m_sSuperuser = m_cluster.createDatabase(QStringLiteral("station"));
    // Runs as the superuser, the only login here that can create a role and hand the database
    // over.
    QCOMPARE(refusal(m_sSuperuser, QStringLiteral("CREATE ROLE station_admin LOGIN PASSWORD '%1'; ALTER DATABASE "
                                                  "station OWNER TO station_admin")
                                       .arg(QLatin1String(kPassword))
                                       .toUtf8()
                                       .constData()),
             QString());
    m_sOwner = loginAs(QStringLiteral("station_admin"));
    {
        // The scope closes this store straight after Open, so only an Open as the owner takes
        // place before the script runs.
        PostgresSessionStore owner;
        QVERIFY2(owner.Open(m_sOwner), qPrintable(owner.lastError()));
    }
    // runScript runs psql as the owner on the roles script, with -X to skip any psqlrc and -q for
    // quiet output. It succeeds only if psql finishes within 60 s, exits normally and returns code
    // 0. stderr is handed back through errors either way, so a failure can show it.
    const auto runScript = [this](QByteArray &errors) {
        QProcess psql;
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), m_sOwner, QStringLiteral("-f"),
                                            QStringLiteral(VEXO_STATION_ROLES)});
        const bool bFinished = psql.waitForFinished(60000);
        errors = psql.readAllStandardError();
        return bFinished && psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0;
    };
    // Without CREATEROLE the owner is told what it lacks, and nothing is made.
    QByteArray errors;
    QVERIFY(!runScript(errors));
    // The refusal must name both the missing privilege and the statement that grants it.
    QVERIFY2(errors.contains("may not create roles") && errors.contains("ALTER ROLE station_admin CREATEROLE"),
             errors.constData());
    // No vexo_ role may exist after the refused run.
    QCOMPARE(rowsOf(m_sSuperuser, "SELECT COUNT(*) FROM pg_roles WHERE rolname LIKE 'vexo_%'"), QStringList{"0"});
    // Grants CREATEROLE as the superuser, so the next two runs can make the roles.
    QCOMPARE(refusal(m_sSuperuser, "ALTER ROLE station_admin CREATEROLE"), QString());
    // Twice, as a station runs it again after an upgrade.
    for (int run = 0; run < 2; ++run)
        QVERIFY2(runScript(errors), errors.constData());
    // The desks' logins, made by the owner as the page says.
    const QString sLogins = QStringLiteral(
                                "DO $$BEGIN "
                                "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname='desk_a') THEN "
                                "CREATE ROLE desk_a LOGIN PASSWORD '%1' IN ROLE vexo_logger; "
                                "CREATE ROLE desk_b LOGIN PASSWORD '%1' IN ROLE vexo_logger; "
                                "CREATE ROLE review LOGIN PASSWORD '%1' IN ROLE vexo_browser; END IF; END$$")
                                .arg(QLatin1String(kPassword));
    // The IF NOT EXISTS on desk_a guards all three CREATE ROLE statements, so the block can run
    // again without failing.
    QCOMPARE(refusal(m_sOwner, sLogins.toUtf8().constData()), QString());

    // The other desk's sessions, which desk_a must leave alone: one being logged, one
    // ended without a seal, one sealed with an edit.
    PostgresSessionStore deskB;
    // desk_b's fixtures: B-1 left open with samples 1 and 2, B-2 ended without a seal, and B-3
    // sealed and then edited. The data-driven rows aim at exactly these states.
    QVERIFY2(deskB.Open(loginAs(QStringLiteral("desk_b"))), qPrintable(deskB.lastError()));
    QVERIFY2(deskB.InsertSession(session(QStringLiteral("B-1"), QStringLiteral("Morning"))),
             qPrintable(deskB.lastError()));
    QVERIFY(storeSamples(deskB, QStringLiteral("B-1"), 2));
    QVERIFY2(logEndedSession(deskB, QStringLiteral("B-2"), false), qPrintable(deskB.lastError()));
    QVERIFY2(logEndedSession(deskB, QStringLiteral("B-3"), true), qPrintable(deskB.lastError()));
    QVERIFY2(deskB.EditSessionInformation(session(QStringLiteral("B-3"), QStringLiteral("Checked"))),
             qPrintable(deskB.lastError()));
    // An edit made after sealing shows in the verdict as "(1 edit)" rather than breaking the seal.
    QCOMPARE(verdictOf(deskB, QStringLiteral("B-3")), QStringLiteral("intact (1 edit)"));
}

// Takes desk_a through a session's whole life as a logger: store, update, edit, end with a seal,
// edit after the seal, crash recovery, late seal and spooled forwarding.
void TestStationRoles::loggerStoresAndEndsItsOwnSessions()
{
    PostgresSessionStore desk;
    QVERIFY2(desk.Open(loginAs(QStringLiteral("desk_a"))), qPrintable(desk.lastError()));
    TSessionInfo news = session(QStringLiteral("A-1"), QStringLiteral("Evening news"));
    QVERIFY2(desk.InsertSession(news), qPrintable(desk.lastError()));
    QVERIFY2(storeSamples(desk, news.sReportID, 3), qPrintable(desk.lastError()));
    news.sTimeCodeStart = QStringLiteral("10:00:00:00");
    // Stores the start time before the session has ended.
    QVERIFY2(desk.UpdateSession(news), qPrintable(desk.lastError()));
    news.sOperatorName = QStringLiteral("Åse");
    QVERIFY2(desk.EditSessionInformation(news), qPrintable(desk.lastError()));
    news.sTimeCodeEnd = QStringLiteral("10:00:02:00");
    // Ending seals the session, so the verdict right after it is plain "intact".
    QVERIFY2(desk.EndSession(news), qPrintable(desk.lastError()));
    QCOMPARE(verdictOf(desk, news.sReportID), QStringLiteral("intact"));
    // The operator's edit of the sealed session, recorded in its history.
    news.sNotes = QStringLiteral("Checked");
    QVERIFY2(desk.EditSessionInformation(news), qPrintable(desk.lastError()));
    // One edit, although EditSessionInformation ran twice. The edit made before EndSession is not
    // counted in this history.
    QCOMPARE(desk.RetreiveSessionEdits(news.sReportID).size(), 1);
    QCOMPARE(verdictOf(desk, news.sReportID), QStringLiteral("intact (1 edit)"));

    // A session left without its end by a crash, finished and sealed at the next start.
    QVERIFY(desk.InsertSession(session(QStringLiteral("A-2"), QStringLiteral("Crashed"))));
    QVERIFY(storeSamples(desk, QStringLiteral("A-2"), 2));
    QList<FinishedSession> finished;
    // An empty first argument still finishes A-2, desk_a's only open session. B-1 is open as well
    // but belongs to desk_b, and the row check below shows it still has no time codes. A-2's
    // stored times read 10:00:00:00 to 10:00:01:00, the time codes of its two samples.
    QVERIFY2(desk.FinishInterruptedSessions({}, finished), qPrintable(desk.lastError()));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).sReportID, QStringLiteral("A-2"));
    QCOMPARE(verdictOf(desk, QStringLiteral("A-2")), QStringLiteral("intact (finished after an interruption)"));

    // An ended session without a seal, sealed later on the operator's request.
    QVERIFY2(logEndedSession(desk, QStringLiteral("A-3"), false), qPrintable(desk.lastError()));
    // A-3 was ended without a seal, so this seals it now, and the verdict marks it as sealed
    // later.
    QVERIFY2(desk.SealSessionLater(QStringLiteral("A-3")), qPrintable(desk.lastError()));
    SealVerdict later;
    QVERIFY(desk.VerifySessionSeal(QStringLiteral("A-3"), later));
    QVERIFY(later.bSealedLater);
    QCOMPARE(later.text(), QStringLiteral("intact (sealed later)"));

    // sLoggerRole holds the login that stored each session, and sOperator holds the edited
    // operator name. B-1 is untouched by desk_a's recovery.
    QCOMPARE(
        rowsOf(m_sOwner,
               "SELECT sReportId,sLoggerRole,sOperator,sTimeCodeStart,sTimeCodeEnd FROM "
               "kst_sessions WHERE sReportId IN ('B-1','A-1','A-2') ORDER BY nId"),
        (QStringList{QStringLiteral("B-1|desk_b||NULL|NULL"), QStringLiteral("A-1|desk_a|Åse|10:00:00:00|10:00:02:00"),
                     QStringLiteral("A-2|desk_a||10:00:00:00|10:00:01:00")}));
    // Samples are numbered 1 to 3 in the order they were stored.
    QCOMPARE(rowsOf(m_sOwner, "SELECT iSampleNumber FROM kst_loudness_levels WHERE sReportId='A-1' ORDER BY nId"),
             (QStringList{"1", "2", "3"}));

    // A logger's spool forwards a session and its samples, and again when the server's
    // answer was lost: what is stored is this login's, and counts as stored.
    const QList<SpooledWrite> forwarded{forwardedStart(QStringLiteral("A-4")),
                                        forwardedSample(QStringLiteral("A-4"), 1),
                                        forwardedSample(QStringLiteral("A-4"), 2)};
    // The same batch is forwarded twice and must succeed both times. The check below demands two
    // samples owned by desk_a, not four: the repeat counts as stored without adding rows.
    for (int round = 0; round < 2; ++round)
        QVERIFY2(desk.ForwardWrites(forwarded), qPrintable(desk.lastError()));
    QCOMPARE(rowsOf(m_sOwner,
                    "SELECT sLoggerRole,COUNT(*) FROM kst_loudness_levels JOIN kst_sessions USING "
                    "(sReportId) WHERE sReportId='A-4' GROUP BY sLoggerRole"),
             QStringList{"desk_a|2"});
}

// Each row names a login and a write to try as it. sql expects the server to raise an error.
// sqlChanging also counts a change that reaches no row as refused. throughStore goes through
// PostgresSessionStore and returns its Open error or the operation's lastError.
void TestStationRoles::writesBeyondTheRoleAreRefused_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<Write>("write");
    const auto sql = [](const char *statement) {
        // The lambda captures only the pointer; the string literals passed in live for the whole
        // program.
        return Write([statement](const QString &c) { return refusal(c, statement); });
    };
    const auto sqlChanging = [](const char *statement) {
        return Write([statement](const QString &c) { return refusal(c, statement, true); });
    };
    const auto throughStore = [](std::function<bool(PostgresSessionStore &)> operation) {
        return Write([operation](const QString &c) {
            PostgresSessionStore store;
            if (!store.Open(c))
                return store.lastError();
            // An empty result means the operation went through, which the test treats as
            // "allowed".
            return operation(store) ? QString() : store.lastError();
        });
    };
    // clang-format off
    QTest::newRow("logger deletes its own session") << "desk_a"
        << throughStore([](PostgresSessionStore &s) { return s.DeleteSessionData(QStringLiteral("A-1")); });
    QTest::newRow("logger changes a sample") << "desk_a"
        << sql("UPDATE kst_loudness_levels SET fLoudnessHi=0 WHERE sReportId='A-1'");
    QTest::newRow("logger deletes a sample") << "desk_a"
        << sql("DELETE FROM kst_loudness_levels WHERE sReportId='A-1'");
    QTest::newRow("logger ends another desk's session") << "desk_a"
        << throughStore([](PostgresSessionStore &s) { return s.EndSession(session("B-1", "Taken")); });
    QTest::newRow("logger edits another desk's session") << "desk_a"
        << throughStore([](PostgresSessionStore &s) { return s.EditSessionInformation(session("B-1", "Taken")); });
    QTest::newRow("logger stores a session in another's name") << "desk_a"
        << sql("INSERT INTO kst_sessions (sReportId,sLoggerRole) VALUES ('A-9','desk_b')");
    QTest::newRow("logger takes another desk's session") << "desk_a"
        << sql("UPDATE kst_sessions SET sLoggerRole='desk_a' WHERE sReportId='B-1'");
    QTest::newRow("logger changes a report id") << "desk_a"
        << sql("UPDATE kst_sessions SET sReportId='A-8' WHERE sReportId='A-1'");
    QTest::newRow("logger seals another desk's session later") << "desk_a"
        << throughStore([](PostgresSessionStore &s) { return s.SealSessionLater(QStringLiteral("B-2")); });
    QTest::newRow("logger seals another desk's session by hand") << "desk_a"
        << sql("INSERT INTO kst_session_seals (sReportId,sAlgorithm,iSamples) VALUES ('B-2','SHA-256',2)");
    QTest::newRow("logger records an edit of another desk's session") << "desk_a"
        << sql("INSERT INTO kst_session_edits (sReportId,sField,sNewValue) VALUES ('B-3','sTitle','Taken')");
    // sqlChanging is used because row-level security hides another desk's seal, signature and edit
    // rows instead of raising an error, so a plain UPDATE or DELETE would quietly reach no row.
    QTest::newRow("logger changes another desk's seal") << "desk_a"
        << sqlChanging("UPDATE kst_session_seals SET sHost='elsewhere' WHERE sReportId='B-3'");
    QTest::newRow("logger signs another desk's history anew") << "desk_a"
        << sqlChanging("UPDATE kst_seal_signatures SET sPublicKey=NULL,sSignature=NULL WHERE sReportId='B-3'");
    QTest::newRow("logger removes another desk's edit history") << "desk_a"
        << sqlChanging("DELETE FROM kst_session_edits WHERE sReportId='B-3'");
    // Plain sql: the login can see its own seal, so the server must raise an error; a statement
    // that quietly succeeds would count as allowed.
    QTest::newRow("logger removes its own seal") << "desk_a"
        << sql("DELETE FROM kst_session_seals WHERE sReportId='A-1'");
    QTest::newRow("logger moves its seal to another desk's session") << "desk_a"
        << sql("UPDATE kst_session_seals SET sReportId='B-2' WHERE sReportId='A-1'");
    // B-1 is being logged and holds samples 1 and 2: the next numbers, as another desk
    // would slip them in.
    QTest::newRow("logger adds samples to another desk's session") << "desk_a"
        << sql("INSERT INTO kst_loudness_levels (sReportId,iSampleNumber,sTimeCode,fLoudnessHi) VALUES "
               "('B-1',3,'10:00:02:00',-20),('B-1',4,'10:00:03:00',-20),('B-1',5,'10:00:04:00',-20)");
    // B-3 is sealed and holds samples 1 and 2, so 3 is the next number.
    QTest::newRow("logger adds a sample to another desk's sealed session") << "desk_a"
        << sql("INSERT INTO kst_loudness_levels (sReportId,iSampleNumber,sTimeCode) VALUES ('B-3',3,'10:00:02:00')");
    QTest::newRow("logger stores a sample into another desk's session") << "desk_a"
        << throughStore([](PostgresSessionStore &s) { return storeSamples(s, QStringLiteral("B-1"), 1); });
    // The report id belongs to no session at all.
    QTest::newRow("logger stores samples of no session") << "desk_a"
        << sql("INSERT INTO kst_loudness_levels (sReportId,iSampleNumber,sTimeCode) VALUES ('NOBODY',1,'10:00:00:00')");
    // The operation returns true, which counts as allowed, if ForwardWrites succeeds or if its
    // error is not marked as refused for good. The row passes only when the forward is refused and
    // that refusal is final.
    QTest::newRow("logger forwards a session under another desk's report id") << "desk_a"
        << throughStore([](PostgresSessionStore &s) {
               // Refused for good: its spool sets the session aside instead of sending it for ever.
               return s.ForwardWrites({forwardedStart(QStringLiteral("B-1")), forwardedSample(QStringLiteral("B-1"), 3)})
                      || !s.lastErrorRefusesForGood();
           });
    // Even the database owner's login must be refused here, so this row checks a rule that holds
    // beyond the logger and browser roles.
    QTest::newRow("owner's login stores samples of no session") << "station_admin"
        << sql("INSERT INTO kst_loudness_levels (sReportId,iSampleNumber,sTimeCode) VALUES ('NOBODY',1,'10:00:00:00')");
    // The browser rows try each kind of write through the store; a browsing login may only read.
    QTest::newRow("browser stores a session") << "review"
        << throughStore([](PostgresSessionStore &s) { return s.InsertSession(session("R-1", "Mine")); });
    QTest::newRow("browser stores a sample") << "review"
        << throughStore([](PostgresSessionStore &s) { return storeSamples(s, QStringLiteral("A-1"), 1); });
    QTest::newRow("browser edits a session") << "review"
        << throughStore([](PostgresSessionStore &s) { return s.EditSessionInformation(session("A-1", "Edited")); });
    QTest::newRow("browser deletes a session") << "review"
        << throughStore([](PostgresSessionStore &s) { return s.DeleteSessionData(QStringLiteral("A-1")); });
    QTest::newRow("browser seals a session later") << "review"
        << throughStore([](PostgresSessionStore &s) { return s.SealSessionLater(QStringLiteral("B-2")); });
    // clang-format on
}

void TestStationRoles::writesBeyondTheRoleAreRefused()
{
    QFETCH(QString, login);
    QFETCH(Write, write);
    // loggerStoresAndEndsItsOwnSessions creates A-1. When that test has not run first, for
    // instance when this function runs alone, desk_a logs a sealed A-1 here so that the rows aimed
    // at it have a target.
    if (rowsOf(m_sOwner, "SELECT 1 FROM kst_sessions WHERE sReportId='A-1'").isEmpty()) {
        PostgresSessionStore desk;
        QVERIFY2(desk.Open(loginAs(QStringLiteral("desk_a"))), qPrintable(desk.lastError()));
        QVERIFY2(logEndedSession(desk, QStringLiteral("A-1"), true), qPrintable(desk.lastError()));
    }
    // The snapshot is taken after A-1 exists, so only the write under test can make the two
    // differ.
    const QStringList before = archive();
    const QString sRefusal = write(loginAs(login));
    QVERIFY2(!sRefusal.isEmpty(), "the write was allowed");
    // A refused write must leave every archive table exactly as it was, including a batch refused
    // part of the way through.
    QCOMPARE(archive(), before);
}

void TestStationRoles::browserListsLoadsAndExports()
{
    const QString sReview = loginAs(QStringLiteral("review"));
    PostgresSessionStore browser;
    QVERIFY2(browser.Open(sReview), qPrintable(browser.lastError()));
    TdbResultSet listed;
    // Among the sessions stored so far, only B-1 is titled "Morning".
    QVERIFY2(browser.RetreiveSessionList(listed, {QStringLiteral("sTitle LIKE ?"), {QStringLiteral("%MORN%")}}),
             qPrintable(browser.lastError()));
    QCOMPARE(listed.rowCount(), 1);
    listed.first();
    QCOMPARE(SessionRow::Read(listed).sReportID, QStringLiteral("B-1"));
    // A browsing login can load another desk's session, here B-1 with both of its samples.
    const TSessionLoad load = SessionLoader::Load(browser, QStringLiteral("B-1"), {});
    QVERIFY2(load.sError.isEmpty(), qPrintable(load.sError));
    QCOMPARE(load.samples.size(), 2);

    QTemporaryDir dir;
    const QString sCsv = dir.filePath(QStringLiteral("b1.csv"));
    QProcess tool;
    // The export tool connects with the browser's own connection string. It must exit with code 0
    // and leave a non-empty CSV file.
    tool.start(QStringLiteral(VEXO_EXPORT_TOOL), {QStringLiteral("--server"), sReview, QStringLiteral("--report-id"),
                                                  QStringLiteral("B-1"), QStringLiteral("--csv"), sCsv});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    QVERIFY(QFile(sCsv).size() > 0);

    // Verifying only reads, in the store and in vexo-verify.
    QCOMPARE(verdictOf(browser, QStringLiteral("B-3")), QStringLiteral("intact (1 edit)"));
    QProcess verifier;
    // The URL gives only user, host, port and database, so the verifier reads the password from
    // PGPASSWORD.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), QLatin1String(kPassword));
    verifier.setProcessEnvironment(environment);
    verifier.start(QStringLiteral(VEXO_VERIFY_TOOL),
                   {QStringLiteral("--server"),
                    QStringLiteral("postgresql://review@127.0.0.1:%1/station?sslmode=disable").arg(m_cluster.port()),
                    QStringLiteral("--report-id"), QStringLiteral("B-3")});
    QVERIFY(verifier.waitForFinished(60000));
    QVERIFY2(verifier.exitCode() == 0, verifier.readAllStandardError().constData());
    // The verifier prints one line: the report id, then the same verdict text the store gave.
    QCOMPARE(verifier.readAllStandardOutput(), QByteArray("B-3 intact (1 edit)\n"));
}

// The forgery as it was tried: while desk_b logs a session through its spool, desk_a
// slips three rows under that report id and the next sample numbers. They are refused,
// desk_b's own samples are stored under those numbers, and its session verifies intact.
void TestStationRoles::forgedSamplesStayOutOfASessionBeingLogged()
{
    // desk_b's server entry, through which the writer connects and into whose spool folder it
    // writes.
    TDatabaseServer server;
    server.sHost = QStringLiteral("127.0.0.1");
    server.iPort = m_cluster.port();
    server.sDatabase = QStringLiteral("station");
    server.sUser = QStringLiteral("desk_b");
    server.sPassword = QLatin1String(kPassword);
    server.sSslMode = QStringLiteral("disable");
    const StoreLocation location = StoreLocation::onServer(server);
    QTemporaryDir spool;
    QVERIFY(spool.isValid());
    TSessionWriter writer;
    writer.setSpoolFolder(spool.path());
    // These spies count the samples the writer reports as stored and the writes it reports as
    // refused.
    QSignalSpy stored(&writer, &TSessionWriter::sampleStored);
    QSignalSpy refused(&writer, &TSessionWriter::writeRefused);

    TSessionInfo logged = session(QStringLiteral("B-9"), QStringLiteral("Late show"));
    // The writer's calls return before the server has answered; the signals show when the work is
    // done.
    writer.insertSession(location, logged);
    const auto logSample = [&](int iNumber) {
        TSampleRow sample;
        sample.sReportID = logged.sReportID;
        sample.sReportVersion = QStringLiteral("1");
        sample.sTimeCode = QStringLiteral("10:00:0%1:00").arg(iNumber - 1);
        sample.fLoudnessHi = -21.5;
        sample.fIntegrating = -23.0;
        writer.insertSample(location, sample);
    };
    for (int iNumber = 1; iNumber <= 3; ++iNumber)
        logSample(iNumber);
    // Waits until samples 1 to 3 are stored, so that B-9 exists and 4 to 6 are the next numbers
    // when desk_a tries them.
    QTRY_COMPARE_WITH_TIMEOUT(stored.count(), 3, 20000);

    const QString sForgery = refusal(loginAs(QStringLiteral("desk_a")),
                                     "INSERT INTO kst_loudness_levels (sReportId,iSampleNumber,sTimeCode,fLoudnessHi) "
                                     "VALUES ('B-9',4,'10:00:03:00',-5),('B-9',5,'10:00:04:00',-5),"
                                     "('B-9',6,'10:00:05:00',-5)");
    // The refusal text must name row-level security: refused by policy, not by some other error.
    QVERIFY2(sForgery.contains(QLatin1String("row-level security")), qPrintable(sForgery));

    // desk_b's own samples then take numbers 4 to 6, the same numbers the forgery tried to claim.
    for (int iNumber = 4; iNumber <= 6; ++iNumber)
        logSample(iNumber);
    logged.sTimeCodeStart = QStringLiteral("10:00:00:00");
    logged.sTimeCodeEnd = QStringLiteral("10:00:05:00");
    writer.updateSession(location, logged);
    // Polls waitUntilWritten in 100 ms waits for up to 20 s, until the writer has nothing left to
    // send.
    QTRY_VERIFY_WITH_TIMEOUT(writer.waitUntilWritten(100ms), 20000);
    QCOMPARE(stored.count(), 6);
    QCOMPARE(refused.count(), 0);
    // All six rows carry desk_b's -21.5 loudness and none carry the forged -5, so the numbers went
    // to desk_b's samples.
    QCOMPARE(rowsOf(m_sOwner,
                    "SELECT iSampleNumber,sTimeCode,fLoudnessHi FROM kst_loudness_levels WHERE "
                    "sReportId='B-9' ORDER BY iSampleNumber"),
             (QStringList{"1|10:00:00:00|-21.5", "2|10:00:01:00|-21.5", "3|10:00:02:00|-21.5", "4|10:00:03:00|-21.5",
                          "5|10:00:04:00|-21.5", "6|10:00:05:00|-21.5"}));
    PostgresSessionStore browser;
    QVERIFY2(browser.Open(loginAs(QStringLiteral("review"))), qPrintable(browser.lastError()));
    // A third login, the browser, checks the seal, so the verdict does not rest on desk_b's own
    // view.
    QCOMPARE(verdictOf(browser, logged.sReportID), QStringLiteral("intact"));
}

// The tests need no window, so the application runs without a GUI.
QTEST_GUILESS_MAIN(TestStationRoles)
#include "tst_stationroles.moc"

// Seals and the edit history on a PostgreSQL server, against the file: a session ended
// through either store is sealed, and a change made there with psql is found as on the
// file ("sqlite" and "postgresql" rows); the same rows chain to the same head in either
// store; an interrupted session is sealed after interruption, an older one later on
// request; a database of the first layout gets the seal's tables and keeps its
// sessions; and vexo-verify --server checks, seals later and checks a session report on
// the server as it does on a file; the read-only tools give up on a server that hangs.

#include "HungServer.h"
#include "PostgresCluster.h"

#include "access/SessionLoader.h"
#include "browse/SessionTexts.h"
#include "export/ExportOptions.h"
#include "export/PdfReport.h"
#include "postgres/PostgresSessionStore.h"
#include "seal/SampleRecords.h"
#include "seal/SealVerdict.h"
#include "seal/ServerValueEncoding.h"
#include "store/DatabaseServer.h"
#include "store/LoadedSession.h"
#include "store/SessionRow.h"
#include "store/dbSQLite.h"

#include <SQLiteCpp/Database.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>
#include <sodium.h>

namespace {

// Runs the sealing and edit history of both session stores, an SQLite file and a database on the
// PostgresCluster, through the same sessions and compares what each reports. StoreUnderTest opens
// a store of the kind a data row names on a fresh database and can change that database around the
// store, with SQLiteCpp or psql, after which the verdict is read through VerifySessionSeal or by
// running the verifier tool as a separate process. Sessions are logged as the writer does:
// InsertSession, five samples through InsertSessionData, then EndSession, which seals, or
// UpdateSession, which leaves the session ended but unsealed. The cluster lives in the test object
// and initTestCase checks it before any test; each test makes its own database, so tests share no
// rows.
const QString kSealed = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000AAAA");
// The report ids differ only in their last four characters: kSealed is the session each test
// changes, kOther a neighbour that must stay intact, kUnsealed one ended without a seal and kOpen
// one never ended.
const QString kOther = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000BBBB");
const QString kUnsealed = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000CCCC");
const QString kOpen = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000DDDD");

TSessionInfo sessionInfo(const QString &sReportID)
{
    TSessionInfo session;
    session.sReportID = sReportID;
    session.sReportVersion = QStringLiteral("1");
    session.sInstrument = QStringLiteral("Ember Series|25|123456|3|1.40|12");
    // A quote, a line break and a non-ASCII letter: the encoding takes them as stored.
    session.sShowTitle = QStringLiteral("Evening News 'late'");
    session.sShowNumber = QStringLiteral("42");
    session.sOperatorName = QStringLiteral("Søren");
    session.sFormat = QStringLiteral("HD");
    session.sNotes = QStringLiteral("Line one\nline two");
    session.rLoudnessSetup.fGateLevel = -10.0;
    session.rLoudnessSetup.fReferenceLevel = -23.0;
    // 0.1 + 0.2 is not exactly 0.3 as a double, so the stored reference level needs all its
    // significant digits to come back unchanged from either store.
    session.rLoudnessSetup.fMeterPeakLevel = 0.1 + 0.2;
    session.rLoudnessSetup.iSlidingWindow = 3;
    return session;
}

// Five samples as the writer stores them, keeping their records when given; one level
// is no number, one has more digits than a meter sends.
bool logSamples(SessionStore &store, const QString &sReportID, SampleRecords *records)
{
    // The samples get timecodes 10:00:00:00 to 10:00:04:00; the argument fills a single seconds
    // digit, so the count must stay below ten.
    for (int i = 0; i < 5; ++i) {
        // The second sample's low level is NaN, which a file holds as NULL.
        const double fLo = i == 1 ? std::numeric_limits<double>::quiet_NaN() : -30.25 + i;
        // The third sample's integrated level carries 1e-13 more than -23.4; resetting it to -23.4
        // with SQL is the change the "level with a digit more" row must catch.
        const double fInt = i == 2 ? -23.4 + 1e-13 : -23.4;
        // The first failing insert stops the loop, with the earlier samples already stored.
        if (!store.InsertSessionData(sReportID, QStringLiteral("1"), QStringLiteral("10:00:0%1:00").arg(i), 0, 0,
                                     -20.5 - i, fLo, -3.1 - i, fInt, 3, i % 3, records))
            return false;
    }
    return true;
}

// A session logged and ended through the store, as the writer does.
bool logSession(SessionStore &store, const QString &sReportID, bool bKeepRecords = true)
{
    TSessionInfo session = sessionInfo(sReportID);
    SampleRecords records;
    // With bKeepRecords one SampleRecords collects every inserted sample and goes to EndSession,
    // so the seal is built from the writer's records; with nullptr it is built from the rows read
    // back.
    if (!store.InsertSession(session) || !logSamples(store, sReportID, bKeepRecords ? &records : nullptr))
        return false;
    // The end timecodes match the first and last sample, the same end that
    // FinishInterruptedSessions gives an interrupted session.
    session.sTimeCodeStart = QStringLiteral("10:00:00:00");
    session.sTimeCodeEnd = QStringLiteral("10:00:04:00");
    return store.EndSession(session, bKeepRecords ? &records : nullptr);
}

// A session ended without a seal, as an older program stored it.
bool logUnsealedSession(SessionStore &store, const QString &sReportID)
{
    TSessionInfo session = sessionInfo(sReportID);
    if (!store.InsertSession(session) || !logSamples(store, sReportID, nullptr))
        return false;
    session.sTimeCodeStart = QStringLiteral("10:00:00:00");
    session.sTimeCodeEnd = QStringLiteral("10:00:04:00");
    // UpdateSession stores the end without sealing, which reads as unsealed and is what sealing
    // later acts on.
    return store.UpdateSession(session);
}

bool editNotes(SessionStore &store, const QString &sReportID, const QString &sNotes)
{
    // Starting from the full session info means every field but the notes equals what was logged,
    // so the store records a single edit, of sNotes.
    TSessionInfo session = sessionInfo(sReportID);
    session.sNotes = sNotes;
    return store.EditSessionInformation(session);
}

QString verdictOf(SessionStore &store, const QString &sReportID)
{
    SealVerdict verdict;
    // A failed check returns "failed: " and the store's error in place of a verdict, so a QCOMPARE
    // against a verdict prints the error.
    if (!store.VerifySessionSeal(sReportID, verdict))
        return QStringLiteral("failed: ") + store.lastError();
    return verdict.text();
}

// The superuser's password and a connection string's value of a keyword.
QString valueIn(const QString &sConnInfo, const QString &sKeyword)
{
    // The connection string is split on single spaces; the first part starting with keyword= gives
    // the value with its single quotes removed, and a missing keyword gives an empty string.
    for (const QString &part : sConnInfo.split(QLatin1Char(' '))) {
        if (part.startsWith(sKeyword + QLatin1Char('=')))
            return part.mid(sKeyword.size() + 1).remove(QLatin1Char('\''));
    }
    return {};
}

// Runs SQL on the server as another client would.
bool psql(const QString &sConnInfo, const QString &sql)
{
    QProcess client;
    // -X skips the user's psqlrc, -q quiets notices and ON_ERROR_STOP=1 makes the first failing
    // statement end psql with a nonzero exit, so a batch that fails part way returns false.
    client.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                          QStringLiteral("ON_ERROR_STOP=1"), sConnInfo, QStringLiteral("-c"), sql});
    // A run longer than 60 s, a crash or a nonzero exit all count as failure, with psql's error
    // output shown as a warning.
    if (!client.waitForFinished(60000) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        qWarning("psql: %s", client.readAllStandardError().constData());
        return false;
    }
    return true;
}

struct VerifierRun
{
    // -1 remains when the tool did not finish normally, since runVerifier then returns a default
    // record.
    int iExitCode = -1;
    QString sOutput;
    QByteArray errors;
};

// vexo-verify with the arguments, and PGPASSWORD when given.
VerifierRun runVerifier(const QStringList &arguments, const QString &sPassword = {})
{
    QProcess verifier;
    // PGPASSWORD, read by libpq, carries the password so the URL need not; without one the tool
    // inherits the test's environment.
    if (!sPassword.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), sPassword);
        verifier.setProcessEnvironment(environment);
    }
    verifier.start(QStringLiteral(VEXO_VERIFY_TOOL), arguments);
    // A timeout after 60 s or a crash gives the default record with exit code -1 and no output.
    if (!verifier.waitForFinished(60000) || verifier.exitStatus() != QProcess::NormalExit)
        return {};
    return {verifier.exitCode(), QString::fromUtf8(verifier.readAllStandardOutput()), verifier.readAllStandardError()};
}

// The store named by a data row, open on an empty database of its own; sql() changes it
// by other means (sqlite3's library, or psql).
class StoreUnderTest
{
public:
    // A failure to create or open is kept in m_sFailure instead of ending the constructor, so each
    // test checks failure() before using the store.
    StoreUnderTest(const QString &sKind, const PostgresCluster &cluster)
    {
        if (sKind == QLatin1String("sqlite")) {
            auto file = std::make_unique<TdbSQLite>();
            m_sFile = m_folder.filePath(QStringLiteral("sessions.DB3"));
            // Creation must report Created, so a file that already existed would count as a
            // failure.
            if (file->CreateSQLiteDB(m_sFile) != TCreateDBResult::Created || !file->OpenSQLiteDB(m_sFile))
                m_sFailure = file->lastError();
            m_store = std::move(file);
        } else {
            auto server = std::make_unique<PostgresSessionStore>();
            // The static counter names every server store of the run seal_1, seal_2 and so on,
            // since one test may hold several.
            static int iCase = 0;
            m_sConnInfo = cluster.createDatabase(QStringLiteral("seal_%1").arg(++iCase));
            if (!server->Open(m_sConnInfo))
                m_sFailure = server->lastError();
            m_store = std::move(server);
        }
    }

    // Dereferencing yields the store as a SessionStore, so the helpers take *db and calls go
    // through db->.
    SessionStore &operator*() const { return *m_store; }
    SessionStore *operator->() const { return m_store.get(); }
    QString failure() const { return m_sFailure; }
    // An empty connection string marks the file kind, which verify() and sql() test for.
    QString connInfo() const { return m_sConnInfo; }

    // vexo-verify on the file, or with --server on the server, with the options.
    VerifierRun verify(const QStringList &options, const PostgresCluster &cluster) const
    {
        // On a file the path follows the options as the last argument.
        if (m_sConnInfo.isEmpty())
            return runVerifier(options + QStringList{m_sFile});
        // On the server the URL carries no password; it travels in PGPASSWORD, taken from the
        // connection string.
        return runVerifier(QStringList{QStringLiteral("--server"), url(cluster)} + options,
                           valueIn(m_sConnInfo, QStringLiteral("password")));
    }

    // The server as the settings keep it, without its password.
    QString url(const PostgresCluster &cluster) const
    {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=disable")
            .arg(valueIn(m_sConnInfo, QStringLiteral("user")))
            .arg(cluster.port())
            .arg(valueIn(m_sConnInfo, QStringLiteral("dbname")));
    }

    bool sql(const QString &statements)
    {
        // On the server the statements run through psql as a separate client while the store's
        // connection stays open.
        if (!m_sConnInfo.isEmpty())
            return psql(m_sConnInfo, statements);
        // On a file the store's connection is closed first, then the statements run on a new
        // read-write connection; SQLiteCpp's exec throws on an SQL error rather than returning
        // false, so true only means nothing was thrown.
        m_store->close();
        SQLite::Database database(m_sFile.toStdString(), SQLite::OPEN_READWRITE);
        database.exec(statements.toStdString());
        return true;
    }

private:
    // Declared before m_store, the folder is destroyed after it, so the store is gone before its
    // file is removed.
    QTemporaryDir m_folder;
    QString m_sFile;
    QString m_sConnInfo;
    // Owns a TdbSQLite or a PostgresSessionStore according to the kind.
    std::unique_ptr<SessionStore> m_store;
    QString m_sFailure;
};

// The layout the first release made on the server, to the statement.
constexpr const char *kVersion1Layout =
    "CREATE TABLE IF NOT EXISTS kst_schema_version (bOneRow boolean PRIMARY KEY DEFAULT true CHECK (bOneRow),"
    "iSchemaVersion integer NOT NULL);"
    "CREATE TABLE IF NOT EXISTS kst_sessions (nId bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    "sReportId text NOT NULL UNIQUE,iVersion integer,dtDateTime double precision,sInstrument text,sTitle text,"
    "sNo text,sOperator text,sFormat text,sNotes text,sTimeCodeStart text COLLATE \"C\","
    "sTimeCodeEnd text COLLATE \"C\",iLoudnessPeakMode integer,iLoudnessCaptureMode integer,"
    "iLoudnessScaleMode integer,iLoudnessReferenceMode integer,iLoudnessSlidingWindow integer,"
    "fLoudnessGateLevel double precision,iLoudnessGateMode integer,fLoudnessReferenceLevel double precision,"
    "fLoudnessPeakLevel double precision,iLoudnessFilter integer);"
    "CREATE INDEX IF NOT EXISTS kst_sessions_dtdatetime ON kst_sessions (dtDateTime);"
    "CREATE TABLE IF NOT EXISTS kst_loudness_levels (nId bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    "sReportId text NOT NULL,iSampleNumber integer NOT NULL,iVersion integer,dtDateTime double precision,"
    "sTimeCode text COLLATE \"C\",iPeakChannel integer,fInstantaneousPeak double precision,"
    "fLoudnessHi double precision,fLoudnessLo double precision,fLoudnessInt double precision,"
    "UNIQUE (sReportId,iSampleNumber));"
    "INSERT INTO kst_schema_version (iSchemaVersion) VALUES (1);";

// The two store kinds as data rows, for the tests that run the same steps on each.
void addStores()
{
    QTest::addColumn<QString>("store");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

} // namespace

class TestServerSeal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void changesMadeElsewhereAreFound_data();
    void changesMadeElsewhereAreFound();
    void sameRowsChainToTheSameHead_data();
    void sameRowsChainToTheSameHead();
    void valuesEncodeAsTheFileQuotesThem_data();
    void valuesEncodeAsTheFileQuotesThem();
    void sampleTheWriterDidNotKeepIsSealedToo();
    void editsAfterTheSealAreRecorded_data();
    void editsAfterTheSealAreRecorded();
    void interruptedSessionIsSealedAfterItsEnd_data();
    void interruptedSessionIsSealedAfterItsEnd();

    void firstLayoutGetsTheSealsAndKeepsItsSessions();
    void verifierChecksTheServer_data();
    void verifierChecksTheServer();
    void verifierSealsLaterAsInAFile_data();
    void verifierSealsLaterAsInAFile();
    void reportOfAServerSessionIsChecked_data();
    void reportOfAServerSessionIsChecked();
    void serverSignsTheDocumentedRecord();
    void whatIsLeftOfARemovedSealIsNeverSealedOver_data();
    void whatIsLeftOfARemovedSealIsNeverSealedOver();
    void deletedSessionTakesItsSealWithIt_data();
    void deletedSessionTakesItsSealWithIt();
    void toolsGiveUpOnAServerThatHangs_data();
    void toolsGiveUpOnAServerThatHangs();

private:
    // Serves every test; each creates a database of its own on it.
    PostgresCluster m_cluster;
};

// A failure in initTestCase keeps every test function from running, so a cluster that did not
// start is reported once.
void TestServerSeal::initTestCase()
{
    QVERIFY2(m_cluster.failure().isEmpty(), qPrintable(m_cluster.failure()));
}

// Each change is applied to kSealed only; "sealed at" alters a signed value and is caught by the
// signature, the three marks rows damage only the marks and still read as intact with a note, and
// deleting the signature row reads the same as clearing its key and signature.
void TestServerSeal::changesMadeElsewhereAreFound_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("verdict");

    // Every session has one edit of its notes; %1 is the column that numbers the samples
    // in logging order (1 to 5).
    // clang-format off
    const struct { const char *name; const char *sql; const char *verdict; } changes[] = {
        {"untouched",          "",                                                                     "intact (1 edit)"},
        {"level altered",      "UPDATE kst_loudness_levels SET fLoudnessHi=-20.4 WHERE %1=3",          "altered: sample 3"},
        {"level with a digit more", "UPDATE kst_loudness_levels SET fLoudnessInt=-23.4 WHERE %1=3",    "altered: sample 3"},
        {"level made NULL",    "UPDATE kst_loudness_levels SET fLoudnessHi=NULL WHERE %1=4",           "altered: sample 4"},
        {"sample deleted",     "DELETE FROM kst_loudness_levels WHERE %1=2",                           "altered: sample 2"},
        {"title",              "UPDATE kst_sessions SET sTitle='Late News'",                           "altered: field sTitle"},
        {"end timecode",       "UPDATE kst_sessions SET sTimeCodeEnd='10:00:03:00'",                   "altered: field sTimeCodeEnd"},
        {"edited field reset", "UPDATE kst_sessions SET sNotes='Line one'",                            "altered: field sNotes"},
        {"edit altered",       "UPDATE kst_session_edits SET sNewValue='Forged'",                      "altered: edit 1"},
        {"edit removed",       "DELETE FROM kst_session_edits",                                        "altered: edit 1"},
        {"sealed at",          "UPDATE kst_session_seals SET sSealedAt='2020-01-01T00:00:00Z'",        "signature invalid"},
        {"signature removed",  "UPDATE kst_seal_signatures SET sPublicKey=NULL,sSignature=NULL",       "altered: signature removed"},
        {"signature row deleted", "DELETE FROM kst_seal_signatures",                                   "altered: signature removed"},
        {"seal removed",       "DELETE FROM kst_session_seals",                                        "altered: seal removed"},
        {"session row deleted","DELETE FROM kst_sessions",                                             "altered: session row missing"},
        {"field marks damaged","UPDATE kst_session_seals SET bFieldMarks=bChainMarks",                 "intact (1 edit, marks damaged)"},
        {"chain marks damaged","UPDATE kst_session_seals SET bChainMarks=bFieldMarks",                 "intact (1 edit, marks damaged)"},
        {"edit link cleared",  "UPDATE kst_session_edits SET sLink=NULL",                              "intact (1 edit, marks damaged)"},
    };
    // clang-format on
    for (const auto &change : changes) {
        // On the file samples are numbered by nId, on the server by iSampleNumber; in a fresh file
        // kSealed's five samples are inserted first and so get nId 1 to 5, matching the server's
        // numbers.
        QTest::addRow("sqlite: %s", change.name)
            << QStringLiteral("sqlite")
            << QString::fromLatin1(change.sql).replace(QStringLiteral("%1"), QStringLiteral("nId"))
            << QString::fromLatin1(change.verdict);
        QTest::addRow("postgresql: %s", change.name)
            << QStringLiteral("postgresql")
            << QString::fromLatin1(change.sql).replace(QStringLiteral("%1"), QStringLiteral("iSampleNumber"))
            << QString::fromLatin1(change.verdict);
    }
}

void TestServerSeal::changesMadeElsewhereAreFound()
{
    QFETCH(QString, store);
    QFETCH(QString, sql);
    QFETCH(QString, verdict);

    StoreUnderTest db(store, m_cluster);
    QVERIFY2(db.failure().isEmpty(), qPrintable(db.failure()));
    QVERIFY2(logSession(*db, kSealed), qPrintable(db->lastError()));
    QVERIFY2(editNotes(*db, kSealed, QStringLiteral("Line one\nchecked")), qPrintable(db->lastError()));
    QVERIFY2(logSession(*db, kOther), qPrintable(db->lastError()));

    if (!sql.isEmpty()) {
        // The change is narrowed to kSealed by adding its id to an existing WHERE or by starting
        // one; this works because each statement is a single one with no trailing semicolon and
        // every table named has sReportId.
        const QString onlySealed = sql.contains(QLatin1String(" WHERE "))
                                       ? sql + QStringLiteral(" AND sReportId='%1'").arg(kSealed)
                                       : sql + QStringLiteral(" WHERE sReportId='%1'").arg(kSealed);
        QVERIFY(db.sql(onlySealed));
    }
    // kSealed carries one edit of its notes, so an untouched run reads "intact (1 edit)".
    QCOMPARE(verdictOf(*db, kSealed), verdict);
    // kOther reads plain intact, showing that neither the change nor the edit reached it.
    QCOMPARE(verdictOf(*db, kOther), QStringLiteral("intact"));
}

void TestServerSeal::sameRowsChainToTheSameHead_data()
{
    QTest::addColumn<bool>("keepRecords");
    QTest::newRow("sealed from the writer's records") << true;
    QTest::newRow("sealed from the rows read back") << false;
}

// Both kinds log the same session, and the chain head and public key must match, so both stores
// hash the same rows to the same 64-character head and sign with the same key.
void TestServerSeal::sameRowsChainToTheSameHead()
{
    QFETCH(bool, keepRecords);
    StoreUnderTest file(QStringLiteral("sqlite"), m_cluster);
    StoreUnderTest server(QStringLiteral("postgresql"), m_cluster);
    QVERIFY2(file.failure().isEmpty() && server.failure().isEmpty(), qPrintable(file.failure() + server.failure()));
    QVERIFY2(logSession(*file, kSealed, keepRecords), qPrintable(file->lastError()));
    QVERIFY2(logSession(*server, kSealed, keepRecords), qPrintable(server->lastError()));

    SealVerdict onFile;
    SealVerdict onServer;
    QVERIFY(file->VerifySessionSeal(kSealed, onFile));
    QVERIFY2(server->VerifySessionSeal(kSealed, onServer), qPrintable(server->lastError()));
    QCOMPARE(onServer.text(), QStringLiteral("intact"));
    QCOMPARE(onServer.sChainHead.size(), 64);
    QCOMPARE(onServer.sChainHead, onFile.sChainHead);
    // A session sealed at its end carries neither the interruption mark nor the sealed-later mark.
    QVERIFY(!onServer.bSealedAfterInterruption && !onServer.bSealedLater);
    QVERIFY(!onServer.publicKey.isEmpty());
    QCOMPARE(onServer.publicKey, onFile.publicKey);
}

// Each row pairs a server expression with the literal a file column of the named type would hold;
// SQLite's quote() of that stored value is the reference the server encoding must match byte for
// byte.
void TestServerSeal::valuesEncodeAsTheFileQuotesThem_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("column");

    // The value as the server gives it back, and as a file holds it in a column of the
    // file's type (a level that is no number is NULL there).
    // clang-format off
    QTest::newRow("one decimal")         << "-23.4::float8"                  << "-23.4"                         << "REAL";
    QTest::newRow("a digit more")        << "-23.4::float8+1e-13::float8"    << "-23.4+1e-13"                   << "REAL";
    QTest::newRow("no 15-digit form")    << "0.1::float8+0.2::float8"        << "0.1+0.2"                       << "REAL";
    QTest::newRow("whole")               << "3::float8"                      << "3.0"                           << "REAL";
    QTest::newRow("exponent from 1e15")  << "1e15::float8"                   << "1e15"                          << "REAL";
    QTest::newRow("beyond 15 digits")    << "123456789012345678::float8"     << "123456789012345678.0"          << "REAL";
    QTest::newRow("small")               << "1.5e-7::float8"                 << "1.5e-7"                        << "REAL";
    QTest::newRow("largest")             << "1.7976931348623157e308::float8" << "1.7976931348623157e308"        << "REAL";
    QTest::newRow("negative zero")       << "'-0'::float8"                   << "-0.0"                          << "REAL";
    QTest::newRow("infinity")            << "'Infinity'::float8"             << "9e999"                         << "REAL";
    QTest::newRow("minus infinity")      << "'-Infinity'::float8"            << "-9e999"                        << "REAL";
    QTest::newRow("not a number")        << "'NaN'::float8"                  << "NULL"                          << "REAL";
    QTest::newRow("NULL level")          << "NULL::float8"                   << "NULL"                          << "REAL";
    QTest::newRow("integer")             << "-7::integer"                    << "-7"                            << "INTEGER";
    QTest::newRow("largest bigint")      << "9223372036854775807::bigint"    << "9223372036854775807"           << "INTEGER";
    QTest::newRow("text with quotes")    << "'It''s ''late'''::text"         << "'It''s ''late'''"              << "TEXT";
    QTest::newRow("empty text")          << "''::text"                       << "''"                            << "TEXT";
    QTest::newRow("letters, line break") << "E'S\\u00f8ren\\nline two'"      << "'Søren'||char(10)||'line two'" << "TEXT";
    QTest::newRow("NULL text")           << "NULL::text"                     << "NULL"                          << "TEXT";
    // clang-format on
}

void TestServerSeal::valuesEncodeAsTheFileQuotesThem()
{
    QFETCH(QString, server);
    QFETCH(QString, file);
    QFETCH(QString, column);

    pqxx::connection connection(m_cluster.connInfo().toStdString());
    pqxx::read_transaction work(connection);
    // Selecting the expression twice gives a two-column row, so joined() can be checked to put a
    // comma between the encodings.
    const pqxx::result rows = work.exec(QStringLiteral("SELECT %1,%1").arg(server).toStdString());
    // An in-memory database stores the literal under the same column type rules as a file, so
    // quote() returns it as the file would hold it.
    SQLite::Database held(":memory:", SQLite::OPEN_READWRITE);
    held.exec(QStringLiteral("CREATE TABLE t (v %1); INSERT INTO t VALUES (%2)").arg(column, file).toStdString());
    const QByteArray quoted = QByteArray::fromStdString(held.execAndGet("SELECT quote(v) FROM t").getString());

    ServerValueEncoding encoding;
    QCOMPARE(encoding.of(rows[0][0]), quoted);
    // joined() over the first two columns must equal both encodings with a single comma and
    // nothing around them.
    QCOMPARE(QByteArray::fromStdString(encoding.joined(rows[0], 0, 2)), quoted + ',' + quoted);
}

void TestServerSeal::sampleTheWriterDidNotKeepIsSealedToo()
{
    // A sample can reach the server by another way than the writer's connection (a
    // logger's local spool, forwarded later): the seal covers every stored sample.
    StoreUnderTest server(QStringLiteral("postgresql"), m_cluster);
    QVERIFY2(server.failure().isEmpty(), qPrintable(server.failure()));
    TSessionInfo session = sessionInfo(kSealed);
    SampleRecords records;
    QVERIFY(server->InsertSession(session));
    QVERIFY(logSamples(*server, kSealed, &records));
    // This sixth sample is inserted without the records argument, so the records EndSession
    // receives hold five samples and the seal must still cover the sixth read from the table.
    QVERIFY(server->InsertSessionData(kSealed, QStringLiteral("1"), QStringLiteral("10:00:05:00"), 0, 0, -20.0, -30.0,
                                      -3.0, -23.0, 3, 1));
    session.sTimeCodeStart = QStringLiteral("10:00:00:00");
    session.sTimeCodeEnd = QStringLiteral("10:00:05:00");
    QVERIFY2(server->EndSession(session, &records), qPrintable(server->lastError()));
    QCOMPARE(verdictOf(*server, kSealed), QStringLiteral("intact"));
}

void TestServerSeal::editsAfterTheSealAreRecorded_data()
{
    addStores();
}

void TestServerSeal::editsAfterTheSealAreRecorded()
{
    QFETCH(QString, store);
    StoreUnderTest db(store, m_cluster);
    QVERIFY2(db.failure().isEmpty(), qPrintable(db.failure()));
    // Not sealed yet: an edit is not recorded.
    QVERIFY(db->InsertSession(sessionInfo(kSealed)));
    // Before EndSession the session has no seal, so this edit leaves no history; the empty
    // lastError shows the empty list is not a failed read.
    QVERIFY(editNotes(*db, kSealed, QStringLiteral("before the end")));
    QVERIFY(db->RetreiveSessionEdits(kSealed).isEmpty());
    QVERIFY2(db->lastError().isEmpty(), qPrintable(db->lastError()));
    QVERIFY(logSamples(*db, kSealed, nullptr));
    TSessionInfo ended = sessionInfo(kSealed);
    ended.sTimeCodeStart = QStringLiteral("10:00:00:00");
    ended.sTimeCodeEnd = QStringLiteral("10:00:04:00");
    // EndSession without records seals from the stored rows.
    QVERIFY2(db->EndSession(ended), qPrintable(db->lastError()));
    QCOMPARE(verdictOf(*db, kSealed), QStringLiteral("intact"));

    QVERIFY(editNotes(*db, kSealed, QStringLiteral("checked")));
    // Saving without a change records nothing.
    QVERIFY(editNotes(*db, kSealed, QStringLiteral("checked")));
    // A second end, as a Disconnect makes, is an edit of what it changes, not a new seal.
    ended.sShowTitle = QStringLiteral("Late News");
    // This second end carries the new title and, being built from sessionInfo, the original notes,
    // so it records two edits, the title and then sNotes back to its first text: three in all with
    // the earlier one.
    QVERIFY2(db->EndSession(ended), qPrintable(db->lastError()));
    QCOMPARE(verdictOf(*db, kSealed), QStringLiteral("intact (3 edits)"));

    const QList<SessionEdit> edits = db->RetreiveSessionEdits(kSealed);
    QCOMPARE(edits.size(), 3);
    QCOMPARE(edits.at(0).sField, QStringLiteral("sNotes"));
    QCOMPARE(edits.at(0).sOldValue, QStringLiteral("Line one\nline two"));
    QCOMPARE(edits.at(0).sNewValue, QStringLiteral("checked"));
    QCOMPARE(edits.at(1).sField, QStringLiteral("sTitle"));
    QCOMPARE(edits.at(1).sNewValue, QStringLiteral("Late News"));
    QCOMPARE(edits.at(2).sField, QStringLiteral("sNotes"));
    QCOMPARE(edits.at(2).sNewValue, QStringLiteral("Line one\nline two"));
    // Each edit also records when and from which host it was made.
    QVERIFY(!edits.at(0).sEditedAt.isEmpty() && !edits.at(0).sHost.isEmpty());

    // Sealing later refuses a sealed session and keeps its history.
    QVERIFY(!db->SealSessionLater(kSealed));
    QCOMPARE(db->lastError(), QStringLiteral("The session is sealed already."));
    QCOMPARE(verdictOf(*db, kSealed), QStringLiteral("intact (3 edits)"));
}

void TestServerSeal::interruptedSessionIsSealedAfterItsEnd_data()
{
    addStores();
}

void TestServerSeal::interruptedSessionIsSealedAfterItsEnd()
{
    QFETCH(QString, store);
    StoreUnderTest db(store, m_cluster);
    QVERIFY2(db.failure().isEmpty(), qPrintable(db.failure()));
    QVERIFY(db->InsertSession(sessionInfo(kSealed)));
    // Both sessions are left without an end; kOther plays the one still being logged.
    QVERIFY(logSamples(*db, kSealed, nullptr));
    QVERIFY(db->InsertSession(sessionInfo(kOther)));
    QVERIFY(logSamples(*db, kOther, nullptr));

    // The session still being logged is neither finished nor sealed.
    QList<FinishedSession> finished;
    // kOther is passed as the current session and left out, so only kSealed is finished, with the
    // end timecode of its last sample.
    QVERIFY2(db->FinishInterruptedSessions(kOther, finished), qPrintable(db->lastError()));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).sTimeCodeEnd, QStringLiteral("10:00:04:00"));
    SealVerdict verdict;
    QVERIFY(db->VerifySessionSeal(kSealed, verdict));
    QCOMPARE(verdict.text(), QStringLiteral("intact (finished after an interruption)"));
    QVERIFY(verdict.bSealedAfterInterruption);
    // The session left out gets no seal.
    QCOMPARE(verdictOf(*db, kOther), QStringLiteral("unsealed"));

    // A sealed session whose end was removed by other means stays as it is found.
    QVERIFY(db.sql(QStringLiteral("UPDATE kst_sessions SET sTimeCodeEnd=NULL WHERE sReportId='%1'").arg(kSealed)));
    // The second pass leaves kSealed alone though its end is gone, and the verdict reports the
    // cleared field.
    QVERIFY2(db->FinishInterruptedSessions(kOther, finished), qPrintable(db->lastError()));
    QVERIFY(finished.isEmpty());
    QCOMPARE(verdictOf(*db, kSealed), QStringLiteral("altered: field sTimeCodeEnd"));
}

void TestServerSeal::firstLayoutGetsTheSealsAndKeepsItsSessions()
{
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("first_layout"));
    // The first-release layout is built with psql before any store opens the database, so Open has
    // to bring it to the current layout.
    QVERIFY(psql(sConnInfo, QString::fromLatin1(kVersion1Layout)));
    // Sessions the first release logged: one ended, one still open.
    QVERIFY(psql(sConnInfo,
                 QStringLiteral("INSERT INTO kst_sessions (sReportId,sTitle,sTimeCodeStart,sTimeCodeEnd) VALUES "
                                "('%1','Ended','10:00:00:00','10:00:01:00'),('%2','Open',NULL,NULL);"
                                "INSERT INTO kst_loudness_levels (sReportId,iSampleNumber,sTimeCode,fLoudnessHi) "
                                "VALUES ('%1',1,'10:00:00:00',-20.5),('%1',2,'10:00:01:00',-21.0)")
                     .arg(kSealed, kOther)));

    PostgresSessionStore store;
    QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));
    // Opening moved the schema to the current version.
    QCOMPARE(store.schemaVersion(), PostgresSessionStore::kSchemaVersion);
    // Both old sessions are still counted after the change of layout.
    QCOMPARE(store.CountSessions(), 2);
    // Sessions from the first layout carry no seal and no history.
    QCOMPARE(verdictOf(store, kSealed), QStringLiteral("unsealed"));
    QVERIFY(store.RetreiveSessionEdits(kSealed).isEmpty());
    QVERIFY2(store.lastError().isEmpty(), qPrintable(store.lastError()));

    // Only an ended session is sealed later, marked so.
    QVERIFY(!store.SealSessionLater(kOther));
    QVERIFY(store.lastError().contains(QLatin1String("has not ended")));
    QVERIFY2(store.SealSessionLater(kSealed), qPrintable(store.lastError()));
    SealVerdict verdict;
    QVERIFY(store.VerifySessionSeal(kSealed, verdict));
    QCOMPARE(verdict.text(), QStringLiteral("intact (sealed later)"));
    QVERIFY(verdict.bSealedLater);

    // The version row moved once; a second program finds it migrated.
    pqxx::connection connection(sConnInfo.toStdString());
    pqxx::nontransaction work(connection);
    const pqxx::result version = work.exec("SELECT iSchemaVersion FROM kst_schema_version");
    // The version table allows one row only, its boolean key being checked true, and that row must
    // now hold the current version.
    QCOMPARE(version.size(), pqxx::result::size_type(1));
    QCOMPARE(version[0][0].as<int>(), PostgresSessionStore::kSchemaVersion);
    // A second store opening the same database must read the same sealed-later verdict.
    PostgresSessionStore again;
    QVERIFY2(again.Open(sConnInfo), qPrintable(again.lastError()));
    QCOMPARE(verdictOf(again, kSealed), QStringLiteral("intact (sealed later)"));
}

void TestServerSeal::verifierChecksTheServer_data()
{
    // Exit codes as the rows fix them: 0 when everything checked is intact, 9 when a session is
    // altered, 10 when one is unsealed and the others intact, 1 for refused arguments or an
    // unknown id, 2 when the server cannot be reached or refuses the login.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    // clang-format off
    QTest::newRow("all intact")      << QString() << QStringList{}                                  << 0  << kSealed + " intact\n" + kOther + " intact\n";
    QTest::newRow("one of them")     << QString() << QStringList{"--report-id", kOther}             << 0  << kOther + " intact\n";
    QTest::newRow("altered")         << "UPDATE kst_loudness_levels SET iPeakChannel=7 WHERE iSampleNumber=3 AND sReportId='" + kSealed + "'"
                                                  << QStringList{}                                  << 9  << kSealed + " altered: sample 3\n" + kOther + " intact\n";
    // Removing both the seal and its signature reads as unsealed, while removing the seal alone
    // leaves the signature and reads as altered.
    QTest::newRow("unsealed")        << "DELETE FROM kst_session_seals WHERE sReportId='" + kSealed + "';"
                                        "DELETE FROM kst_seal_signatures WHERE sReportId='" + kSealed + "'"
                                                  << QStringList{}                                  << 10 << kSealed + " unsealed\n" + kOther + " intact\n";
    QTest::newRow("seal removed")    << "DELETE FROM kst_session_seals WHERE sReportId='" + kSealed + "'"
                                                  << QStringList{}                                  << 9  << kSealed + " altered: seal removed\n" + kOther + " intact\n";
    // A session whose row is gone is listed after the sessions still present.
    QTest::newRow("session removed") << "DELETE FROM kst_sessions WHERE sReportId='" + kSealed + "'"
                                                  << QStringList{}                                  << 9  << kOther + " intact\n" + kSealed + " altered: session row missing\n";
    QTest::newRow("unknown id")      << QString() << QStringList{"--report-id", "none"}             << 1  << QString();
    QTest::newRow("also a file")     << QString() << QStringList{"sessions.DB3"}                    << 1  << QString();
    // The words in these three rows are markers for the test, not options: they put the password
    // into the URL, send a wrong one or point at a closed port.
    QTest::newRow("password in URL") << QString() << QStringList{"password"}                        << 1  << QString();
    QTest::newRow("wrong password")  << QString() << QStringList{"wrong password"}                  << 2  << QString();
    QTest::newRow("nothing listens") << QString() << QStringList{"closed port"}                     << 2  << QString();
    // clang-format on
}

void TestServerSeal::verifierChecksTheServer()
{
    QFETCH(QString, change);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("verifier"));
    {
        // The store lives in a block, so its connection is closed before psql changes the database
        // and the tool runs.
        PostgresSessionStore store;
        QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));
        QVERIFY2(logSession(store, kSealed), qPrintable(store.lastError()));
        QVERIFY2(logSession(store, kOther), qPrintable(store.lastError()));
    }
    if (!change.isEmpty())
        QVERIFY(psql(sConnInfo, change));

    int iPort = m_cluster.port();
    QString sPassword = valueIn(sConnInfo, QStringLiteral("password"));
    QString sUserInfo = valueIn(sConnInfo, QStringLiteral("user"));
    // Each marker becomes a change of URL, password or port and is removed, so the tool gets no
    // extra arguments.
    if (options == QStringList{QStringLiteral("password")}) {
        // The password placed after the user in the URL makes the tool refuse the URL with exit 1.
        sUserInfo += QLatin1Char(':') + sPassword;
        options.clear();
    } else if (options == QStringList{QStringLiteral("wrong password")}) {
        sPassword = QStringLiteral("guessed");
        options.clear();
    } else if (options == QStringList{QStringLiteral("closed port")}) {
        // A port that was free a moment ago: nothing listens there now.
        QTcpServer probe;
        // Listening on localhost without a port gets one from the system; closing it again leaves
        // a port nothing answers on.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        iPort = probe.serverPort();
        probe.close();
        options.clear();
    }
    // The database name is the one created above.
    const QString sUrl =
        QStringLiteral("postgresql://%1@127.0.0.1:%2/verifier?sslmode=disable").arg(sUserInfo).arg(iPort);

    // The password always goes through PGPASSWORD; in the wrong-password row it has been replaced.
    const VerifierRun run = runVerifier(QStringList{QStringLiteral("--server"), sUrl} + options, sPassword);
    QCOMPARE(run.iExitCode, exitCode);
    QCOMPARE(run.sOutput, output);
    // A refusal never repeats the password.
    QVERIFY(!run.errors.contains(valueIn(sConnInfo, QStringLiteral("password")).toUtf8()));
}

void TestServerSeal::verifierSealsLaterAsInAFile_data()
{
    // after is what a plain check prints once the sealing run is over; in the refused rows it is
    // unchanged.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("after");

    // A session sealed at its end, one ended without a seal and one still open.
    const QString sealedLater = kSealed + " intact\n" + kUnsealed + " intact (sealed later)\n" + kOpen + " unsealed\n";
    // kOpen never ended, so it stays unsealed in every row and a plain check afterwards always
    // exits 10.
    const QString unchanged = kSealed + " intact\n" + kUnsealed + " unsealed\n" + kOpen + " unsealed\n";
    // clang-format off
    QTest::newRow("every ended session") << QStringList{"--seal"}                            << 0 << kUnsealed + " sealed later\n" << sealedLater;
    QTest::newRow("the one named")       << QStringList{"--seal", "--report-id", kUnsealed}  << 0 << kUnsealed + " sealed later\n" << sealedLater;
    // Refused sealing runs exit 1, print nothing and change nothing.
    QTest::newRow("one sealed already")  << QStringList{"--seal", "--report-id", kSealed}    << 1 << QString()                      << unchanged;
    QTest::newRow("one not ended")       << QStringList{"--seal", "--report-id", kOpen}      << 1 << QString()                      << unchanged;
    QTest::newRow("an unknown one")      << QStringList{"--seal", "--report-id", "none"}     << 1 << QString()                      << unchanged;
    // clang-format on
}

void TestServerSeal::verifierSealsLaterAsInAFile()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, after);

    // Both kinds run inside one test function, so each failure message names the kind.
    for (const QString &kind : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        StoreUnderTest db(kind, m_cluster);
        QVERIFY2(db.failure().isEmpty(), qPrintable(db.failure()));
        QVERIFY2(logSession(*db, kSealed), qPrintable(db->lastError()));
        QVERIFY2(logUnsealedSession(*db, kUnsealed), qPrintable(db->lastError()));
        QVERIFY(db->InsertSession(sessionInfo(kOpen)) && logSamples(*db, kOpen, nullptr));
        // The store's connection is closed before the tool works on the same database.
        db->close();

        const VerifierRun sealing = db.verify(options, m_cluster);
        QVERIFY2(sealing.iExitCode == exitCode, qPrintable(kind + QLatin1String(": ") + sealing.errors));
        QCOMPARE(sealing.sOutput, output);
        const VerifierRun checking = db.verify({}, m_cluster);
        QVERIFY2(checking.iExitCode == 10, qPrintable(kind + QLatin1String(": ") + checking.errors));
        QCOMPARE(checking.sOutput, after);
    }
}

void TestServerSeal::reportOfAServerSessionIsChecked_data()
{
    QTest::addColumn<bool>("sealed");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("exitCode");

    // %1 is the column that numbers the samples in logging order.
    // clang-format off
    QTest::newRow("intact")          << true  << QString()                                                  << "report matches" << 0;
    QTest::newRow("sample altered")  << true  << "UPDATE kst_loudness_levels SET fLoudnessHi=-19.9 WHERE %1=3" << "report does not match: session altered: sample 3" << 9;
    QTest::newRow("title altered")   << true  << "UPDATE kst_sessions SET sTitle='Late News'"                  << "report does not match: session altered: field sTitle" << 9;
    // Deleting samples 4 and 5 is reported at sample 4, the first one missing.
    QTest::newRow("samples removed") << true  << "DELETE FROM kst_loudness_levels WHERE %1>3"                << "report does not match: session altered: sample 4" << 9;
    QTest::newRow("session removed") << true  << "DELETE FROM kst_sessions"                                  << "report does not match: session altered: session row missing" << 9;
    // An unsealed session cannot vouch for a report, which the tool reports with exit 10.
    QTest::newRow("not sealed")      << false << QString()                                                  << "report not sealed" << 10;
    // clang-format on
}

void TestServerSeal::reportOfAServerSessionIsChecked()
{
    QFETCH(bool, sealed);
    QFETCH(QString, sql);
    QFETCH(QString, line);
    QFETCH(int, exitCode);

    // The same session on the server and in a file; the report is made of the server's.
    StoreUnderTest server(QStringLiteral("postgresql"), m_cluster);
    StoreUnderTest file(QStringLiteral("sqlite"), m_cluster);
    QVERIFY2(server.failure().isEmpty() && file.failure().isEmpty(), qPrintable(server.failure() + file.failure()));
    // The same session goes into both stores, sealed or not as the row says; **db goes through the
    // pointer and then StoreUnderTest's operator* to the store.
    for (const StoreUnderTest *db : {&server, &file})
        QVERIFY2(sealed ? logSession(**db, kSealed) : logUnsealedSession(**db, kSealed),
                 qPrintable((*db)->lastError()));

    TDatabaseServer location;
    QString sError;
    // The URL from url() has no password, so it is set on the parsed location afterwards.
    QVERIFY2(TDatabaseServer::fromUrl(server.url(m_cluster), location, sError), qPrintable(sError));
    location.sPassword = valueIn(server.connInfo(), QStringLiteral("password"));
    TLoadedSession session;
    session.location = StoreLocation::onServer(location);
    TdbResultSet header;
    // The session header is read with a filter on the report id, bound to kSealed; first() moves
    // onto that row before SessionRow::Read.
    QVERIFY2(server->RetreiveSessionList(header, {QStringLiteral("sReportId=?"), {kSealed}}),
             qPrintable(server->lastError()));
    header.first();
    session.rSessionInfo = SessionRow::Read(header);
    // SessionLoader reads the samples and statistics from the server location for the report.
    const TSessionLoad load = SessionLoader::Load(session.location, kSealed, {});
    QVERIFY2(load.bFound, qPrintable(load.sError));
    session.samples = load.samples;
    session.statistics = load.statistics;
    QTemporaryDir folder;
    const QString sReport = folder.filePath(QStringLiteral("report.pdf"));
    const TExportOptions options;
    // The report is made with default export options from the server's copy, before any change.
    QVERIFY(PdfReport::ExportSessionPDF(
        sReport, session,
        SessionTexts::Build(session.rSessionInfo, &session.statistics, options.DataOptions, options.iLNG), options));

    // The change is made in both stores after the report exists, with each store's own
    // sample-number column.
    if (!sql.isEmpty()) {
        QVERIFY(server.sql(QString(sql).replace(QStringLiteral("%1"), QStringLiteral("iSampleNumber"))));
        QVERIFY(file.sql(QString(sql).replace(QStringLiteral("%1"), QStringLiteral("nId"))));
    }
    // One report is checked against both stores with the same expected line, so a report made from
    // the server's rows must match the file's copy as well.
    for (const StoreUnderTest *db : {&server, &file}) {
        const VerifierRun run = db->verify({QStringLiteral("--report"), sReport}, m_cluster);
        QCOMPARE(run.sOutput, line + QLatin1Char('\n'));
        QVERIFY2(run.iExitCode == exitCode, run.errors.constData());
    }
}

void TestServerSeal::serverSignsTheDocumentedRecord()
{
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("signed_record"));
    {
        PostgresSessionStore store;
        QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));
        QVERIFY2(logSession(store, kSealed), qPrintable(store.lastError()));
        // An edit, so that the history's head is not the seal's.
        QVERIFY2(editNotes(store, kSealed, QStringLiteral("checked")), qPrintable(store.lastError()));
        QCOMPARE(verdictOf(store, kSealed), QStringLiteral("intact (1 edit)"));
    }
    // The signed record as the document spells it, quoted here by the server itself, and
    // checked with the signature library alone: not through the program's own record.
    pqxx::connection connection(sConnInfo.toStdString());
    pqxx::read_transaction work(connection);
    // The query rebuilds the signed record from the stored seal and signature columns, texts
    // quoted with quote_literal and joined by commas after a fixed prefix, and returns the public
    // key, the signature and whether the edit head differs from the chain head.
    const pqxx::result rows = work.exec(
        "SELECT 'VEXO-SEAL-SIGNATURE-1,'||quote_literal(s.sAlgorithm)||','||quote_literal(s.sReportId)||','||"
        "s.iSamples||','||quote_literal(s.sChainHead)||','||quote_literal(s.sSealedAt)||','||quote_literal(s.sHost)||"
        "','||s.bAfterInterruption||','||g.iEdits||','||quote_literal(g.sEditHead),g.sPublicKey,g.sSignature,"
        "g.sEditHead<>s.sChainHead FROM kst_session_seals s JOIN kst_seal_signatures g ON g.sReportId=s.sReportId");
    QCOMPARE(rows.size(), pqxx::result::size_type(1));
    // The edit head must differ from the chain head, so the signature is shown to cover the edit
    // history and not only the seal.
    QVERIFY(rows[0][3].as<bool>());
    const QByteArray record = QByteArray::fromStdString(rows[0][0].as<std::string>());
    // Key and signature are stored as base64 and must decode to libsodium's sizes for a public key
    // and a detached signature.
    const QByteArray key = QByteArray::fromBase64(QByteArray::fromStdString(rows[0][1].as<std::string>()));
    const QByteArray signature = QByteArray::fromBase64(QByteArray::fromStdString(rows[0][2].as<std::string>()));
    QCOMPARE(key.size(), qsizetype(crypto_sign_PUBLICKEYBYTES));
    QCOMPARE(signature.size(), qsizetype(crypto_sign_BYTES));
    // sodium_init returns 1 when already initialised and -1 on failure, so any value from 0 up
    // lets the check go on.
    QVERIFY(sodium_init() >= 0);
    // crypto_sign_verify_detached returns 0 only when the signature matches this record under this
    // key.
    QCOMPARE(crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                         reinterpret_cast<const unsigned char *>(record.constData()),
                                         static_cast<unsigned long long>(record.size()),
                                         reinterpret_cast<const unsigned char *>(key.constData())),
             0);
}

void TestServerSeal::whatIsLeftOfARemovedSealIsNeverSealedOver_data()
{
    addStores();
}

void TestServerSeal::whatIsLeftOfARemovedSealIsNeverSealedOver()
{
    QFETCH(QString, store);
    StoreUnderTest db(store, m_cluster);
    QVERIFY2(db.failure().isEmpty(), qPrintable(db.failure()));
    QVERIFY2(logSession(*db, kSealed), qPrintable(db->lastError()));
    QVERIFY2(editNotes(*db, kSealed, QStringLiteral("checked")), qPrintable(db->lastError()));
    QVERIFY2(logSession(*db, kOther), qPrintable(db->lastError()));
    // The sample-number column differs by store, as in the data rows elsewhere.
    const QString sNumber = store == QLatin1String("sqlite") ? QStringLiteral("nId") : QStringLiteral("iSampleNumber");
    // Sample 3 is changed and the seal row deleted, leaving the signature and the one edit in
    // place.
    QVERIFY(db.sql(QStringLiteral("UPDATE kst_loudness_levels SET fLoudnessHi=-1 WHERE %1=3 AND sReportId='%2';"
                                  "DELETE FROM kst_session_seals WHERE sReportId='%2'")
                       .arg(sNumber, kSealed)));
    db->close();

    const VerifierRun sealing = db.verify({QStringLiteral("--seal"), QStringLiteral("--report-id"), kSealed},
                                          m_cluster);
    // Sealing later finds the signature and edit left behind and refuses with exit 9 and a message
    // naming them, so the changed sample never gets a new seal.
    QVERIFY2(sealing.iExitCode == 9, sealing.errors.constData());
    QVERIFY2(sealing.errors.contains("its signature and 1 edit"), sealing.errors.constData());
    // The store's own sealing refuses the same way, with the same message.
    QVERIFY(!db->SealSessionLater(kSealed));
    QVERIFY2(db->lastError().contains(QLatin1String("its signature and 1 edit")), qPrintable(db->lastError()));
    QCOMPARE(verdictOf(*db, kSealed), QStringLiteral("altered: seal removed"));
    QCOMPARE(verdictOf(*db, kOther), QStringLiteral("intact"));
}

void TestServerSeal::deletedSessionTakesItsSealWithIt_data()
{
    addStores();
}

void TestServerSeal::deletedSessionTakesItsSealWithIt()
{
    QFETCH(QString, store);
    StoreUnderTest db(store, m_cluster);
    QVERIFY2(db.failure().isEmpty(), qPrintable(db.failure()));
    QVERIFY2(logSession(*db, kSealed), qPrintable(db->lastError()));
    QVERIFY2(editNotes(*db, kSealed, QStringLiteral("checked")), qPrintable(db->lastError()));
    QVERIFY2(logSession(*db, kOther), qPrintable(db->lastError()));
    // Deleted through the program, the session leaves nothing that reads as removed by
    // other means.
    QVERIFY2(db->DeleteSessionData(kSealed), qPrintable(db->lastError()));
    db->close();
    // The check lists only kOther and exits 0: nothing of the deleted session remains to be
    // reported as removed.
    const VerifierRun checking = db.verify({}, m_cluster);
    QCOMPARE(checking.sOutput, kOther + QStringLiteral(" intact\n"));
    QCOMPARE(checking.iExitCode, 0);
}

void TestServerSeal::toolsGiveUpOnAServerThatHangs_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    // The table whose lock holds the tool's first read of it.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("output");

    // clang-format off
    QTest::newRow("vexo-verify") << QStringLiteral(VEXO_VERIFY_TOOL) << QStringList{}
                                 << "kst_session_seals" << QByteArray(kSealed.toUtf8() + " intact\n");
    // The export tool writes its CSV to the placeholder path and prints nothing, so only its exit
    // code is checked.
    QTest::newRow("vexo-export") << QStringLiteral(VEXO_EXPORT_TOOL) << QStringList{"--report-id", kSealed, "--csv", "CSV"}
                                 << "kst_sessions"      << QByteArray();
    // clang-format on
}

// The server's processes stop while a tool waits for its answer: the tool gives up after
// its --server-wait with exit 2 and a line saying so, not when the server goes on, and
// works again once it does.
void TestServerSeal::toolsGiveUpOnAServerThatHangs()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QString, table);
    QFETCH(QByteArray, output);
    QTemporaryDir folder;
    // CSV in the arguments is a placeholder replaced by a path in the temporary folder.
    arguments.replaceInStrings(QStringLiteral("CSV"), folder.filePath(QStringLiteral("session.csv")));

    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("hanging"));
    {
        PostgresSessionStore store;
        QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));
        QVERIFY2(logSession(store, kSealed), qPrintable(store.lastError()));
    }
    // The URL carries user, port and database but no password, which goes through PGPASSWORD.
    const QString sUrl = QStringLiteral("postgresql://%1@127.0.0.1:%2/hanging?sslmode=disable")
                             .arg(valueIn(sConnInfo, QStringLiteral("user")))
                             .arg(m_cluster.port());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), valueIn(sConnInfo, QStringLiteral("password")));
    const QStringList run = QStringList{QStringLiteral("--server"), sUrl} + arguments;

    // A lock holds the tool's read once it is connected, so that the server stops with
    // the tool waiting for its answer.
    auto locker = std::make_unique<pqxx::connection>(sConnInfo.toStdString());
    auto lock = std::make_unique<pqxx::work>(*locker);
    // The lock is taken inside an open transaction and held until it is aborted; ACCESS EXCLUSIVE
    // blocks even plain reads of the table.
    lock->exec0("LOCK TABLE " + table.toStdString() + " IN ACCESS EXCLUSIVE MODE");
    QProcess process;
    process.setProcessEnvironment(environment);
    // The first run waits at most 3 s for the server.
    process.start(tool, run + QStringList{QStringLiteral("--server-wait"), QStringLiteral("3")});
    QVERIFY(process.waitForStarted());
    {
        pqxx::connection watcher(sConnInfo.toStdString());
        // The server is frozen only once some session of this database waits on a lock, that is
        // once the tool is connected and blocked on its read; the poll gives up after 15 s.
        QTRY_VERIFY_WITH_TIMEOUT(pqxx::nontransaction(watcher)
                                         .exec1("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type='Lock' "
                                                "AND datname=current_database()")[0]
                                         .as<int>()
                                     > 0,
                                 15000);
    }
    HungServer hung(sConnInfo);
    // hangs() confirms the freeze before the timer starts.
    QVERIFY(hung.hangs());
    QElapsedTimer waited;
    waited.start();
    QVERIFY(process.waitForFinished(20000));
    // Finishing within 10 s against a 3 s wait shows that the tool's own limit ended the run, not
    // the server.
    QVERIFY2(waited.elapsed() < 10000, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    const QByteArray errors = process.readAllStandardError();
    // The error line names the wait given on the command line.
    QVERIFY2(errors.contains("did not answer within 3 s"), errors.constData());

    // The server is resumed before the lock's transaction is aborted, since the rollback has to
    // reach the server to release the lock.
    hung.resume();
    lock->abort();
    lock.reset();
    locker.reset();
    QProcess again;
    again.setProcessEnvironment(environment);
    // The second run has no --server-wait and must succeed now that the table is free.
    again.start(tool, run);
    QVERIFY(again.waitForFinished(30000));
    QCOMPARE(again.exitCode(), 0);
    // Only the verifier prints output to compare.
    if (!output.isEmpty())
        QCOMPARE(again.readAllStandardOutput(), output);
}

// QTEST_MAIN creates the application object and runs every slot in order.
QTEST_MAIN(TestServerSeal)
#include "tst_serverseal.moc"

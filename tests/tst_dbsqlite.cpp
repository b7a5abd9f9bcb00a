/*
 * A Qt Test suite that drives TdbSQLite against real SQLite files and then checks what it wrote by
 * reading each file past TdbSQLite, through SQLiteCpp connections or the sqlite3 command-line
 * program. Every test works on a fresh numbered file in one temporary directory. initTestCase must
 * run first: it installs a process-wide auto-extension that traces statement text, and it sets a
 * locale that writes decimal commas. The tracing lets one test run EXPLAIN QUERY PLAN on the
 * statements an operation ran. The locale setting lets the other tests see any real that was
 * formatted through the default locale.
 */
#include "FileModes.h"

#include "seal/SealVerdict.h"
#include "store/SessionSamples.h"
#include "store/SessionSealStore.h"
#include "store/dbSQLite.h"
#include "text/JulianDate.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The tables as SQLite keeps them: it stores a CREATE TABLE without its IF NOT EXISTS.
const QString kStoredSessionsTable = QStringLiteral(
    "CREATE TABLE kst_sessions (nId INTEGER PRIMARY KEY ASC,sReportId TEXT,iVersion INTEGER,dtDateTime REAL,"
    "sInstrument TEXT,sTitle TEXT,sNo TEXT,sOperator TEXT,sFormat TEXT,sNotes TEXT,sTimeCodeStart TEXT,"
    "sTimeCodeEnd TEXT,iLoudnessPeakMode INTEGER,iLoudnessCaptureMode INTEGER,iLoudnessScaleMode INTEGER,"
    "iLoudnessReferenceMode INTEGER,iLoudnessSlidingWindow INTEGER,fLoudnessGateLevel REAL,"
    "iLoudnessGateMode INTEGER,fLoudnessReferenceLevel REAL,fLoudnessPeakLevel REAL,iLoudnessFilter INTEGER)");
// Kept byte for byte as SQLite stores it, including the double space after dtDateTime. The tests
// compare it as a string against sqlite_master and against the .schema output, so any spacing
// change fails them.
const QString kStoredLevelsTable = QStringLiteral(
    "CREATE TABLE kst_loudness_levels (nId INTEGER PRIMARY KEY ASC,sReportId TEXT,iVersion INTEGER,"
    "dtDateTime  DATETIME,sTimeCode TEXT,iPeakChannel INTEGER,fInstantaneousPeak REAL,fLoudnessHi REAL,"
    "fLoudnessLo REAL,fLoudnessInt REAL)");
// An index on (sReportId,nId) lets a per-session read search by report id and return the rows
// already in nId order. hasSampleIndex looks for this column list at the end of the stored SQL.
const QString kStoredSampleIndex = QStringLiteral(
    "CREATE INDEX kst_loudness_levels_report ON kst_loudness_levels (sReportId,nId)");

// Each entry becomes one data row of hostileTextIsPlainText. They mix quotes, SQL fragments, the
// LIKE wildcards % and _, and a bare column name. Each must come back exactly as typed and match
// only itself.
const QString kHostileTexts[] = {
    QStringLiteral("say \"hi\""),
    QStringLiteral("O'Brien"),
    QStringLiteral("'); DROP TABLE kst_sessions; --"),
    QStringLiteral("\"); DROP TABLE kst_sessions; --"),
    QStringLiteral("\" OR 1=1 --"),
    QStringLiteral("' OR '1'='1"),
    QStringLiteral("100% _done_"),
    QStringLiteral("sNotes"),
};

// Builds a session header with every field set. The operator name holds a non-ASCII letter and the
// notes hold CRLF, so the read-back comparisons show that text survives unchanged. The title can
// be overridden and may be empty.
TSessionInfo makeSession(const QString &reportId, const QString &title = QStringLiteral("Evening News"))
{
    TSessionInfo session;
    session.sReportID = reportId;
    session.sReportVersion = QStringLiteral("1");
    session.sInstrument = QStringLiteral("Meter|5|1234|2|1.7|3|");
    session.sShowTitle = title;
    session.sShowNumber = QStringLiteral("EN-0412");
    session.sOperatorName = QStringLiteral("Søren");
    session.sFormat = QStringLiteral("5.1");
    session.sNotes = QStringLiteral("first line\r\nsecond line");
    // The setup mixes integer modes with fractional levels such as -8.5, so the typeof checks can
    // tell INTEGER columns from REAL ones.
    TLoudnessSetup &setup = session.rLoudnessSetup;
    setup.iPeakMode = 1;
    setup.iCapture = 2;
    setup.iScaleMode = 1;
    setup.iReference = 0;
    setup.iSlidingWindow = 3;
    setup.fGateLevel = -8.5;
    setup.iGateMode = 1;
    setup.fReferenceLevel = -18.0;
    setup.fMeterPeakLevel = -0.5;
    // Read back unchanged as iLoudnessFilter in sessionHeaderIsStoredWithItsTypes.
    setup.iFilter = kCodeNotReceived;
    return session;
}

// One sample as the tests describe it; insertSample maps these fields onto the InsertSessionData
// arguments.
struct Sample
{
    QString sTimeCode;
    int iPeakChannel;
    double fPeak;
    double fHi;
    double fLo;
    double fInt;
};

// The argument order differs from Sample's field order: hi, lo, then peak, then integrated. The
// version "1" and the constants -1.0, -8.0 and 2 are the same for every sample. The result is
// InsertSessionData's own success flag.
bool insertSample(TdbSQLite &db, const QString &reportId, const Sample &s)
{
    return db.InsertSessionData(reportId, QStringLiteral("1"), s.sTimeCode, -1.0, -8.0, s.fHi, s.fLo, s.fPeak, s.fInt,
                                2, s.iPeakChannel);
}

// Walks the set from its first row to its end and collects the named column as text. An empty set
// yields an empty list.
QStringList column(TdbResultSet rows, const QString &name)
{
    QStringList values;
    for (rows.first(); !rows.atEnd(); rows.next())
        values << rows.text(name);
    return values;
}

// One value of a raw query, as text ("" for NULL), read past TdbSQLite.
QString rawValue(const QString &fileName, const QString &sql, const QString &bound = QString())
{
    // Opens a separate connection for every call, so the value reflects what is in the file, not
    // anything TdbSQLite's connection holds. Only parameter 1 is bound. A query that uses ?1
    // twice, as at 742, gets the same text in both places.
    SQLite::Database raw(QFile::encodeName(fileName).toStdString());
    SQLite::Statement query(raw, sql.toStdString());
    if (query.getBindParameterCount() > 0)
        query.bind(1, bound.toStdString());
    // No row gives a marker text that no expected value uses, so the comparison fails visibly
    // rather than matching an empty string.
    if (!query.executeStep())
        return QStringLiteral("<no row>");
    return QString::fromUtf8(query.getColumn(0).getText());
}

int rawCount(const QString &fileName, const QString &sql, const QString &bound = QString())
{
    // The text is converted with toInt, so the "<no row>" marker counts as 0.
    return rawValue(fileName, sql, bound).toInt();
}

QString sqlite3Program()
{
    // Empty when sqlite3 is not on the search path; the tests that need it skip in that case.
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

// Runs the sqlite3 command-line program on the file; returns its standard output.
QString runSqlite3(const QString &fileName, const QString &command)
{
    QProcess process;
    // The file and the whole command go as two separate arguments, so the command text never
    // passes through a shell.
    process.start(sqlite3Program(), {fileName, command});
    // Allows up to 10 seconds. On a timeout or a non-zero exit the error output is logged and a
    // marker is returned that never equals an expected output.
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        qWarning() << process.readAllStandardError();
        return QStringLiteral("<sqlite3 failed>");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The statements every connection of this process runs while tracing is on, as written.
std::mutex g_tracedMutex;
// Each distinct statement text, once, in the order it first ran.
QStringList g_traced;
// Checked on every trace event before the mutex is taken, so while tracing is off the hook does
// almost no work.
std::atomic<bool> g_tracing = false;

// The statement text from sqlite3_sql keeps its ? placeholders instead of the bound values.
// Because of that, the same text can be put behind EXPLAIN QUERY PLAN later. The callback returns
// 0, as sqlite3_trace_v2 expects.
int traceStatement(unsigned, void *, void *statement, void *)
{
    if (!g_tracing)
        return 0;
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
    const std::lock_guard lock(g_tracedMutex);
    if (!g_traced.contains(sql))
        g_traced.append(sql);
    return 0;
}

// Registered through sqlite3_auto_extension, so SQLite calls it for every connection opened
// afterwards in this process, raw ones included. It asks for statement-start events only.
int traceConnection(sqlite3 *connection, char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

// A file as a program without the samples index left it: two sessions whose samples
// interleave.
void writeUnindexedFile(const QString &name)
{
    // Only the two tables are created, not the samples index. The sample rows interleave A, B, A,
    // B, so a read that ignores the report id or the nId order returns the wrong list.
    SQLite::Database raw(QFile::encodeName(name).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    raw.exec((kStoredSessionsTable + u';' + kStoredLevelsTable + u';').toStdString());
    raw.exec(
        "INSERT INTO kst_sessions (sReportId,sTitle) VALUES ('A','First'),('B','Second');"
        "INSERT INTO kst_loudness_levels (sReportId,sTimeCode,fInstantaneousPeak) VALUES "
        "('A','10:00:00:00',-1),('B','11:00:00:00',-2),('A','10:00:01:00',-3),('B','11:00:01:00',-4);");
}

bool hasSampleIndex(const QString &name)
{
    // Both the index name and its column list must match. An index with that name but other
    // columns counts as missing.
    return rawCount(name,
                    "SELECT count(*) FROM sqlite_master WHERE type='index' AND name='kst_loudness_levels_report' "
                    "AND sql LIKE '%kst_loudness_levels (sReportId,nId)'")
           == 1;
}

// Collects each sample's timecode as text, in the order the samples are held.
QStringList timeCodes(const TSessionSamples &samples)
{
    QStringList codes;
    for (int i = 0; i < samples.size(); ++i)
        codes << samples.timeCode(i).toString();
    return codes;
}

} // namespace

// Each private slot is one test case. The temporary directory and its files live as long as the
// test object.
class TestDbSQLite : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Only ever increases, so every test, and every data row of a test, gets a path that no
    // earlier case used.
    int m_fileNumber = 0;

    QString freshName() { return m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_fileNumber)); }

    // A new, empty database file with the connection open on it.
    QString openNewDatabase(TdbSQLite &db)
    {
        const QString name = freshName();
        // A failed setup aborts the whole run with qFatal, because every later check in the
        // calling test would depend on this file.
        if (db.CreateSQLiteDB(name) != TCreateDBResult::Created || !db.OpenSQLiteDB(name))
            qFatal("cannot create a test database: %s", qPrintable(db.lastError()));
        return name;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Installed before any connection is opened, so every connection in the run is traced.
        // SQLite declares the entry point as void(*)() and calls it with the extension-init
        // signature, so the cast is needed.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
        // Reals must not be written with the user's decimal comma anywhere.
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    }

    // Checks the exact schema a new file gets: the objects in creation order, the rollback journal
    // mode "delete", and the sqlite3 program's own .schema output.
    void newDatabaseHoldsTheTwoTablesAndTheSamplesIndex()
    {
        TdbSQLite db;
        const QString name = freshName();
        QCOMPARE(db.CreateSQLiteDB(name), TCreateDBResult::Created);
        // Creating a file does not leave a connection open on it, yet the name is remembered.
        QVERIFY(!db.Connected());
        QCOMPARE(db.fileName(), name);

        SQLite::Database raw(QFile::encodeName(name).toStdString());
        // ORDER BY rowid lists the objects in the order they were created: both tables first, then
        // the index.
        SQLite::Statement objects(raw, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid");
        QStringList rows;
        while (objects.executeStep()) {
            rows << QStringList{objects.getColumn(0).getText(), objects.getColumn(1).getText(),
                                objects.getColumn(2).getText(), objects.getColumn(3).getText()}
                        .join(QLatin1Char('|'));
        }
        QCOMPARE(rows, (QStringList{"table|kst_sessions|kst_sessions|" + kStoredSessionsTable,
                                    "table|kst_loudness_levels|kst_loudness_levels|" + kStoredLevelsTable,
                                    "index|kst_loudness_levels_report|kst_loudness_levels|" + kStoredSampleIndex}));
        SQLite::Statement journal(raw, "PRAGMA journal_mode");
        QVERIFY(journal.executeStep());
        QCOMPARE(QString::fromUtf8(journal.getColumn(0).getText()), QStringLiteral("delete"));

        // The schema has already been checked by this point; the skip only drops the
        // external-program comparison.
        if (sqlite3Program().isEmpty())
            QSKIP("the sqlite3 program is not installed; its .schema output was not checked");
        QCOMPARE(runSqlite3(name, QStringLiteral(".schema")),
                 kStoredSessionsTable + ";\n" + kStoredLevelsTable + ";\n" + kStoredSampleIndex + ";\n");
    }

    // clang-format off
    void createNeverReplacesAnExistingFile_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text file") << QByteArray("not a database\n");
        // "database" is a marker, not file contents: for this row the test builds a real database
        // holding one session.
        QTest::newRow("database with a session") << QByteArray("database");
    }
    // clang-format on
    void createNeverReplacesAnExistingFile()
    {
        QFETCH(QByteArray, contents);
        TdbSQLite db;
        QString name = freshName();
        if (contents == "database") {
            openNewDatabase(db);
            QVERIFY(db.InsertSession(makeSession(QStringLiteral("KEEP-ME"))));
            name = db.fileName();
            // Closed so that the second object below meets a file that no connection holds open.
            db.close();
        } else {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QFile before(name);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytesBefore = before.readAll();
        before.close();

        TdbSQLite other;
        // Creating over any existing file must report FileExists and name the path in the error.
        // The byte comparison after it shows that the file was neither truncated nor rewritten.
        QCOMPARE(other.CreateSQLiteDB(name), TCreateDBResult::FileExists);
        QVERIFY(other.lastError().contains(name));
        QFile after(name);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytesBefore);
    }

    // clang-format off
    void newDatabaseIsReadableByTheOwnersGroupAtMost_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("mode");
        // The expected mode caps permissions at owner read-write plus group read. An open umask of
        // 0000 still gives 640, while 0077 removes group read too and gives 600.
        QTest::newRow("usual umask") << 0022 << "640";
        QTest::newRow("umask allowing everything") << 0000 << "640";
        QTest::newRow("umask keeping the group out") << 0077 << "600";
    }
    // clang-format on
    void newDatabaseIsReadableByTheOwnersGroupAtMost()
    {
        QFETCH(int, mask);
        QFETCH(QString, mode);
        const QString name = freshName();
        {
            // The insert runs inside the umask's scope too, so the mode is checked after the
            // database has actually been written, not just created.
            const ScopedUmask umask(mode_t(mask) & 0777);
            TdbSQLite db;
            QCOMPARE(db.CreateSQLiteDB(name), TCreateDBResult::Created);
            QVERIFY(db.OpenSQLiteDB(name));
            QVERIFY(db.InsertSession(makeSession(QStringLiteral("MODE"))));
        }
        // fileMode's result is compared as three octal permission digits.
        QCOMPARE(fileMode(name), mode);
    }

    void createReportsAFileThatCannotBeMade()
    {
        TdbSQLite db;
        // The parent folders do not exist, so creation must fail, give a message, and leave no
        // file behind.
        const QString name = m_dir.filePath(QStringLiteral("missing/folder/db.sqlite"));
        QCOMPARE(db.CreateSQLiteDB(name), TCreateDBResult::Failed);
        QVERIFY(!db.lastError().isEmpty());
        QVERIFY(!QFile::exists(name));
    }

    // clang-format off
    void verifyAcceptsOnlyADatabaseWithBothTables_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("expected");
        QTest::newRow("created here") << "created" << true;
        QTest::newRow("no such file") << "missing" << false;
        QTest::newRow("empty file") << "empty" << false;
        QTest::newRow("text file") << "text" << false;
        QTest::newRow("sessions table only") << "sessions only" << false;
        QTest::newRow("samples table only") << "levels only" << false;
    }
    // clang-format on
    void verifyAcceptsOnlyADatabaseWithBothTables()
    {
        QFETCH(QString, kind);
        QFETCH(bool, expected);
        const QString name = freshName();
        TdbSQLite db;
        if (kind == "created") {
            QCOMPARE(db.CreateSQLiteDB(name), TCreateDBResult::Created);
        } else if (kind == "empty" || kind == "text") {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == "text")
                file.write("SQLite format 3? not really, just some text that is long enough to be a header.\n");
        } else if (kind != "missing") {
            SQLite::Database raw(QFile::encodeName(name).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // A real SQLite file that holds only one of the two tables.
            raw.exec(((kind == "sessions only" ? kStoredSessionsTable : kStoredLevelsTable) + ";").toStdString());
        }
        QCOMPARE(db.VerifySQLiteDB(name), expected);
        // Verifying never leaves a connection open, whatever the outcome.
        QVERIFY(!db.Connected());
    }

    void verifyOfAMissingFileLeavesTheConnectionAlone()
    {
        TdbSQLite db;
        const QString name = openNewDatabase(db);
        // A failed verify of some other path must neither close nor retarget the connection that
        // is already open.
        QVERIFY(!db.VerifySQLiteDB(freshName()));
        QVERIFY(db.Connected());
        QCOMPARE(db.fileName(), name);
    }

    void statementsFollowTheChosenFile()
    {
        TdbSQLite db;
        // With no file chosen yet, a statement fails and sets an error.
        QVERIFY(!db.InsertSession(makeSession(QStringLiteral("NOWHERE"))));
        QVERIFY(!db.lastError().isEmpty());
        // Opening does not create a file: a path that does not exist fails.
        QVERIFY(!db.OpenSQLiteDB(freshName()));
        QVERIFY(!db.Connected());

        const QString first = openNewDatabase(db);
        QVERIFY(db.InsertSession(makeSession(QStringLiteral("A"))));
        db.close();
        // A statement on a closed connection opens it again on the same file.
        QVERIFY(db.InsertSession(makeSession(QStringLiteral("B"))));
        QVERIFY(db.Connected());
        QCOMPARE(rawCount(first, "SELECT count(*) FROM kst_sessions"), 2);

        // A verified file is where the next session list comes from.
        const QString second = freshName();
        // Create followed by Verify moves the target to the second file, even though it was never
        // opened explicitly.
        QCOMPARE(db.CreateSQLiteDB(second), TCreateDBResult::Created);
        QVERIFY(db.VerifySQLiteDB(second));
        TdbResultSet sessions;
        // An empty list returns false with an empty error, so false together with no message means
        // "no rows", not a failure.
        QVERIFY(!db.RetreiveSessionList(sessions));
        QVERIFY(sessions.isEmpty());
        QVERIFY(db.lastError().isEmpty());
        QVERIFY(db.Connected());
        QVERIFY(db.InsertSession(makeSession(QStringLiteral("C"))));
        QVERIFY(db.RetreiveSessionList(sessions));
        QCOMPARE(column(sessions, "sReportId"), QStringList{"C"});

        // A file that disappears is reported, not replaced by an empty database.
        db.close();
        // With the file gone, the insert must fail rather than make a new empty database at that
        // path.
        QVERIFY(QFile::remove(second));
        QVERIFY(!db.InsertSession(makeSession(QStringLiteral("D"))));
        QVERIFY(!QFile::exists(second));
    }

    void sessionHeaderIsStoredWithItsTypes()
    {
        TdbSQLite db;
        const QString name = openNewDatabase(db);
        // A GUID-shaped id and an empty title. The empty title is stored as the fallback title,
        // which the read-back at 449 shows.
        TSessionInfo session = makeSession(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"), QString());
        // Brackets the insert so the stored Julian date can be checked to lie between these two
        // moments.
        const double before = JulianDate::now();
        QVERIFY(db.InsertSession(session));
        const double afterInsert = JulianDate::now();
        QCOMPARE(session.sShowTitle, QString()); // the caller's record is not changed

        // Concatenates typeof for every column into one string in column order, so one comparison
        // checks all 22 storage types at once.
        const QString types = rawValue(
            name,
            "SELECT typeof(nId)||typeof(sReportId)||typeof(iVersion)||typeof(dtDateTime)||typeof(sInstrument)"
            "||typeof(sTitle)||typeof(sNo)||typeof(sOperator)||typeof(sFormat)||typeof(sNotes)"
            "||typeof(sTimeCodeStart)||typeof(sTimeCodeEnd)||typeof(iLoudnessPeakMode)"
            "||typeof(iLoudnessCaptureMode)||typeof(iLoudnessScaleMode)||typeof(iLoudnessReferenceMode)"
            "||typeof(iLoudnessSlidingWindow)||typeof(fLoudnessGateLevel)||typeof(iLoudnessGateMode)"
            "||typeof(fLoudnessReferenceLevel)||typeof(fLoudnessPeakLevel)||typeof(iLoudnessFilter)"
            " FROM kst_sessions");
        QCOMPARE(types, QStringLiteral("integer"
                                       "text"
                                       "integer"
                                       "real"
                                       "text"
                                       "text"
                                       "text"
                                       "text"
                                       "text"
                                       "text"
                                       "null"
                                       "null"
                                       "integer"
                                       "integer"
                                       "integer"
                                       "integer"
                                       "integer"
                                       "real"
                                       "integer"
                                       "real"
                                       "real"
                                       "integer"));

        TdbResultSet rows;
        QVERIFY(db.RetreiveSessionList(rows));
        QCOMPARE(rows.rowCount(), 1);
        rows.first();
        QCOMPARE(rows.text("sReportId"), session.sReportID);
        QCOMPARE(rows.integer("iVersion"), 1);
        QVERIFY(rows.real("dtDateTime") >= before && rows.real("dtDateTime") <= afterInsert);
        QCOMPARE(rows.text("sInstrument"), session.sInstrument);
        QCOMPARE(rows.text("sTitle"), QStringLiteral("Unnamed Session."));
        QCOMPARE(rows.text("sNo"), session.sShowNumber);
        QCOMPARE(rows.text("sOperator"), QStringLiteral("Søren"));
        QCOMPARE(rows.text("sFormat"), session.sFormat);
        QCOMPARE(rows.text("sNotes"), session.sNotes);
        QCOMPARE(rows.text("sTimeCodeStart"), QString());
        // A NULL column read as an integer gives 0.
        QCOMPARE(rows.integer("sTimeCodeEnd"), 0);
        QCOMPARE(rows.integer("iLoudnessPeakMode"), 1);
        QCOMPARE(rows.integer("iLoudnessCaptureMode"), 2);
        QCOMPARE(rows.integer("iLoudnessScaleMode"), 1);
        QCOMPARE(rows.integer("iLoudnessReferenceMode"), 0);
        QCOMPARE(rows.integer("iLoudnessSlidingWindow"), 3);
        QCOMPARE(rows.real("fLoudnessGateLevel"), -8.5);
        QCOMPARE(rows.integer("iLoudnessGateMode"), 1);
        QCOMPARE(rows.real("fLoudnessReferenceLevel"), -18.0);
        // Read as text, the real shows a decimal point even though the default locale uses a
        // comma.
        QCOMPARE(rows.text("fLoudnessPeakLevel"), QStringLiteral("-0.5"));
        QCOMPARE(rows.integer("iLoudnessFilter"), kCodeNotReceived);
        const double insertedAt = rows.real("dtDateTime");

        session.sShowTitle = QStringLiteral("Late News");
        session.sTimeCodeStart = QStringLiteral("10:00:00:00");
        session.sTimeCodeEnd = QStringLiteral("10:29:59:00");
        session.sNotes.clear();
        session.rLoudnessSetup.fGateLevel = -10.0;
        session.rLoudnessSetup.iFilter = 1;
        // Waits 5 ms so the update's Julian date can exceed the insert's. 5 ms is about 5.8e-8
        // day, well above a double's step of about 4.7e-10 day near 2.46e6.
        QTest::qWait(5);
        QVERIFY(db.UpdateSession(session));
        QVERIFY(db.RetreiveSessionList(rows));
        rows.first();
        QCOMPARE(rows.text("sTitle"), QStringLiteral("Late News"));
        QCOMPARE(rows.text("sTimeCodeStart"), QStringLiteral("10:00:00:00"));
        QCOMPARE(rows.text("sTimeCodeEnd"), QStringLiteral("10:29:59:00"));
        QCOMPARE(rows.text("sNotes"), QString());
        QCOMPARE(rows.real("fLoudnessGateLevel"), -10.0);
        QCOMPARE(rows.integer("iLoudnessFilter"), 1);
        // The update rewrites dtDateTime with its own time.
        QVERIFY(rows.real("dtDateTime") > insertedAt);
        // After the update the columns keep their storage classes; the timecodes change from null
        // to text.
        QCOMPARE(rawValue(name,
                          "SELECT typeof(iVersion)||typeof(dtDateTime)||typeof(sTimeCodeStart)"
                          "||typeof(fLoudnessGateLevel) FROM kst_sessions"),
                 QStringLiteral("integer"
                                "real"
                                "text"
                                "real"));

        // An empty title falls back again on update; an id that matches nothing changes
        // nothing and is a failure, not a success.
        session.sShowTitle.clear();
        QVERIFY(db.UpdateSession(session));
        // An empty report id matches no row, so the update must fail with a "No session" message
        // and must not be flagged as busy.
        TSessionInfo stranger = makeSession(QString(), QStringLiteral("Stranger"));
        QVERIFY(!db.UpdateSession(stranger));
        QVERIFY(db.lastError().contains(QStringLiteral("No session")));
        QVERIFY(!db.lastErrorWasBusy());
        QVERIFY(db.RetreiveSessionList(rows));
        // The cleared title was replaced by the fallback once more, and the failed update added no
        // row.
        QCOMPARE(column(rows, "sTitle"), QStringList{"Unnamed Session."});
    }

    void samplesAreStoredWithTheirTypesInLoggingOrder()
    {
        TdbSQLite db;
        const QString name = openNewDatabase(db);
        const QString a = QStringLiteral("SESSION-A");
        const QString b = QStringLiteral("SESSION-B");
        QVERIFY(db.InsertSession(makeSession(a)));
        QVERIFY(db.InsertSession(makeSession(b)));
        // Samples of A and B interleave, and A's second sample carries an earlier timecode than
        // its first, so storage order and timecode order differ.
        QVERIFY(insertSample(db, a, {"10:00:01:00", 0, -12.5, -22.1, -25.3, -23.0}));
        QVERIFY(insertSample(db, b, {"09:00:00:00", 1, -0.5, -20.0, -21.0, -22.0}));
        QVERIFY(insertSample(db, a, {"10:00:00:00", -1, -3.25, -18.0, -30.0, -23.5}));
        QVERIFY(insertSample(db, a, {"10:00:02:00", 3, 0.0, -1e-6, -100.0, -22.9}));

        // nId=1 is the first sample inserted. group_concat over that single row just returns its
        // type string.
        QCOMPARE(rawValue(name,
                          "SELECT group_concat(t, ',') FROM (SELECT typeof(sReportId)||typeof(iVersion)"
                          "||typeof(dtDateTime)||typeof(sTimeCode)||typeof(iPeakChannel)"
                          "||typeof(fInstantaneousPeak)||typeof(fLoudnessHi)||typeof(fLoudnessLo)"
                          "||typeof(fLoudnessInt) AS t FROM kst_loudness_levels WHERE nId=1)"),
                 QStringLiteral("text"
                                "integer"
                                "real"
                                "text"
                                "integer"
                                "real"
                                "real"
                                "real"
                                "real"));

        TdbResultSet rows;
        // An empty filter returns all of A's samples and none of B's.
        QVERIFY(db.RetreiveSessionData(a, {}, rows));
        QCOMPARE(rows.rowCount(), 3);
        // Stored order, not timecode order: the second sample carries the earlier timecode.
        QCOMPARE(column(rows, "sTimeCode"), (QStringList{"10:00:01:00", "10:00:00:00", "10:00:02:00"}));
        QCOMPARE(column(rows, "iPeakChannel"), (QStringList{"0", "-1", "3"}));
        QCOMPARE(column(rows, "fInstantaneousPeak"), (QStringList{"-12.5", "-3.25", "0"}));
        // The text form of a real is what the result set gives: -18.0 reads "-18" and -1e-6 reads
        // "-1E-6".
        QCOMPARE(column(rows, "fLoudnessHi"), (QStringList{"-22.1", "-18", "-1E-6"}));
        QCOMPARE(column(rows, "fLoudnessLo"), (QStringList{"-25.3", "-30", "-100"}));
        QCOMPARE(column(rows, "fLoudnessInt"), (QStringList{"-23", "-23.5", "-22.9"}));
        QCOMPARE(column(rows, "iVersion"), (QStringList{"1", "1", "1"}));
        rows.first();
        QCOMPARE(rows.real("fLoudnessHi"), -22.1);
        // The sample's time must lie within 1/24 day, one hour, of now.
        QVERIFY(qAbs(rows.real("dtDateTime") - JulianDate::now()) < 1.0 / 24);

        // Deleting A removes its session row and all its samples, while B and B's sample remain.
        QVERIFY(db.DeleteSessionData(a));
        // No rows left for A: the call returns false and sets no error.
        QVERIFY(!db.RetreiveSessionData(a, {}, rows));
        QVERIFY(rows.isEmpty());
        QVERIFY(db.lastError().isEmpty());
        QVERIFY(db.RetreiveSessionList(rows));
        QCOMPARE(column(rows, "sReportId"), QStringList{b});
        QVERIFY(db.RetreiveSessionData(b, {}, rows));
        QCOMPARE(column(rows, "sTimeCode"), QStringList{"09:00:00:00"});
    }

    // clang-format off
    void interruptedSessionsAreFinishedFromTheirSamples_data()
    {
        QTest::addColumn<QString>("reportId");
        // "<null>" stands for NULL, since the reader wraps the column in coalesce.
        QTest::addColumn<QString>("start"); // "<null>" for NULL
        QTest::addColumn<QString>("end");
        QTest::newRow("killed across midnight")  << "KILLED" << "23:59:58:00" << "00:00:01:00";
        QTest::newRow("ended with empty texts")  << "EMPTIED" << "10:30:00:00" << "10:30:01:00";
        QTest::newRow("start kept, end filled")  << "HALF" << "12:00:00:12" << "12:00:02:00";
        QTest::newRow("empty sample timecodes")  << "GAPS" << "13:00:00:00" << "13:00:01:00";
        // NOTHING has no samples to take times from, and LOGGING is named as the session still
        // being logged, so both stay NULL even though LOGGING has a sample.
        QTest::newRow("no samples")              << "NOTHING" << "<null>" << "<null>";
        QTest::newRow("still being logged")      << "LOGGING" << "<null>" << "<null>";
        QTest::newRow("ended properly")          << "ENDED" << "09:00:00:00" << "09:00:05:00";
    }
    // clang-format on

    void interruptedSessionsAreFinishedFromTheirSamples()
    {
        QFETCH(QString, reportId);
        QFETCH(QString, start);
        QFETCH(QString, end);

        TdbSQLite db;
        const QString name = openNewDatabase(db);
        {
            // Written over a raw connection so the columns can hold NULL and empty texts that
            // TdbSQLite would not write. The block closes this connection before the finish runs.
            SQLite::Database raw(QFile::encodeName(name).toStdString(), SQLite::OPEN_READWRITE);
            raw.exec(
                "INSERT INTO kst_sessions (sReportId,sTitle,sTimeCodeStart,sTimeCodeEnd) VALUES "
                "('KILLED','Night',NULL,NULL),('EMPTIED','Morning','',''),('HALF','Noon','12:00:00:12',NULL),"
                "('GAPS','Gaps',NULL,NULL),('NOTHING','Nothing',NULL,NULL),('LOGGING','Live',NULL,NULL),"
                "('ENDED','Done','09:00:00:00','09:00:05:00')");
            // Logging order is row order: the sessions' samples interleave, and one
            // crosses midnight, so neither the smallest timecode nor another session's
            // rows may pass for its first or last.
            raw.exec(
                "INSERT INTO kst_loudness_levels (sReportId,sTimeCode) VALUES "
                "('ENDED','09:00:00:00'),('KILLED','23:59:58:00'),('EMPTIED','10:30:00:00'),"
                "('KILLED','23:59:59:00'),('LOGGING','08:00:00:00'),('KILLED','00:00:00:00'),"
                "('EMPTIED','10:30:01:00'),('KILLED','00:00:01:00'),('HALF','12:00:01:00'),"
                "('GAPS',NULL),('GAPS','13:00:00:00'),('HALF','12:00:02:00'),('GAPS','13:00:01:00'),"
                "('GAPS',''),('ENDED','09:00:05:00')");
        }

        QList<FinishedSession> finished;
        // The first argument names the session that is still being logged, which the finish leaves
        // alone.
        QVERIFY2(db.FinishInterruptedSessions(QStringLiteral("LOGGING"), finished), qPrintable(db.lastError()));
        // The report id is bound as a parameter, and coalesce turns NULL into the marker the data
        // rows use.
        const auto stored = [&name, &reportId](const char *column) {
            return rawValue(name,
                            QStringLiteral("SELECT coalesce(%1,'<null>') FROM kst_sessions WHERE sReportId=?")
                                .arg(QLatin1String(column)),
                            reportId);
        };
        QCOMPARE(stored("sTimeCodeStart"), start);
        QCOMPARE(stored("sTimeCodeEnd"), end);

        // Each one finished is told once, in logging order, as it now stands.
        QStringList told;
        // Builds one line per reported session so that the order and the values can be compared in
        // a single step.
        for (const FinishedSession &session : std::as_const(finished))
            told << session.sReportID + u' ' + session.sTitle + u' ' + session.sTimeCodeStart + u' '
                        + session.sTimeCodeEnd;
        // ENDED already had both times, NOTHING had no samples and LOGGING was excluded, so only
        // four sessions are reported. HALF's stored start, 12:00:00:12, is kept even though its
        // first sample is later.
        QCOMPARE(told, (QStringList{"KILLED Night 23:59:58:00 00:00:01:00", "EMPTIED Morning 10:30:00:00 10:30:01:00",
                                    "HALF Noon 12:00:00:12 12:00:02:00", "GAPS Gaps 13:00:00:00 13:00:01:00"}));
        // A second run finds nothing left to finish and returns an empty list, not the earlier
        // entries.
        QVERIFY(db.FinishInterruptedSessions(QStringLiteral("LOGGING"), finished));
        QVERIFY(finished.isEmpty());
    }

    void resultSetReadsForward()
    {
        TdbSQLite db;
        openNewDatabase(db);
        for (int i = 0; i < 5; ++i)
            QVERIFY(insertSample(db, "R", {QStringLiteral("00:00:0%1:00").arg(i), i, -1.0 * i, 0, 0, 0}));
        TdbResultSet rows;
        QVERIFY(db.RetreiveSessionData("R", {}, rows));
        // The columns come back in table order.
        QCOMPARE(rows.columnNames(),
                 (QStringList{"nId", "sReportId", "iVersion", "dtDateTime", "sTimeCode", "iPeakChannel",
                              "fInstantaneousPeak", "fLoudnessHi", "fLoudnessLo", "fLoudnessInt"}));
        rows.first();
        // Column names match without regard to case. Reading the text "R" as an integer gives 0.
        QCOMPARE(rows.integer("SREPORTID"), 0); // a text that is no number reads as 0
        QCOMPARE(rows.text("sreportid"), QStringLiteral("R"));
        // From row 0, moveBy(3) lands on row 3, the sample at 00:00:03:00.
        rows.moveBy(3);
        QCOMPARE(rows.text("sTimeCode"), QStringLiteral("00:00:03:00"));
        QCOMPARE(rows.text("no such column"), QString());
        // next reaches row 4, the last one, which is still a valid row.
        rows.next();
        QVERIFY(!rows.atEnd());
        // Moving past the end reports atEnd, and every read there gives an empty text or 0.
        rows.moveBy(10);
        QVERIFY(rows.atEnd());
        QCOMPARE(rows.text("sTimeCode"), QString());
        QCOMPARE(rows.real("fInstantaneousPeak"), 0.0);
        rows.first();
        QCOMPARE(rows.real("fInstantaneousPeak"), 0.0);
        QCOMPARE(rows.integer("fInstantaneousPeak"), 0);
        rows.next();
        // The second row holds -1.0, which reads back as the integer -1.
        QCOMPARE(rows.integer("fInstantaneousPeak"), -1);
    }

    void foreignDatabaseReadsBackUnchanged()
    {
        if (sqlite3Program().isEmpty())
            QSKIP("the sqlite3 program is not installed; no foreign database could be written");
        const QString name = freshName();
        // The file is made entirely by the sqlite3 program, so the read checks work on data
        // written by another client. Note the quoted quote in 'Show ''x''' and the NULL timecodes.
        const QString written = runSqlite3(
            name,
            kStoredSessionsTable + ";" + kStoredLevelsTable + ";"
                + "INSERT INTO kst_sessions VALUES (7,'ABC-1',1,2460000.25,'Meter|5|77|2|1.7|3|','Show ''x''',"
                  "'N1','Op','Stereo','',NULL,NULL,0,1,2,1,2,-10.5,0,-20.0,-1.0,1);"
                  "INSERT INTO kst_sessions VALUES (9,'ABC-2',1,2460001.75,'','Second','','','','notes',"
                  "'01:00:00:00','01:59:59:00',1,0,0,0,0,-8.0,1,-18.0,-2.0,2);"
                  "INSERT INTO kst_loudness_levels VALUES (1,'ABC-2',1,2460001.5,'01:00:00:00',0,-6.5,-22.0,"
                  "-24.25,-23.0);"
                  "INSERT INTO kst_loudness_levels VALUES (2,'ABC-2',1,2460001.5000115,'01:00:01:00',2,0.1,"
                  "-21.0,-23.0,-22.95);"
                  // Infinities and texts that only look like numbers.
                  "INSERT INTO kst_loudness_levels VALUES (3,'ABC-3',1,9e999,'02:00:00:00',1,-9e999,'1,000',"
                  "'nan','inf');");
        // The sqlite3 program prints nothing when every statement succeeds, so any output here is
        // an error message.
        QCOMPARE(written, QString());

        TdbSQLite db;
        QVERIFY(db.VerifySQLiteDB(name));
        QVERIFY(db.OpenSQLiteDB(name));
        TdbResultSet sessions;
        QVERIFY(db.RetreiveSessionList(sessions));
        QCOMPARE(sessions.rowCount(), 2);
        sessions.first();
        QCOMPARE(sessions.integer("nId"), 7);
        QCOMPARE(sessions.real("dtDateTime"), 2460000.25);
        QCOMPARE(sessions.text("sTitle"), QStringLiteral("Show 'x'"));
        // The NULL start reads as an empty text, and the NULL end reads as 0.
        QCOMPARE(sessions.text("sTimeCodeStart"), QString());
        QCOMPARE(sessions.integer("sTimeCodeEnd"), 0);
        QCOMPARE(sessions.real("fLoudnessGateLevel"), -10.5);
        QCOMPARE(sessions.integer("iLoudnessReferenceMode"), 1);
        sessions.next();
        QCOMPARE(sessions.text("sReportId"), QStringLiteral("ABC-2"));
        QCOMPARE(sessions.text("sInstrument"), QString());
        QCOMPARE(sessions.text("sTimeCodeEnd"), QStringLiteral("01:59:59:00"));
        QCOMPARE(sessions.real("fLoudnessPeakLevel"), -2.0);

        TdbResultSet samples;
        QVERIFY(db.RetreiveSessionData("ABC-2", {}, samples));
        QCOMPARE(column(samples, "fLoudnessLo"), (QStringList{"-24.25", "-23"}));
        // The text of a real keeps every digit the file holds: 2460001.5000115, not a rounded
        // value.
        QCOMPARE(column(samples, "dtDateTime"), (QStringList{"2460001.5", "2460001.5000115"}));
        QCOMPARE(column(samples, "iPeakChannel"), (QStringList{"0", "2"}));

        // No level of a file is infinite or read from a text that is no plain decimal.
        TdbResultSet damaged;
        // The sqlite3 program stores 9e999 as an infinity, while '1,000', 'nan' and 'inf' are
        // stored as texts. The test expects each of these to read back as 0.0.
        QVERIFY(db.RetreiveSessionData("ABC-3", {}, damaged));
        damaged.first();
        for (const char *name : {"dtDateTime", "fInstantaneousPeak", "fLoudnessHi", "fLoudnessLo", "fLoudnessInt"})
            QCOMPARE(damaged.real(name), 0.0);

        // What this program then writes stays readable by the other client.
        QVERIFY(insertSample(db, "ABC-1", {"00:00:00:00", 0, -1.5, -2.5, -3.5, -4.5}));
        QCOMPARE(runSqlite3(name, "SELECT sTimeCode, fLoudnessLo FROM kst_loudness_levels WHERE sReportId='ABC-1';"),
                 QStringLiteral("00:00:00:00|-3.5\n"));
    }

    // clang-format off
    void hostileTextIsPlainText_data()
    {
        QTest::addColumn<QString>("text");
        // Each row is named by its own text, so a failure shows which string caused it.
        for (const QString &text : kHostileTexts)
            QTest::newRow(qPrintable(text)) << text;
    }
    // clang-format on
    void hostileTextIsPlainText()
    {
        QFETCH(QString, text);
        TdbSQLite db;
        const QString name = openNewDatabase(db);
        const QString decoy = QStringLiteral("DECOY");
        // A decoy session and sample that no operation on the hostile text may touch.
        QVERIFY(db.InsertSession(makeSession(decoy)));
        QVERIFY(insertSample(db, decoy, {"00:00:00:00", 0, -1, -1, -1, -1}));

        TSessionInfo session = makeSession(text, text);
        // The same text goes into every text field of the header, into the sample's timecode, and
        // through the update into both timecodes.
        session.sInstrument = session.sShowNumber = session.sOperatorName = session.sFormat = session.sNotes = text;
        QVERIFY(db.InsertSession(session));
        QVERIFY(insertSample(db, text, {text, 1, -2, -2, -2, -2}));
        session.sTimeCodeStart = session.sTimeCodeEnd = text;
        QVERIFY(db.UpdateSession(session));

        // Stored exactly as typed, in every column, and nothing else changed.
        for (const char *col : {"sReportId", "sInstrument", "sTitle", "sNo", "sOperator", "sFormat", "sNotes",
                                "sTimeCodeStart", "sTimeCodeEnd"}) {
            // Each column must hold the text exactly. The count is made through a bound parameter,
            // so the comparison is literal.
            QCOMPARE(rawCount(name, QStringLiteral("SELECT count(*) FROM kst_sessions WHERE %1=?").arg(col), text), 1);
        }
        QCOMPARE(rawCount(name, "SELECT count(*) FROM kst_loudness_levels WHERE sReportId=?1 AND sTimeCode=?1", text),
                 1);
        // The decoy's title is unchanged and exactly two sessions exist, so no text changed other
        // rows or the table.
        QCOMPARE(rawValue(name, "SELECT sTitle FROM kst_sessions WHERE sReportId='DECOY'"),
                 QStringLiteral("Evening News"));
        QCOMPARE(rawCount(name, "SELECT count(*) FROM kst_sessions"), 2);

        // As a filter value or a session id it only ever matches itself.
        TdbResultSet rows;
        QVERIFY(db.RetreiveSessionList(rows, {QStringLiteral("sOperator=?"), {text}}));
        QCOMPARE(column(rows, "sReportId"), QStringList{text});
        // The wildcards in a text such as "100% _done_" still match itself here, and no other row
        // matches it.
        QVERIFY(db.RetreiveSessionList(rows, {QStringLiteral("sNotes LIKE ?"), {"%" + text + "%"}}));
        QCOMPARE(column(rows, "sReportId"), QStringList{text});
        QVERIFY(db.RetreiveSessionData(text, {}, rows));
        QCOMPARE(column(rows, "sTimeCode"), QStringList{text});
        // The decoy has no sample with this timecode, so the call returns false with no error.
        QVERIFY(!db.RetreiveSessionData(decoy, {QStringLiteral("sTimeCode=?"), {text}}, rows));
        QVERIFY(db.lastError().isEmpty());
        QVERIFY(db.RetreiveSessionData(text, {QStringLiteral("sTimeCode=?"), {text}}, rows));
        QCOMPARE(rows.rowCount(), 1);

        // Deleting by the hostile id leaves the decoy's session and its one sample in place.
        QVERIFY(db.DeleteSessionData(text));
        QVERIFY(db.RetreiveSessionList(rows));
        QCOMPARE(column(rows, "sReportId"), QStringList{decoy});
        QVERIFY(db.RetreiveSessionData(decoy, {}, rows));
        QCOMPARE(rows.rowCount(), 1);
    }

    // clang-format off
    void sessionFilterWildcards_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expectedTitles");
        // LIKE ignores ASCII case, so "news" also finds "Evening news". The expected titles are
        // listed in insertion order.
        QTest::newRow("anywhere, any case") << "news" << QStringList{"News 100%", "News 1000", "Evening news"};
        // The pattern %100%% finds "News 100%" and "News 1000" alike. In the same way "t_A" finds
        // both "Sport_A" and "SportXA".
        QTest::newRow("percent is a wildcard") << "100%" << QStringList{"News 100%", "News 1000"};
        QTest::newRow("underscore is a wildcard") << "t_A" << QStringList{"Sport_A", "SportXA"};
        QTest::newRow("single quote is a character") << "O'B" << QStringList{"O'Brien live"};
        QTest::newRow("double quote is a character") << "\"Big\"" << QStringList{"The \"Big\" one"};
        QTest::newRow("injection finds nothing") << "') OR 1=1 --" << QStringList{};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    // clang-format on
    void sessionFilterWildcards()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expectedTitles);
        TdbSQLite db;
        openNewDatabase(db);
        const QStringList titles{"News 100%",    "Sport_A",         "News 1000",   "SportXA",
                                 "O'Brien live", "The \"Big\" one", "Evening news"};
        for (const QString &title : titles)
            QVERIFY(db.InsertSession(makeSession(title, title)));

        // Built the way the session filter dialog builds it.
        TSqlFilter filter{QStringLiteral("(nId>0) AND (sTitle like ?) AND (dtDateTime>=?)"),
                          {"%" + typed + "%", JulianDate::now() - 1.0}};
        TdbResultSet rows;
        // The call returns true exactly when at least one session matched, and in either case sets
        // no error.
        QCOMPARE(db.RetreiveSessionList(rows, filter), !expectedTitles.isEmpty());
        QVERIFY(db.lastError().isEmpty());
        QCOMPARE(column(rows, "sTitle"), expectedTitles);

        // A date bound after every session leaves none.
        filter.values[1] = JulianDate::now() + 1.0;
        QVERIFY(!db.RetreiveSessionList(rows, filter));
        QVERIFY(rows.isEmpty());
    }

    void dataFilterNarrowsTheSession()
    {
        TdbSQLite db;
        openNewDatabase(db);
        // The peaks -3.0, -6.0, 0.5, 0.0 and -6.1, plus one sample of another session, test both
        // ends of the range and the session boundary.
        QVERIFY(insertSample(db, "S", {"09:59:59:00", 0, -3.0, 0, 0, 0}));
        QVERIFY(insertSample(db, "S", {"10:00:00:00", 0, -6.0, 0, 0, 0}));
        QVERIFY(insertSample(db, "S", {"10:00:01:00", 1, 0.5, 0, 0, 0}));
        QVERIFY(insertSample(db, "S", {"10:00:02:00", 0, 0.0, 0, 0, 0}));
        QVERIFY(insertSample(db, "S", {"10:00:03:00", 0, -6.1, 0, 0, 0}));
        QVERIFY(insertSample(db, "OTHER", {"10:00:04:00", 0, -1.0, 0, 0, 0}));

        // Placeholders and values as the data filter dialog builds them; an OR in the
        // condition cannot reach past the session.
        const TSqlFilter filter{
            QStringLiteral("sTimeCode>=? AND fInstantaneousPeak>=? AND fInstantaneousPeak<=? OR 1=1"),
            {QStringLiteral("10:00:00:00"), -6.0, 0.0}};
        TdbResultSet rows;
        QVERIFY(db.RetreiveSessionData("S", filter, rows));
        QCOMPARE(column(rows, "sTimeCode"),
                 (QStringList{"09:59:59:00", "10:00:00:00", "10:00:01:00", "10:00:02:00", "10:00:03:00"}));
        // 10:00:00 (-6.0) and 10:00:02 (0.0) pass. 09:59:59 is too early, 0.5 is above the bound
        // and -6.1 is below it.
        const TSqlFilter bounded{QStringLiteral("sTimeCode>=? AND fInstantaneousPeak>=? AND fInstantaneousPeak<=?"),
                                 {QStringLiteral("10:00:00:00"), -6.0, 0.0}};
        QVERIFY(db.RetreiveSessionData("S", bounded, rows));
        QCOMPARE(column(rows, "sTimeCode"), (QStringList{"10:00:00:00", "10:00:02:00"}));

        // A filter whose values do not fit its placeholders is an error, not a guess.
        QVERIFY(!db.RetreiveSessionData("S", {bounded.sCondition, {QStringLiteral("10:00:00:00")}}, rows));
        QVERIFY(!db.lastError().isEmpty());
        QVERIFY(rows.isEmpty());
        // One placeholder with no values fails in the session list too.
        QVERIFY(!db.RetreiveSessionList(rows, {QStringLiteral("sTitle=?"), {}}));
        QVERIFY(!db.lastError().isEmpty());
    }

    // clang-format off
    void openingAFileAddsTheSamplesIndex_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("indexed");
        QTest::newRow("a file of an older program") << "writable"  << true;
        QTest::newRow("another reader holds it")    << "read lock" << false;
        QTest::newRow("a file that may not be written") << "read-only" << false;
    }
    // clang-format on
    void openingAFileAddsTheSamplesIndex()
    {
        QFETCH(QString, condition);
        QFETCH(bool, indexed);
        const QString name = freshName();
        writeUnindexedFile(name);
        QVERIFY(!hasSampleIndex(name));

        std::unique_ptr<SQLite::Database> reader;
        std::unique_ptr<SQLite::Statement> reading;
        // A second connection holds an open read transaction with a stepped statement, so no other
        // connection can write to the file.
        if (condition == "read lock") {
            reader = std::make_unique<SQLite::Database>(QFile::encodeName(name).toStdString(), SQLite::OPEN_READWRITE);
            reader->exec("BEGIN");
            reading = std::make_unique<SQLite::Statement>(*reader, "SELECT nId FROM kst_loudness_levels");
            QVERIFY(reading->executeStep());
        } else if (condition == "read-only") {
            // A tool's read-only connection: no index, no exception, the rows as before.
            SQLite::Database readOnly(QFile::encodeName(name).toStdString(), SQLite::OPEN_READONLY);
            // On a read-only connection the index attempt returns false rather than throwing, and
            // the rows can still be read.
            QVERIFY(!TdbSQLite::EnsureSampleIndex(readOnly));
            SQLite::Statement rows(readOnly, "SELECT count(*) FROM kst_loudness_levels WHERE sReportId='A'");
            QVERIFY(rows.executeStep());
            QCOMPARE(rows.getColumn(0).getInt(), 2);
            QVERIFY(!hasSampleIndex(name));

            // With only read permission on the file, TdbSQLite cannot write the index. If the file
            // still opens for writing, the run has more rights than the mode grants, and the test
            // skips.
            QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup));
            QFile probe(name);
            if (probe.open(QIODevice::ReadWrite))
                QSKIP("this user may write a read-only file (root); the file's own mode was not checked");
        }

        // The file opens and reads the same rows whether or not the index could be made,
        // and nothing is reported.
        TdbSQLite db;
        QElapsedTimer opening;
        opening.start();
        QVERIFY(db.VerifySQLiteDB(name));
        QVERIFY2(db.OpenSQLiteDB(name), qPrintable(db.lastError()));
        // Opening must take less than the busy timeout, so a failed index attempt does not wait
        // out the lock.
        QVERIFY(opening.elapsed() < TdbSQLite::kBusyTimeoutMs);
        TSessionSamples samples;
        QVERIFY2(db.RetreiveSessionSamples("A", {}, samples), qPrintable(db.lastError()));
        // A's samples come back in nId order, with B's interleaved rows left out.
        QCOMPARE(timeCodes(samples), (QStringList{"10:00:00:00", "10:00:01:00"}));
        QVERIFY(db.lastError().isEmpty());
        QCOMPARE(hasSampleIndex(name), indexed);

        if (reader) {
            // The failed attempt left no lock: the reader may still write, at once.
            reading.reset();
            reader->exec("COMMIT");
            // With a zero busy timeout the insert fails at once if any lock from the failed
            // attempt were still held.
            reader->setBusyTimeout(0);
            reader->exec("INSERT INTO kst_loudness_levels (sReportId,sTimeCode) VALUES ('B','11:00:02:00')");
            // The next opening makes it.
            db.close();
            // After close, the next statement reopens the file, now unlocked, and this time the
            // index is made.
            QVERIFY(db.RetreiveSessionSamples("B", {}, samples));
            QCOMPARE(timeCodes(samples), (QStringList{"11:00:00:00", "11:00:01:00", "11:00:02:00"}));
            QVERIFY(hasSampleIndex(name));
        }
        if (condition == "read-only")
            QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner));
    }

    // clang-format off
    void verifierAddsTheIndexOnlyWhenItSeals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("indexed");
        QTest::newRow("checking")            << QStringList{}                                   << 10 << false;
        // The exit code each row expects is taken from the data table as given.
        QTest::newRow("sealing a session")   << QStringList{"--seal", "--report-id", "A"}       << 0  << true;
    }
    // clang-format on
    void verifierAddsTheIndexOnlyWhenItSeals()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(bool, indexed);
        const QString name = freshName();
        writeUnindexedFile(name);
        {
            SQLite::Database raw(QFile::encodeName(name).toStdString(), SQLite::OPEN_READWRITE);
            // Gives both sessions a start and an end, so the sealing row has a finished session to
            // work on.
            raw.exec("UPDATE kst_sessions SET sTimeCodeStart='10:00:00:00',sTimeCodeEnd='10:00:01:00'");
        }
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        QProcess verifier;
        // VEXO_VERIFY_TOOL is a path set at build time. The file name follows the options as the
        // last argument.
        verifier.start(QStringLiteral(VEXO_VERIFY_TOOL), options + QStringList{name});
        QVERIFY(verifier.waitForFinished(60000));
        QCOMPARE(verifier.exitStatus(), QProcess::NormalExit);
        QVERIFY2(verifier.exitCode() == exitCode, verifier.readAllStandardError().constData());
        QCOMPARE(hasSampleIndex(name), indexed);
        // A file that is only checked keeps its bytes.
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes are unchanged exactly when no index was added.
        QCOMPARE(file.readAll() == before, !indexed);
    }

    // clang-format off
    void perSessionStatementsFindTheSamplesThroughTheIndex_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("load a session")           << "load";
        QTest::newRow("load a filtered session")  << "load filtered";
        QTest::newRow("read a session's rows")    << "rows";
        QTest::newRow("verify a seal")            << "verify";
        QTest::newRow("check a report's seal")    << "verify file";
        QTest::newRow("end and seal a session")   << "end";
        QTest::newRow("seal a session later")     << "seal later";
        QTest::newRow("finish interrupted ones")  << "finish";
        QTest::newRow("delete a session")         << "delete";
    }
    // clang-format on
    void perSessionStatementsFindTheSamplesThroughTheIndex()
    {
        QFETCH(QString, operation);
        TdbSQLite db;
        const QString name = openNewDatabase(db);
        // Three sessions whose three samples each interleave. SEALED goes through EndSession,
        // ENDED only gets its times through UpdateSession, and INTERRUPTED keeps NULL times.
        TSessionInfo sealed = makeSession("SEALED");
        TSessionInfo ended = makeSession("ENDED");
        TSessionInfo interrupted = makeSession("INTERRUPTED");
        for (const TSessionInfo &session : {sealed, ended, interrupted})
            QVERIFY(db.InsertSession(session));
        for (int i = 0; i < 3; ++i) {
            const QString timeCode = QStringLiteral("10:00:0%1:00").arg(i);
            for (const TSessionInfo &session : {sealed, ended, interrupted})
                QVERIFY(insertSample(db, session.sReportID, {timeCode, 0, -1.0 - i, -20, -21, -22}));
        }
        sealed.sTimeCodeStart = ended.sTimeCodeStart = QStringLiteral("10:00:00:00");
        sealed.sTimeCodeEnd = ended.sTimeCodeEnd = QStringLiteral("10:00:02:00");
        QVERIFY2(db.EndSession(sealed), qPrintable(db.lastError()));
        QVERIFY(db.UpdateSession(ended));

        // Each entry runs one operation and returns true only when it succeeded and produced the
        // expected result.
        const std::map<QString, std::function<bool()>> operations{
            {"load",
             [&] {
                 TSessionSamples samples;
                 return db.RetreiveSessionSamples("SEALED", {}, samples) && samples.size() == 3;
             }},
            {"load filtered",
             [&] {
                 TSessionSamples samples;
                 // The peaks are -1, -2 and -3, so the filter <= -2 keeps two of them.
                 return db.RetreiveSessionSamples("SEALED", {"fInstantaneousPeak<=?", {-2.0}}, samples)
                        && samples.size() == 2;
             }},
            {"rows",
             [&] {
                 TdbResultSet rows;
                 return db.RetreiveSessionData("SEALED", {"sTimeCode>=?", {"10:00:01:00"}}, rows)
                        && rows.rowCount() == 2;
             }},
            {"verify",
             [&] {
                 SealVerdict verdict;
                 return db.VerifySessionSeal("SEALED", verdict) && verdict.state == SealVerdict::State::Intact;
             }},
            {"verify file",
             [&] {
                 const std::optional<SealVerdict> verdict = SessionSealStore::verifyFile(name, "SEALED");
                 return verdict && verdict->state == SealVerdict::State::Intact;
             }},
            {"end",
             [&] {
                 interrupted.sTimeCodeStart = QStringLiteral("10:00:00:00");
                 interrupted.sTimeCodeEnd = QStringLiteral("10:00:02:00");
                 return db.EndSession(interrupted);
             }},
            {"seal later", [&] { return db.SealSessionLater("ENDED"); }},
            {"finish",
             [&] {
                 QList<FinishedSession> finished;
                 // INTERRUPTED is the only session without times, so exactly one session is
                 // finished.
                 return db.FinishInterruptedSessions({}, finished) && finished.size() == 1;
             }},
            {"delete", [&] { return db.DeleteSessionData("SEALED"); }},
        };

        {
            // The list is cleared and tracing is turned on only around the chosen operation, so
            // setup statements are not examined.
            const std::lock_guard lock(g_tracedMutex);
            g_traced.clear();
        }
        g_tracing = true;
        const bool bDone = operations.at(operation)();
        g_tracing = false;
        QVERIFY2(bDone, qPrintable(db.lastError()));

        // Every statement that reads or deletes samples searches them; none reads them all.
        SQLite::Database raw(QFile::encodeName(name).toStdString());
        int iReadingSamples = 0;
        const std::lock_guard lock(g_tracedMutex);
        for (const QString &sql : std::as_const(g_traced)) {
            // Only statements that touch the samples table count. Inserts are skipped because they
            // search nothing.
            if (!sql.contains(QLatin1String("kst_loudness_levels")) || sql.startsWith(QLatin1String("INSERT")))
                continue;
            ++iReadingSamples;
            // The traced text still has its ? placeholders, which EXPLAIN QUERY PLAN accepts
            // without bound values. Column 3 of each plan row is its detail text.
            SQLite::Statement plan(raw, ("EXPLAIN QUERY PLAN " + sql).toStdString());
            QStringList steps;
            while (plan.executeStep())
                steps << QString::fromUtf8(plan.getColumn(3).getText());
            for (const QString &step : std::as_const(steps)) {
                // Every plan step on the samples table must be a SEARCH, through the report index
                // or by rowid. A full SCAN fails the test and prints the statement with its plan.
                if (step.contains(QLatin1String("kst_loudness_levels")))
                    QVERIFY2(step.startsWith(QLatin1String("SEARCH kst_loudness_levels USING "))
                                 && (step.contains(QLatin1String("INDEX kst_loudness_levels_report (sReportId=?)"))
                                     || step.contains(QLatin1String("INTEGER PRIMARY KEY (rowid=?)"))),
                             qPrintable(sql + u'\n' + steps.join(u'\n')));
            }
        }
        // At least one statement must have read samples, or the loop above would pass without
        // checking anything.
        QVERIFY(iReadingSamples > 0);
    }

    void lockHeldByAnotherConnectionDelaysAStatement()
    {
        TdbSQLite db;
        const QString name = openNewDatabase(db);
        // The holder thread commits an exclusive transaction only after 400 ms. The main thread
        // spins until the lock is held, so both inserts below meet a locked file.
        constexpr int holdMs = 400;
        std::atomic<bool> locked = false;
        std::thread holder([&] {
            SQLite::Database other(QFile::encodeName(name).toStdString(), SQLite::OPEN_READWRITE);
            other.exec("BEGIN EXCLUSIVE");
            other.exec("INSERT INTO kst_sessions (sReportId) VALUES ('OTHER')");
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            other.exec("COMMIT");
        });
        while (!locked)
            std::this_thread::yield();

        // A connection that gives up sooner says the file was busy, not broken.
        TdbSQLite impatient;
        // A 20 ms timeout runs out well before the 400 ms hold ends. The low byte of the extended
        // error code is the primary SQLite result code.
        impatient.setBusyTimeoutMs(20);
        QVERIFY(impatient.OpenSQLiteDB(name));
        QVERIFY(!insertSample(impatient, "LIVE", {"11:59:59:00", 0, -1, -1, -1, -1}));
        QVERIFY(impatient.lastErrorWasBusy());
        QCOMPARE(impatient.lastErrorCode() & 0xff, 5); // SQLITE_BUSY

        QElapsedTimer waited;
        waited.start();
        // This connection keeps its own default timeout and waits for the commit. Having waited at
        // least half the hold shows it really blocked.
        const bool stored = insertSample(db, "LIVE", {"12:00:00:00", 0, -1, -1, -1, -1});
        const qint64 elapsed = waited.elapsed();
        holder.join();
        QVERIFY2(stored, qPrintable(db.lastError()));
        QVERIFY(elapsed >= holdMs / 2);
        // Only one sample exists, since the impatient insert stored nothing. Only one session
        // exists, the holder's, since insertSample adds no session row.
        QCOMPARE(rawCount(name, "SELECT count(*) FROM kst_loudness_levels"), 1);
        QCOMPARE(rawCount(name, "SELECT count(*) FROM kst_sessions"), 1);
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc output included below is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDbSQLite)
#include "tst_dbsqlite.moc"

// vexo-export --import: the sessions of a desk's file brought into the server whole, in
// order and numbered, once however often the file is imported; what cannot be copied
// whole is refused with its reason and leaves nothing behind.

#include "PostgresCluster.h"
#include "SessionFileFixture.h"

#include "postgres/PostgresSessionStore.h"
#include "text/JulianDate.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <pqxx/pqxx>

namespace {

// Result of one run of the tool. iExitCode stays -1 when the tool did not finish in time or
// crashed, so neither case can pass for any exit code the tests expect.
struct ToolRun
{
    int iExitCode = -1;
    QString sOut;
    QString sErr;
};

// Runs the built tool with the given arguments, waits for it to end, and returns its exit code
// with standard output and standard error read as UTF-8 text.
ToolRun runImport(const QStringList &arguments)
{
    QProcess tool;
    // VEXO_EXPORT_TOOL is a string-literal macro (it goes into QStringLiteral) naming the program
    // under test.
    tool.start(QStringLiteral(VEXO_EXPORT_TOOL), arguments);
    ToolRun run;
    // Waits up to 60000 ms. On a timeout the empty run is returned, so any comparison of the exit
    // code or output fails instead of hanging the test.
    if (!tool.waitForFinished(60000))
        return run;
    // A crashed tool reports -1 here, not whatever exitCode() holds, so a crash can never look
    // like exit 0.
    run.iExitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.sOut = QString::fromUtf8(tool.readAllStandardOutput());
    run.sErr = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// The tool's summary on standard output as the tests expect it. For example, summary(3, 0, 0)
// gives "Copied: 3\nAlready there: 0\nRefused: 0\n".
QString summary(int iCopied, int iThere, int iRefused)
{
    return QStringLiteral("Copied: %1\nAlready there: %2\nRefused: %3\n").arg(iCopied).arg(iThere).arg(iRefused);
}

// Every row of a table as text, ordered, so the server's copy compares with the file's.
QStringList serverRows(const QString &sConnInfo, const char *sql)
{
    // A read_transaction only reads, so checking the server never changes what the next check
    // sees.
    pqxx::connection connection(sConnInfo.toStdString());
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

// The column order fixes the text of each row, and ORDER BY sReportId makes the list independent
// of the order the tool inserted sessions in.
constexpr const char *kServerSessions =
    "SELECT sReportId,iVersion,sTitle,sNo,sOperator,sTimeCodeStart,sTimeCodeEnd,iLoudnessScaleMode,"
    "fLoudnessGateLevel FROM kst_sessions ORDER BY sReportId";
// Ordered by report id, then by sample number, so each session's samples come out in the numbering
// the tool gave them.
constexpr const char *kServerSamples =
    "SELECT sReportId,iSampleNumber,sTimeCode,iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt "
    "FROM kst_loudness_levels ORDER BY sReportId,iSampleNumber";

// Three sessions, one of them across midnight with a NULL timecode and written between
// the samples of another, so order and numbering come from the file's rows.
void fillThreeSessions(SessionFileFixture &file)
{
    const QDateTime at(QDate(2026, 12, 13), QTime(9, 30, 0, 125));
    // Only R-1 gets the extra EN-1 argument, which the server row shows in the sNo column. R-2 and
    // R-3 leave that column empty.
    file.session(QStringLiteral("R-1"), QStringLiteral("Evening NEWS Søren"), at, QStringLiteral("EN-1"));
    // The title holds quotes and an SQL comment marker. The server must store it exactly as text,
    // as the expected R-2 row shows.
    file.session(QStringLiteral("R-2"), QStringLiteral("O'Brien's show'); --"), at.addSecs(60));
    file.session(QStringLiteral("R-3"), QStringLiteral("Empty"), at.addSecs(120));
    // The sample numbers the server gets follow the order of these rows within each session, not
    // the timecodes. R-1's rows at 23:59:59:00, NULL and 00:00:01:00 become numbers 1, 2 and 3,
    // and R-2's single row becomes 1, even though it lies between them.
    file.sample(QStringLiteral("R-1"), QStringLiteral("23:59:59:00"), 1, -3.25, -20.5, -30.0, -23.0);
    file.sample(QStringLiteral("R-2"), QStringLiteral("10:00:00:00"), 2, -1.0, -19.0, -29.0, -22.0);
    file.sample(QStringLiteral("R-1"), std::nullopt, 2, -0.1, -18.25, -28.0, -22.9);
    file.sample(QStringLiteral("R-1"), QStringLiteral("00:00:01:00"), 3, -2.0, 0.1, -28.5, -22.8);
}

} // namespace

class TestSessionImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sessionsAreCopiedWholeAndOnlyOnce();
    void sessionsThatCannotBeCopiedWholeAreRefused_data();
    void sessionsThatCannotBeCopiedWholeAreRefused();
    void unusableFileOrServerFails_data();
    void unusableFileOrServerFails();

private:
    QString freshDatabase();

    PostgresCluster m_cluster;
    // Counts the databases made, so each test and data row gets its own database: import_1,
    // import_2 and so on.
    int m_iCase = 0;
};

void TestSessionImport::initTestCase()
{
    // A non-empty failure text means the cluster could not be started. Every test here needs it,
    // so the whole run stops with that text.
    QVERIFY2(m_cluster.failure().isEmpty(), qPrintable(m_cluster.failure()));
}

QString TestSessionImport::freshDatabase()
{
    return m_cluster.createDatabase(QStringLiteral("import_%1").arg(++m_iCase));
}

void TestSessionImport::sessionsAreCopiedWholeAndOnlyOnce()
{
    SessionFileFixture file;
    fillThreeSessions(file);
    const QString sConnInfo = freshDatabase();
    // The same arguments are used for both runs, so the second run imports the very file the first
    // one copied.
    const QStringList arguments{QStringLiteral("--import"), file.path, QStringLiteral("--server"), sConnInfo};

    const ToolRun first = runImport(arguments);
    QCOMPARE(first.iExitCode, 0);
    QCOMPARE(first.sOut, summary(3, 0, 0));
    // The progress lines go to standard error, while standard output holds only the summary
    // compared above.
    QVERIFY2(first.sErr.contains(QStringLiteral("Importing session 3 of 3: R-3")), qPrintable(first.sErr));

    // The header as the file holds it, its time stamp to the bit.
    const QStringList sessions = serverRows(sConnInfo, kServerSessions);
    QCOMPARE(sessions,
             (QStringList{QStringLiteral("R-1|1|Evening NEWS Søren|EN-1|Operator|10:00:00:00|10:00:09:00|0|-10"),
                          QStringLiteral("R-2|1|O'Brien's show'); --||Operator|10:00:00:00|10:00:09:00|0|-10"),
                          QStringLiteral("R-3|1|Empty||Operator|10:00:00:00|10:00:09:00|0|-10")}));
    const double dtAt = JulianDate::fromDateTime(QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0, 125)));
    // The server's dtDateTime comes back as text and is read back as a double, so this compares
    // the stored value with the Julian date of the fixture's time.
    QCOMPARE(serverRows(sConnInfo, "SELECT dtDateTime FROM kst_sessions WHERE sReportId='R-1'").value(0).toDouble(),
             dtAt);
    QCOMPARE(serverRows(sConnInfo, kServerSamples),
             (QStringList{QStringLiteral("R-1|1|23:59:59:00|1|-3.25|-20.5|-30|-23"),
                          QStringLiteral("R-1|2|NULL|2|-0.1|-18.25|-28|-22.9"),
                          QStringLiteral("R-1|3|00:00:01:00|3|-2|0.1|-28.5|-22.8"),
                          QStringLiteral("R-2|1|10:00:00:00|2|-1|-19|-29|-22")}));

    // The store reads the copy as it reads what a logger wrote.
    PostgresSessionStore store;
    QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));
    // The store counts the three imported headers, the same sessions listed by the query above.
    QCOMPARE(store.CountSessions(), 3);

    const ToolRun second = runImport(arguments);
    QCOMPARE(second.iExitCode, 0);
    // On the second run all three sessions are already on the server, so nothing is copied and
    // nothing is refused.
    QCOMPARE(second.sOut, summary(0, 3, 0));
    // Still 3 samples of R-1 and 1 of R-2: the repeated import added no duplicates.
    QCOMPARE(serverRows(sConnInfo, kServerSamples).size(), 4);
}

void TestSessionImport::sessionsThatCannotBeCopiedWholeAreRefused_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("on the server with fewer samples")
        << "partly there" << "Refused R-1 (Evening NEWS Søren): the server holds it with 1 samples, the file with 3";
    QTest::newRow("samples on the server without a header")
        << "samples only" << "Refused R-1 (Evening NEWS Søren): the server holds 2 samples of it without its header";
    QTest::newRow("two sessions of the file share a report id")
        << "shared id" << "Refused R-1 (Evening NEWS Søren): 2 sessions of the file share this report id, so "
                          "their samples cannot be told apart";
    QTest::newRow("a sample the server cannot take")
        << "bad sample" << "Refused R-1 (Evening NEWS Søren): ERROR:  invalid input syntax for type integer: \"left\"";
    // clang-format on
}

void TestSessionImport::sessionsThatCannotBeCopiedWholeAreRefused()
{
    QFETCH(QString, situation);
    QFETCH(QString, reason);
    SessionFileFixture file;
    fillThreeSessions(file);
    const QString sConnInfo = freshDatabase();
    {
        // The store exists only inside this block and is used only to prepare the server before
        // the tool runs.
        PostgresSessionStore store;
        QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));
        TSessionInfo r1;
        r1.sReportID = QStringLiteral("R-1");
        // A header and samples need the report id and version. The samples below use the same
        // version "1".
        r1.sReportVersion = QStringLiteral("1");
        if (situation == QLatin1String("partly there"))
            QVERIFY(store.InsertSession(r1));
        if (situation == QLatin1String("samples only")) {
            // The layout ties every sample to its session: only an owner who took that
            // tie away by hand leaves samples without their header.
            pqxx::connection connection(sConnInfo.toStdString());
            pqxx::nontransaction work(connection);
            // Drops the server's constraint by its name, so samples can be inserted without a
            // header. A nontransaction applies it at once.
            work.exec0("ALTER TABLE kst_loudness_levels DROP CONSTRAINT kst_loudness_levels_session");
        }
        if (situation == QLatin1String("partly there") || situation == QLatin1String("samples only")) {
            // Inserts 1 sample for "partly there" and 2 for "samples only", the counts the
            // expected reasons give.
            for (int i = situation == QLatin1String("partly there") ? 1 : 2; i > 0; --i)
                QVERIFY(store.InsertSessionData(r1.sReportID, QStringLiteral("1"), QStringLiteral("23:59:59:00"), 0, 0,
                                                -20.5, -30.0, -3.25, -23.0, 100, 1));
        }
    }
    if (situation == QLatin1String("shared id"))
        file.session(QStringLiteral("R-1"), QStringLiteral("Copy"), QDateTime::currentDateTime());
    // Only the last R-1 row of the file, the one with the highest nId, gets the bad value, so
    // earlier rows of the same session are valid and must not reach the server alone.
    if (situation == QLatin1String("bad sample"))
        file.db->exec(
            "UPDATE kst_loudness_levels SET iPeakChannel='left' WHERE nId=(SELECT MAX(nId) FROM "
            "kst_loudness_levels WHERE sReportId='R-1')");
    // The server is fresh, so any sample rows taken here belong to R-1. This list is empty for
    // "shared id" and "bad sample".
    const QStringList rowsBefore = serverRows(sConnInfo, kServerSamples);

    const ToolRun run = runImport({QStringLiteral("--import"), file.path, QStringLiteral("--server"), sConnInfo});
    // The test expects exit code 9 when a session was refused, even though the other sessions were
    // copied.
    QCOMPARE(run.iExitCode, 9);
    QVERIFY2(run.sOut.contains(reason), qPrintable(run.sOut));
    // The summary comes first on standard output, with the reasons after it. R-2 and R-3 are
    // copied in every row.
    QVERIFY(run.sOut.startsWith(summary(2, 0, situation == QLatin1String("shared id") ? 2 : 1)));

    // The other sessions are copied; of R-1 the server keeps what it had, no more.
    const QStringList sessions = serverRows(sConnInfo, "SELECT sReportId FROM kst_sessions ORDER BY sReportId");
    QVERIFY(sessions.contains(QStringLiteral("R-2")));
    QVERIFY(sessions.contains(QStringLiteral("R-3")));
    // R-1's header is on the server only where setup put it there. A refused session adds no
    // header.
    QCOMPARE(sessions.contains(QStringLiteral("R-1")), situation == QLatin1String("partly there"));
    QStringList rowsOfR1;
    for (const QString &row : serverRows(sConnInfo, kServerSamples)) {
        if (row.startsWith(QStringLiteral("R-1|")))
            rowsOfR1 << row;
    }
    // R-1's samples after the import equal those before it. In the rows that began with none, none
    // may appear.
    QCOMPARE(rowsOfR1, rowsBefore);
}

void TestSessionImport::unusableFileOrServerFails_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("a text file") << "text" << true << 2 << "is not a readable session database";
    QTest::newRow("an SQLite file without sessions") << "other tables" << true << 2 << "holds no session tables";
    QTest::newRow("no file") << "missing" << true << 2 << "is not a readable session database";
    QTest::newRow("no server") << "sessions" << false << 2 << "Cannot use the database server";
    QTest::newRow("no server given") << "no server option" << true << 1 << "--import takes the file and --server";
    // clang-format on
}

void TestSessionImport::unusableFileOrServerFails()
{
    QFETCH(QString, source);
    QFETCH(bool, serverThere);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // In the "missing" row nothing is ever written here, so the tool gets a path that does not
    // exist.
    QString sFile = dir.filePath(QStringLiteral("source.db3"));
    if (source == QLatin1String("text")) {
        QFile text(sFile);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Time;Peak\n10:00:00:00;-3.0\n");
    } else if (source == QLatin1String("other tables")) {
        // A valid SQLite file with a single unrelated table and none of the session tables.
        SQLite::Database(sFile.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
            .exec("CREATE TABLE notes (sText TEXT)");
    }
    SessionFileFixture sessions;
    // These two rows use a real session file, so only the server or the arguments can make them
    // fail.
    if (source == QLatin1String("sessions") || source == QLatin1String("no server option")) {
        fillThreeSessions(sessions);
        sFile = sessions.path;
    }
    // A fresh database is made even when the server is to be unreachable. When it is reachable,
    // the check at the end uses it.
    QString sConnInfo = freshDatabase();
    QTcpServer unused;
    if (!serverThere) {
        // A port just freed: nothing listens there.
        QVERIFY(unused.listen(QHostAddress::LocalHost));
        const quint16 port = unused.serverPort();
        unused.close();
        sConnInfo = m_cluster.connInfoWith(QStringLiteral("port"), QString::number(port));
    }
    QStringList arguments{QStringLiteral("--import"), sFile};
    // Without --server the test expects exit code 1, not the 2 that every other failure row gives.
    if (source != QLatin1String("no server option"))
        arguments << QStringLiteral("--server") << sConnInfo;

    const ToolRun run = runImport(arguments);
    QCOMPARE(run.iExitCode, exitCode);
    QVERIFY2(run.sErr.contains(message), qPrintable(run.sErr));
    // A failed run prints no summary at all.
    QVERIFY(run.sOut.isEmpty());
    if (serverThere)
        QCOMPARE(serverRows(sConnInfo, "SELECT to_regclass('kst_sessions') IS NULL"), QStringList{"t"});
}

// Runs without a GUI application object, because these tests draw no widgets.
QTEST_GUILESS_MAIN(TestSessionImport)
#include "tst_sessionimport.moc"

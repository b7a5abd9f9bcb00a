// The seal of a session: made when the session ends (through the writer's queue) or
// when the next opening finishes a session a crash left open; checked by vexo-verify,
// which says where a change made with another SQLite client breaks it; and checkable
// with sqlite3 and openssl alone by the lines of docs/session-seal.md.

#include "capture/SessionWriter.h"
#include "seal/SealVerdict.h"
#include "store/SessionSealStore.h"
#include "store/dbSQLite.h"

#include "SessionFileFixture.h"

#include <SQLiteCpp/Database.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

using Levels = QList<double>;

// The report id that each data-driven test tampers with; the verdict lists in these tests put it
// before kOther, which is both the order of logging and the order of the ids as text, so the shown
// tests do not tell which of the two sets the order.
const QString kSealed = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000AAAA");
// The control session: it differs from kSealed only in its last four characters and is expected to
// stay intact whatever is done to kSealed.
const QString kOther = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000BBBB");

// Every call with the same id gives the same header, so a later EndSession or
// EditSessionInformation built from a fresh copy differs from the stored header only in what the
// caller sets, such as the timecodes or the title.
TSessionInfo sessionInfo(const QString &sReportID)
{
    TSessionInfo session;
    session.sReportID = sReportID;
    session.sReportVersion = QStringLiteral("1");
    // The instrument is one pipe-separated text; the "instrument" row of
    // changesMadeElsewhereAreFound changes one part of it and expects the whole field to be named.
    session.sInstrument = QStringLiteral("Ember Series|25|123456|3|1.40|12");
    // A quote, a line break and a non-ASCII letter: the encoding takes them as stored.
    session.sShowTitle = QStringLiteral("Evening News 'late'");
    session.sShowNumber = QStringLiteral("42");
    session.sOperatorName = QStringLiteral("Søren");
    session.sFormat = QStringLiteral("HD");
    session.sNotes = QStringLiteral("Line one\nline two");
    // The three loudness settings are part of the sealed header: moving the gate from -10 to -8 in
    // another client reads as "altered: field fLoudnessGateLevel".
    session.rLoudnessSetup.fGateLevel = -10.0;
    session.rLoudnessSetup.fReferenceLevel = -23.0;
    session.rLoudnessSetup.iSlidingWindow = 3;
    return session;
}

// A logged session of five samples, ended by the program; its timecodes are those of
// its first and last sample.
// bEnded false: as logging interrupted by a crash leaves it.
void logSession(TdbSQLite &database, const QString &sReportID, bool bEnded = true)
{
    // The header is inserted before the samples so that they attach to a session that already
    // exists; the timecodes stay empty until the end.
    TSessionInfo session = sessionInfo(sReportID);
    QVERIFY(database.InsertSession(session));
    for (int i = 0; i < 5; ++i) {
        // The timecodes run 10:00:00:00 to 10:00:04:00, since the single-digit %1 only holds for i
        // below 10; three values move by i per sample and the last argument cycles 0, 1, 2, 0, 1,
        // so no two samples are equal.
        QVERIFY(database.InsertSessionData(sReportID, QStringLiteral("1"), QStringLiteral("10:00:0%1:00").arg(i), 0, 0,
                                           -20.5 - i, -30.25 + i, -3.1 - i, -23.4, 3, i % 3));
    }
    // Returning here leaves the header with no end timecodes and no seal, which is what
    // FinishInterruptedSessions later looks for.
    if (!bEnded)
        return;
    // The end timecodes are those of the first and last sample, the same ones
    // crashedSessionIsSealedAfterItsEnd expects the program to take from the samples.
    session.sTimeCodeStart = QStringLiteral("10:00:00:00");
    session.sTimeCodeEnd = QStringLiteral("10:00:04:00");
    // Ending the session is what writes its seal rows; the verdicts of the tests rely on this call
    // having run.
    QVERIFY(database.EndSession(session));
}

// Opens the file read-only, so a check can never write to it; an empty id checks every session,
// and a named one yields a single verdict.
QList<SealVerdict> verify(const QString &path, const QString &sReportID = {})
{
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READONLY);
    return SessionSealStore::verify(database, sReportID);
}

// Returns the stored CREATE statement of the named table, or an empty string when no such entry
// exists; comparing it before and after sealing shows whether the layout of the table changed.
QString schemaOf(const QString &path, const char *table)
{
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement sql(database, "SELECT sql FROM sqlite_master WHERE name=?;");
    sql.bind(1, table);
    return sql.executeStep() ? QString::fromStdString(sql.getColumn(0).getString()) : QString();
}

// The shell lines of the document's check, as they stand there.
QString documentedCheck()
{
    // VEXO_SEAL_DOCUMENT is a path given at build time; when it cannot be opened the empty result
    // makes documentedShellCheck fail at its first check.
    QFile document(QStringLiteral(VEXO_SEAL_DOCUMENT));
    if (!document.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(document.readAll());
    // The heading must match letter for letter; the search for the shell block starts from its
    // position.
    const qsizetype section = text.indexOf(QStringLiteral("## Checking a session with sqlite3 and openssl"));
    // The pattern is non-greedy and lets the dot match line breaks, so it captures the first
    // fenced block that follows; the fence must be followed by a line break at once, so a block
    // with a language name after its opening fence does not match there.
    const QRegularExpression block(QStringLiteral("```\\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption);
    // The result of this match is used only when the heading was found; the next line returns an
    // empty string otherwise.
    const QRegularExpressionMatch match = block.match(text, section);
    return section < 0 ? QString() : match.captured(1);
}

} // namespace

// Each slot with a _data twin is run once per row that twin adds, and it reads that row's columns
// with QFETCH.
class tst_SessionSeal : public QObject
{
    Q_OBJECT

private slots:
    void changesMadeElsewhereAreFound_data();
    void changesMadeElsewhereAreFound();
    void endThroughTheWriterSeals();
    void writerSealsWhatTheVerifierReads_data();
    void writerSealsWhatTheVerifierReads();
    void crashedSessionIsSealedAfterItsEnd();
    void olderFileReadsAsBeforeAndIsUnsealed();
    void documentedShellCheck();
    void everySessionCheckedAsWhenAlone_data();
    void everySessionCheckedAsWhenAlone();
    void samplesOfNoSessionAreFound_data();
    void samplesOfNoSessionAreFound();
    void verifierTellsByExitCode_data();
    void verifierTellsByExitCode();
    void olderSessionsSealedLaterOnRequest_data();
    void olderSessionsSealedLaterOnRequest();
    void whatIsLeftOfARemovedSealIsNeverSealedOver_data();
    void whatIsLeftOfARemovedSealIsNeverSealedOver();
};

// Each row gives SQL that another client runs on a file holding two ended and sealed sessions, and
// the verdict expected for kSealed afterwards.
void tst_SessionSeal::changesMadeElsewhereAreFound_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("verdict");

    // Samples of kSealed are rows 1 to 5, kOther's 6 to 10.
    // clang-format off
    QTest::newRow("untouched")          << QString()                                                       << "intact";
    // No WHERE clause, so both session rows move, and both stay intact: the time stamp of a
    // session row is outside what the seal covers.
    QTest::newRow("time stamp moved")   << "UPDATE kst_sessions SET dtDateTime=dtDateTime+1"                << "intact";
    // Row 3 is kSealed's third sample, so the break is reported at sample 3; samples are counted
    // by their place within the session, not by row id.
    QTest::newRow("level altered")      << "UPDATE kst_loudness_levels SET fLoudnessHi=-20.4 WHERE nId=3"   << "altered: sample 3";
    // A REAL column holds 'abc' as text, so the change is in the type of the value as well as in
    // the value itself, and the check finds it.
    QTest::newRow("level made text")    << "UPDATE kst_loudness_levels SET fLoudnessInt='abc' WHERE nId=4"  << "altered: sample 4";
    QTest::newRow("timecode NULL")      << "UPDATE kst_loudness_levels SET sTimeCode=NULL WHERE nId=5"      << "altered: sample 5";
    // A deleted sample is reported at the position where the chain expected it.
    QTest::newRow("sample deleted")     << "DELETE FROM kst_loudness_levels WHERE nId=2"                    << "altered: sample 2";
    // Deleting the last sample still breaks the chain at 5, so the seal has to hold the number of
    // samples as well as their contents.
    QTest::newRow("last sample deleted")<< "DELETE FROM kst_loudness_levels WHERE nId=5"                    << "altered: sample 5";
    // The new row gets id 11 and follows kSealed's five rows, so it is the session's sixth sample
    // and the break is reported there.
    QTest::newRow("sample added")       << "INSERT INTO kst_loudness_levels (sReportId,sTimeCode) VALUES ('" + kSealed + "','10:00:05:00')"
                                        << "altered: sample 6";
    // Ids 2 and 4 become -2 and -4, then 6 + -2 = 4 and 6 + -4 = 2, so the two rows trade places;
    // the first position that no longer matches is sample 2.
    QTest::newRow("samples swapped")    << "UPDATE kst_loudness_levels SET nId=-nId WHERE nId IN (2,4);"
                                           "UPDATE kst_loudness_levels SET nId=6+nId WHERE nId IN (-2,-4)"  << "altered: sample 2";
    // Header changes are named by their column; the three rows that follow do the same for the
    // instrument, a setting and the end timecode.
    QTest::newRow("title")              << "UPDATE kst_sessions SET sTitle='Late News' WHERE nId=1"         << "altered: field sTitle";
    QTest::newRow("instrument")         << "UPDATE kst_sessions SET sInstrument='Ember Series|25|999999|3|1.40|12' WHERE nId=1"
                                        << "altered: field sInstrument";
    QTest::newRow("configuration")      << "UPDATE kst_sessions SET fLoudnessGateLevel=-8 WHERE nId=1"      << "altered: field fLoudnessGateLevel";
    QTest::newRow("end timecode")       << "UPDATE kst_sessions SET sTimeCodeEnd='10:00:03:00' WHERE nId=1" << "altered: field sTimeCodeEnd";
    // Two changes at once: the verdict names only the field, not the altered sample 3.
    QTest::newRow("end cleared, level altered")
        << "UPDATE kst_sessions SET sTimeCodeEnd=NULL WHERE nId=1;UPDATE kst_loudness_levels SET fLoudnessHi=-1 WHERE nId=3"
        << "altered: field sTimeCodeEnd";
    // Every occurrence of the first character of the stored head becomes 'x', so the head no
    // longer matches the head computed from the rows.
    QTest::newRow("seal's head")        << "UPDATE kst_session_seals SET sChainHead=replace(sChainHead,substr(sChainHead,1,1),'x') WHERE nId=1"
                                        << "altered: chain head";
    // A seal is never removed by the program: its signature left behind tells it was there.
    QTest::newRow("seal removed")       << "DELETE FROM kst_session_seals WHERE nId=1"                      << "altered: seal removed";
    // With its signature gone as well, nothing is left to show that a seal existed, and the
    // session reads as one never sealed.
    QTest::newRow("seal removed whole") << "DELETE FROM kst_session_seals WHERE nId=1;"
                                           "DELETE FROM kst_seal_signatures WHERE sReportId='" + kSealed + "'" << "unsealed";
    // Other seals of the file are signed: one without a signature had it removed.
    QTest::newRow("signature deleted")  << "DELETE FROM kst_seal_signatures WHERE sReportId='" + kSealed + "'" << "altered: signature removed";
    // The head and signature prove the session; the marks only locate a break.
    QTest::newRow("field marks zeroed") << "UPDATE kst_session_seals SET bFieldMarks=zeroblob(length(bFieldMarks)) WHERE nId=1"
                                        << "intact (marks damaged)";
    // Zeroing the chain marks instead of the field marks gives the same verdict, since only the
    // head and the signature decide whether the session is intact.
    QTest::newRow("chain marks zeroed") << "UPDATE kst_session_seals SET bChainMarks=zeroblob(length(bChainMarks)) WHERE nId=1"
                                        << "intact (marks damaged)";
    // The head still catches the change to sample 3, but with the marks zeroed the break is placed
    // at sample 1.
    QTest::newRow("marks zeroed, level altered")
        << "UPDATE kst_session_seals SET bChainMarks=zeroblob(length(bChainMarks)) WHERE nId=1;"
           "UPDATE kst_loudness_levels SET fLoudnessHi=-20.4 WHERE nId=3"                                  << "altered: sample 1";
    // The seal still names a session whose row is gone, and the verdict says so.
    QTest::newRow("session row deleted")<< "DELETE FROM kst_sessions WHERE nId=1"                           << "altered: session row missing";
    // Only the samples are left, and the session is still found through them and reported as
    // missing its row.
    QTest::newRow("session row and seal deleted")
        << "DELETE FROM kst_sessions WHERE nId=1;DELETE FROM kst_session_seals WHERE nId=1;"
           "DELETE FROM kst_seal_signatures WHERE sReportId='" + kSealed + "'"                             << "altered: session row missing";
    // A second header row under the same id is reported as repeated, not checked as a further copy
    // of the session.
    QTest::newRow("session row doubled")<< "INSERT INTO kst_sessions (sReportId,sTitle,sTimeCodeStart,sTimeCodeEnd) "
                                           "VALUES ('" + kSealed + "','Copy','10:00:00:00','10:00:04:00')" << "altered: session row repeated";
    // clang-format on
}

// Logs two sealed sessions, lets another client run the row's SQL, opens the file in the program
// and compares both verdicts.
void tst_SessionSeal::changesMadeElsewhereAreFound()
{
    QFETCH(QString, sql);
    QFETCH(QString, verdict);

    // The directory and the file inside it are removed when the test returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sessions.db3"));
    {
        // The scope closes the program's connection before another client writes to the file.
        TdbSQLite database;
        QCOMPARE(database.CreateSQLiteDB(path), TCreateDBResult::Created);
        logSession(database, kSealed);
        logSession(database, kOther);
    }
    if (!sql.isEmpty()) {
        // A separate read-write connection, so the change is made outside the program's own calls.
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        other.exec(sql.toStdString());
    }
    // The program opening the file afterwards leaves the change for the verifier to
    // find: what has a seal is neither finished nor sealed again.
    {
        TdbSQLite program;
        // Reopening runs the program's usual opening steps, which must not reseal a file that was
        // changed elsewhere.
        QVERIFY(program.OpenSQLiteDB(path));
        QList<FinishedSession> finished;
        // No session is named as the one still being logged; even rows whose end was cleared are
        // left alone, since their seal is still there.
        QVERIFY(program.FinishInterruptedSessions({}, finished));
        QVERIFY(finished.isEmpty());
    }

    // One verdict per report id, a session whose row is gone listed after the others.
    QMap<QString, QString> byId;
    for (const SealVerdict &found : verify(path))
        byId.insert(found.sReportID, found.text());
    QCOMPARE(byId.size(), 2);
    QCOMPARE(byId.value(kSealed), verdict);
    QCOMPARE(byId.value(kOther), QStringLiteral("intact"));
}

// Runs a whole session through the asynchronous writer and expects the seal that the writer's end
// writes to verify.
void tst_SessionSeal::endThroughTheWriterSeals()
{
    SessionFileFixture file;
    TSessionInfo session = sessionInfo(kSealed);
    {
        // The writer lives only inside this scope and is destroyed once its queued writes have
        // been awaited.
        TSessionWriter writer;
        writer.insertSession(StoreLocation::file(file.path), session);
        // The same row is reused, and only the timecode and one level change between the three
        // samples.
        TSampleRow sample;
        sample.sReportID = kSealed;
        sample.sReportVersion = QStringLiteral("1");
        for (int i = 0; i < 3; ++i) {
            sample.sTimeCode = QStringLiteral("11:00:0%1:00").arg(i);
            sample.fLoudnessHi = -18.0 - i;
            writer.insertSample(StoreLocation::file(file.path), sample);
        }
        session.sTimeCodeStart = QStringLiteral("11:00:00:00");
        session.sTimeCodeEnd = QStringLiteral("11:00:02:00");
        // Updating the header with both end timecodes is the end of the session, and the writer
        // seals it.
        writer.updateSession(StoreLocation::file(file.path), session);
        // The writes are queued; checking before they are done would read a file that holds part
        // of the session.
        QVERIFY(writer.waitUntilWritten(std::chrono::seconds(10)));
    }
    const QList<SealVerdict> verdicts = verify(file.path);
    QCOMPARE(verdicts.size(), 1);
    QCOMPARE(verdicts.at(0).text(), QStringLiteral("intact"));
    // The seal's sample count is expected to read 3, one for each sample queued.
    QCOMPARE(file.count("SELECT iSamples FROM kst_session_seals"), 3);
    // A session ended normally is not marked as finished after an interruption.
    QCOMPARE(file.count("SELECT bAfterInterruption FROM kst_session_seals"), 0);
}

void tst_SessionSeal::writerSealsWhatTheVerifierReads_data()
{
    // The levels are spread over the samples; the other columns ask for a restart of the writer
    // and for SQL run between the two halves of the logging.
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<bool>("restarted");
    QTest::addColumn<QString>("sqlWhileLogging");
    QTest::addColumn<QString>("verdict");

    // Not-a-number and both infinities go in as levels, to check how values without a finite
    // number are stored and sealed.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each sample's peak, high, low and integrated level in turn; a sample per four.
    // clang-format off
    QTest::newRow("instrument levels")   << Levels{-3.1, -20.5, -30.25, -23.4, -2.9, -19.5, -29.25, -23.3}  << false << QString() << "intact";
    // Reals whose decimal forms are long or inexact, such as 1/3 and 0.1 + 0.2, next to the
    // extremes 1e-300, 5e-324 and ±1e300: the sealed encoding must match what the verifier reads
    // back for each.
    QTest::newRow("awkward reals")       << Levels{0.1, -23.05, 1e-300, 1.0 / 3.0, 123456789012345678.0, -1e300, 5e-324, 0.1 + 0.2}
                                         << false << QString() << "intact";
    // Whole-valued reals, including negative zero and values at and past 1e15, held in REAL
    // columns.
    QTest::newRow("whole numbers")       << Levels{-10.0, 0.0, -0.0, 1e15, -23.0, 3.0, 2e16, -1.0}         << false << QString() << "intact";
    // Per the row's name a NaN level reads as NULL; the infinities are logged too, and the session
    // still verifies.
    QTest::newRow("not a number: NULL")  << Levels{nan, -20.0, nan, -23.0, inf, -inf, -20.0, nan}            << false << QString() << "intact";
    // Same levels, but the second half is logged by a new writer, which must go on with the same
    // session's chain.
    QTest::newRow("writer restarted")    << Levels{-3.1, -20.5, -30.25, -23.4, -2.9, -19.5, -29.25, -23.3}  << true  << QString() << "intact";
    // What the writer stored is sealed, not what the file holds at the end.
    QTest::newRow("changed while logged")<< Levels{-3.1, -20.5, -30.25, -23.4, -2.9, -19.5, -29.25, -23.3}
                                         << false << "UPDATE kst_loudness_levels SET fLoudnessHi=-1 WHERE nId=1" << "altered: sample 1";
    // clang-format on
}

void tst_SessionSeal::writerSealsWhatTheVerifierReads()
{
    QFETCH(Levels, levels);
    QFETCH(bool, restarted);
    QFETCH(QString, sqlWhileLogging);
    QFETCH(QString, verdict);

    SessionFileFixture file;
    TSessionInfo session = sessionInfo(kSealed);
    // Reals in the header as well: 0.1 is inexact in binary, and -0.0 differs from 0.0 only in its
    // sign.
    session.rLoudnessSetup.fGateLevel = 0.1;
    session.rLoudnessSetup.fMeterPeakLevel = -0.0;
    // Logs samples iFirst up to but not including iLast, so calling it with 0, 4 and then 4, 8
    // gives eight samples with no gap.
    const auto logSamples = [&](TSessionWriter &writer, int iFirst, int iLast) {
        for (int i = iFirst; i < iLast; ++i) {
            TSampleRow sample;
            sample.sReportID = kSealed;
            sample.sReportVersion = QStringLiteral("1");
            // Two-digit timecodes from 11:00:00:00 to 11:00:07:00, padded with a zero.
            sample.sTimeCode = QStringLiteral("11:00:%1:00").arg(i, 2, 10, QLatin1Char('0'));
            // Sample i takes the levels i to i + 3, wrapping around: with eight levels sample 0
            // takes levels 0 to 3 and sample 5 takes 5, 6, 7 and 0.
            sample.fInstantaneousPeak = levels.at(i % levels.size());
            sample.fLoudnessHi = levels.at((i + 1) % levels.size());
            sample.fLoudnessLo = levels.at((i + 2) % levels.size());
            sample.fIntegrating = levels.at((i + 3) % levels.size());
            sample.iPeakChannel = i % 3;
            writer.insertSample(StoreLocation::file(file.path), sample);
        }
    };
    {
        // Held by pointer so that it can be replaced halfway through the session.
        auto writer = std::make_unique<TSessionWriter>();
        writer->insertSession(StoreLocation::file(file.path), session);
        logSamples(*writer, 0, 4);
        // Awaited first, so that row 1 exists when the SQL runs and the change falls between the
        // two halves.
        QVERIFY(writer->waitUntilWritten(std::chrono::seconds(10)));
        if (!sqlWhileLogging.isEmpty())
            file.db->exec(sqlWhileLogging.toStdString());
        // The program ended and started again, going on with the same session.
        if (restarted)
            writer = std::make_unique<TSessionWriter>();
        // Goes on with the same writer, or with the new one when the row asks for a restart.
        logSamples(*writer, 4, 8);
        session.sTimeCodeStart = QStringLiteral("11:00:00:00");
        session.sTimeCodeEnd = QStringLiteral("11:00:07:00");
        writer->updateSession(StoreLocation::file(file.path), session);
        QVERIFY(writer->waitUntilWritten(std::chrono::seconds(10)));
    }
    // Both halves count toward one seal of eight samples, also across a restart.
    QCOMPARE(file.count("SELECT iSamples FROM kst_session_seals"), 8);
    const QList<SealVerdict> verdicts = verify(file.path);
    QCOMPARE(verdicts.size(), 1);
    QCOMPARE(verdicts.at(0).text(), verdict);
}

// Leaves one session as a crash would, starts another, and expects the program to finish and seal
// only the first.
void tst_SessionSeal::crashedSessionIsSealedAfterItsEnd()
{
    SessionFileFixture file;
    TdbSQLite database;
    // A single connection serves both the logging and the finishing, as one run of the program
    // would.
    QVERIFY(database.OpenSQLiteDB(file.path));
    // Killed while logging: the header never got its timecodes.
    QVERIFY(database.InsertSession(sessionInfo(kSealed)));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(database.InsertSessionData(kSealed, QStringLiteral("1"), QStringLiteral("12:00:0%1:00").arg(i), 0, 0,
                                           -20, -30, -3, -23, 3, 0));
    }
    // kOther is the session now being logged.
    QVERIFY(database.InsertSession(sessionInfo(kOther)));

    QList<FinishedSession> finished;
    // Naming kOther keeps it out, so only kSealed is finished; the list of finished sessions has
    // exactly that one.
    QVERIFY(database.FinishInterruptedSessions(kOther, finished));
    QCOMPARE(finished.size(), 1);
    // Sealed after the end was taken from the samples, or the end would read as altered.
    QCOMPARE(finished.at(0).sTimeCodeEnd, QStringLiteral("12:00:02:00"));

    const QList<SealVerdict> verdicts = verify(file.path);
    QCOMPARE(verdicts.size(), 2);
    // Such a session verifies but says it was finished later, and the verdict carries the same
    // mark as a flag.
    QCOMPARE(verdicts.at(0).text(), QStringLiteral("intact (finished after an interruption)"));
    QVERIFY(verdicts.at(0).bSealedAfterInterruption);
    // The session still being logged is not the crash's.
    QCOMPARE(verdicts.at(1).text(), QStringLiteral("unsealed"));
}

// Builds a session through the fixture rather than through the program, then checks that sealing
// another session neither changes the two tables nor hides their rows.
void tst_SessionSeal::olderFileReadsAsBeforeAndIsUnsealed()
{
    SessionFileFixture file;
    file.session(kSealed, QStringLiteral("Old show"), QDateTime(QDate(2019, 5, 1), QTime(10, 0)));
    file.sample(kSealed, QStringLiteral("10:00:00:00"), 1, -3, -20, -30, -23);
    // The table layouts are taken before the program opens the file, as a baseline.
    const QString sessionsTable = schemaOf(file.path, "kst_sessions");
    const QString levelsTable = schemaOf(file.path, "kst_loudness_levels");

    QList<SealVerdict> verdicts = verify(file.path);
    QCOMPARE(verdicts.size(), 1);
    // A session with no seal rows at all is unsealed, not altered.
    QCOMPARE(verdicts.at(0).text(), QStringLiteral("unsealed"));

    // Sealing another session adds its own table and leaves the file's two as they were.
    TdbSQLite database;
    QVERIFY(database.OpenSQLiteDB(file.path));
    TSessionInfo session = sessionInfo(kOther);
    // An empty session: no samples and no timecodes before it is ended.
    QVERIFY(database.InsertSession(session));
    QVERIFY(database.EndSession(session));
    // Sealing adds tables of its own; the layouts of the existing two stay as they were.
    QCOMPARE(schemaOf(file.path, "kst_sessions"), sessionsTable);
    QCOMPARE(schemaOf(file.path, "kst_loudness_levels"), levelsTable);
    TdbResultSet sessions;
    // Both sessions are still listed, and the older one keeps its sample.
    QVERIFY(database.RetreiveSessionList(sessions));
    QCOMPARE(sessions.rowCount(), 2);
    TdbResultSet samples;
    QVERIFY(database.RetreiveSessionData(kSealed, {}, samples));
    QCOMPARE(samples.rowCount(), 1);

    verdicts = verify(file.path);
    QCOMPARE(verdicts.size(), 2);
    QCOMPARE(verdicts.at(0).text(), QStringLiteral("unsealed"));
    // The session ended with no samples is sealed and verifies; the older one stays unsealed.
    QCOMPARE(verdicts.at(1).text(), QStringLiteral("intact"));
}

// Runs the shell lines from the document against a sealed file, once untouched and once after
// another client changes a sample.
void tst_SessionSeal::documentedShellCheck()
{
    const QString script = documentedCheck();
    // Shows that the block was found at all; an empty script fails here.
    QVERIFY(script.contains(QStringLiteral("openssl dgst")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sessions.db3"));
    {
        TdbSQLite database;
        QCOMPARE(database.CreateSQLiteDB(path), TCreateDBResult::Created);
        logSession(database, kSealed);
    }
    // Each run starts a fresh shell in the temporary directory, so whatever the script writes
    // there is removed with it; the file and the session are passed as DB and ID.
    const auto run = [&] {
        QProcess shell;
        shell.setWorkingDirectory(dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DB"), path);
        environment.insert(QStringLiteral("ID"), kSealed);
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        // Waits up to 60 seconds; output and error are joined and trimmed, so any error text makes
        // the comparison fail.
        shell.waitForFinished(60000);
        return QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError()).trimmed();
    };
    QCOMPARE(run(), QStringLiteral("intact"));

    // This connection stays open through the second run; the script only reads the file.
    SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
    // Row 5 is the last of kSealed's samples.
    other.exec("UPDATE kst_loudness_levels SET fLoudnessLo=-30.0 WHERE nId=5;");
    QCOMPARE(run(), QStringLiteral("altered"));
}

// Two sessions logged with their samples interleaved, then the same changes are checked with all
// sessions at once and with each alone.
void tst_SessionSeal::everySessionCheckedAsWhenAlone_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("verdict");

    // Samples of kSealed are rows 1, 3, 5, 7 and 9, kOther's the even ones.
    const QString sRecreatedWithoutCase = QStringLiteral(
        "ALTER TABLE kst_loudness_levels RENAME TO old_levels;"
        "CREATE TABLE kst_loudness_levels (nId INTEGER PRIMARY KEY ASC,sReportId TEXT COLLATE NOCASE,iVersion INTEGER,"
        "dtDateTime DATETIME,sTimeCode TEXT,iPeakChannel INTEGER,fInstantaneousPeak REAL,fLoudnessHi REAL,"
        "fLoudnessLo REAL,fLoudnessInt REAL);"
        "INSERT INTO kst_loudness_levels SELECT * FROM old_levels;DROP TABLE old_levels;");
    // clang-format off
    QTest::newRow("logged side by side") << QString()                                                     << "intact";
    // With the rows interleaved, row 3 is kSealed's second sample, so the verdict names sample 2.
    QTest::newRow("a level altered")     << "UPDATE kst_loudness_levels SET fLoudnessHi=-1 WHERE nId=3"  << "altered: sample 2";
    // A BLOB never equals a TEXT value in SQLite, so this row is not counted among kSealed's
    // samples.
    QTest::newRow("its id as a blob")    << "INSERT INTO kst_loudness_levels (sReportId,sTimeCode) VALUES (CAST('" + kSealed + "' AS BLOB),'10:00:05:00')"
                                         << "intact";
    // Past the samples a check chains at once, the next sessions are chained apart.
    QTest::newRow("a seal of millions")  << "UPDATE kst_session_seals SET iSamples=10000000 WHERE nId=1"  << "altered: sample 6";
    // The new column compares ids without case, so the lower-case id counts as kSealed's sixth
    // sample; the renamed table takes its indexes with it and they are dropped with it, so the new
    // table has none.
    QTest::newRow("ids compared without case")
        << sRecreatedWithoutCase + "INSERT INTO kst_loudness_levels (sReportId,sTimeCode) VALUES (lower('" + kSealed + "'),'10:00:05:00')"
        << "altered: sample 6";
    // clang-format on
}

// All sessions are checked at once, their samples read together; each verdict is the
// one the session gets checked alone.
void tst_SessionSeal::everySessionCheckedAsWhenAlone()
{
    // The sessions are built with the program, and a row's SQL then runs on the file through a
    // separate connection.
    QFETCH(QString, sql);
    QFETCH(QString, verdict);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sessions.db3"));
    {
        TdbSQLite database;
        QCOMPARE(database.CreateSQLiteDB(path), TCreateDBResult::Created);
        // The headers are inserted first, so that both sessions are open while their samples are
        // logged.
        QList<TSessionInfo> sessions{sessionInfo(kSealed), sessionInfo(kOther)};
        for (TSessionInfo &session : sessions)
            QVERIFY(database.InsertSession(session));
        // For each i, kSealed's sample comes before kOther's, which gives the odd and even rows.
        for (int i = 0; i < 5; ++i) {
            for (const TSessionInfo &session : std::as_const(sessions)) {
                QVERIFY(database.InsertSessionData(session.sReportID, QStringLiteral("1"),
                                                   QStringLiteral("10:00:0%1:00").arg(i), 0, 0, -20.5 - i, -30.25 + i,
                                                   -3.1 - i, -23.4, 3, i % 3));
            }
        }
        // Both sessions end only after all ten samples are in, so each seal covers rows spread
        // among the other session's.
        for (TSessionInfo &session : sessions) {
            session.sTimeCodeStart = QStringLiteral("10:00:00:00");
            session.sTimeCodeEnd = QStringLiteral("10:00:04:00");
            QVERIFY(database.EndSession(session));
        }
    }
    if (!sql.isEmpty()) {
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        other.exec(sql.toStdString());
    }

    const QList<SealVerdict> together = verify(path);
    // At least two, so that a stray row may add a verdict of its own beyond the two sessions.
    QVERIFY(together.size() >= 2);
    QCOMPARE(together.at(0).text(), verdict);
    // The first two verdicts must be kSealed then kOther, and each must equal the verdict of
    // checking that id alone.
    for (int i = 0; i < 2; ++i) {
        const QString &sReportID = i == 0 ? kSealed : kOther;
        QCOMPARE(together.at(i).sReportID, sReportID);
        const QList<SealVerdict> alone = verify(path, sReportID);
        QCOMPARE(alone.size(), 1);
        QCOMPARE(together.at(i).text(), alone.first().text());
    }
}

// The same strays are checked with the samples index in place and after it is dropped.
void tst_SessionSeal::samplesOfNoSessionAreFound_data()
{
    QTest::addColumn<bool>("indexed");

    QTest::newRow("by the samples index") << true;
    QTest::newRow("without it") << false;
}

// Report ids whose samples have no session row, before, between and after the
// sessions' ids in their order and among their rows, and none at all (NULL).
void tst_SessionSeal::samplesOfNoSessionAreFound()
{
    QFETCH(bool, indexed);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sessions.db3"));
    {
        TdbSQLite database;
        QCOMPARE(database.CreateSQLiteDB(path), TCreateDBResult::Created);
        // kSealed is logged before the strays and kOther after them, so the stray rows lie between
        // the two sessions' rows.
        logSession(database, kSealed);
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        // '0A' sorts before kSealed, the id ending AAAB between kSealed and kOther, 'ZZ' after
        // both and twice, and NULL has no id at all.
        for (const char *sReportID : {"'0A'", "'0A1B2C3D-0000-4000-8000-00000000AAAB'", "NULL", "'ZZ'", "'ZZ'"})
            other.exec(std::string("INSERT INTO kst_loudness_levels (sReportId,sTimeCode) VALUES (") + sReportID
                       + ",'10:00:00:00')");
        logSession(database, kOther);
        if (!indexed)
            other.exec("DROP INDEX kst_loudness_levels_report");
    }

    QStringList found;
    for (const SealVerdict &verdict : verify(path))
        found << verdict.sReportID + QLatin1Char(' ') + verdict.text();
    // The sessions come first in their order, then one verdict per stray id in ascending order:
    // the NULL id reads as empty, so its line starts with a space, and the two ZZ rows give a
    // single verdict.
    QCOMPARE(found, (QStringList{kSealed + " intact", kOther + " intact", " altered: session row missing",
                                 "0A altered: session row missing",
                                 "0A1B2C3D-0000-4000-8000-00000000AAAB altered: session row missing",
                                 "ZZ altered: session row missing"}));
}

// The verifier's exit codes, as these rows expect them: 0 all intact, 9 something altered, 10
// something unsealed, 1 for a bad call or a refused request, and 2 for a file it cannot read as a
// database.
void tst_SessionSeal::verifierTellsByExitCode_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    // clang-format off
    QTest::newRow("all intact")   << "sealed" << QStringList{}                                   << 0  << kSealed + " intact\n" + kOther + " intact\n";
    QTest::newRow("one of them")  << "sealed" << QStringList{"--report-id", kOther}              << 0  << kOther + " intact\n";
    QTest::newRow("after a crash")<< "crashed"<< QStringList{}                                   << 0  << kSealed + " intact (finished after an interruption)\n" + kOther + " intact\n";
    // An altered session outweighs an intact one: the exit code is 9 even though kOther verifies.
    QTest::newRow("altered")      << "altered"<< QStringList{}                                   << 9  << kSealed + " altered: sample 3\n" + kOther + " intact\n";
    // Seal row and signature are both gone, which reads as unsealed and gives 10.
    QTest::newRow("unsealed")     << "mixed"  << QStringList{}                                   << 10 << kSealed + " unsealed\n" + kOther + " intact\n";
    QTest::newRow("seal removed") << "seal removed" << QStringList{}                             << 9  << kSealed + " altered: seal removed\n" + kOther + " intact\n";
    // The session whose row is gone is listed after the sessions that still have one.
    QTest::newRow("session row gone") << "session gone" << QStringList{}                         << 9  << kOther + " intact\n" + kSealed + " altered: session row missing\n";
    QTest::newRow("its row gone, named") << "session gone" << QStringList{"--report-id", kSealed} << 9 << kSealed + " altered: session row missing\n";
    // Sealing a session whose row is gone is refused with 9 and prints nothing on its output.
    QTest::newRow("sealing it later")  << "session gone" << QStringList{"--seal", "--report-id", kSealed} << 9 << QString();
    // An id that matches no session is an error of the call, not a verdict.
    QTest::newRow("unknown id")   << "sealed" << QStringList{"--report-id", "none"}              << 1  << QString();
    QTest::newRow("no file named")<< QString()<< QStringList{}                                   << 1  << QString();
    QTest::newRow("bad option")   << "sealed" << QStringList{"--sign"}                           << 1  << QString();
    QTest::newRow("missing file") << "missing"<< QStringList{}                                   << 2  << QString();
    QTest::newRow("not a database")<< "text"  << QStringList{}                                   << 2  << QString();
    // clang-format on
}

// Builds the file the row names, runs the verifier on it, and compares its exit code and its
// output.
void tst_SessionSeal::verifierTellsByExitCode()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    QTemporaryDir dir;
    // The path is built even for the "missing" row, which never creates it.
    const QString path = dir.filePath(file + QStringLiteral(".db3"));
    // A text file is opened by the verifier but is not an SQLite database, so it ends with 2.
    if (file == QLatin1String("text")) {
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Evening News;42\n");
    } else if (file != QLatin1String("missing") && !file.isEmpty()) {
        TdbSQLite database;
        QCOMPARE(database.CreateSQLiteDB(path), TCreateDBResult::Created);
        // Only the "crashed" file leaves kSealed unended.
        logSession(database, kSealed, file != QLatin1String("crashed"));
        logSession(database, kOther);
        QList<FinishedSession> finished;
        if (file == QLatin1String("crashed"))
            QVERIFY(database.FinishInterruptedSessions(kOther, finished) && finished.size() == 1);
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        if (file == QLatin1String("altered"))
            other.exec("UPDATE kst_loudness_levels SET iPeakChannel=7 WHERE nId=3;");
        if (file == QLatin1String("mixed") || file == QLatin1String("seal removed"))
            other.exec("DELETE FROM kst_session_seals WHERE nId=1;");
        // As a session sealed before signatures existed.
        if (file == QLatin1String("mixed"))
            other.exec("DELETE FROM kst_seal_signatures WHERE nId=1;");
        if (file == QLatin1String("session gone"))
            other.exec("DELETE FROM kst_sessions WHERE nId=1;");
    }

    QProcess verifier;
    // With no file named, only the options are passed and the verifier must refuse the call.
    verifier.start(QStringLiteral(VEXO_VERIFY_TOOL), file.isEmpty() ? options : options + QStringList{path});
    QVERIFY(verifier.waitForFinished(60000));
    // A normal exit, so an exit code that comes from a crash cannot pass as one of the codes
    // above.
    QCOMPARE(verifier.exitStatus(), QProcess::NormalExit);
    QCOMPARE(verifier.exitCode(), exitCode);
    // Only the output is compared; any text on the error channel is not checked here.
    QCOMPARE(QString::fromUtf8(verifier.readAllStandardOutput()), output);
}

// One older session from before seals, one sealed at its end and one still open; --seal must seal
// only the first and print what it sealed.
void tst_SessionSeal::olderSessionsSealedLaterOnRequest_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("olderAfterwards");

    const QString kOlder = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000D1");
    const QString kOpen = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000D2");
    // An older ended session kOlder, kSealed sealed at its end, kOpen without an end.
    // clang-format off
    QTest::newRow("every one that can be")  << QStringList{"--seal"}                          << 0 << kOlder + " sealed later\n" << "intact (sealed later)";
    QTest::newRow("the one named")          << QStringList{"--seal", "--report-id", kOlder}   << 0 << kOlder + " sealed later\n" << "intact (sealed later)";
    // A refused request ends with 1 and prints nothing, and kOlder stays unsealed.
    QTest::newRow("one sealed already")     << QStringList{"--seal", "--report-id", kSealed}  << 1 << QString()                  << "unsealed";
    QTest::newRow("one without an end")     << QStringList{"--seal", "--report-id", kOpen}    << 1 << QString()                  << "unsealed";
    QTest::newRow("unknown id")             << QStringList{"--seal", "--report-id", "none"}   << 1 << QString()                  << "unsealed";
    // clang-format on
}

void tst_SessionSeal::olderSessionsSealedLaterOnRequest()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, olderAfterwards);

    const QString kOlder = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000D1");
    const QString kOpen = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000D2");
    // The file holds kOlder written through the fixture, then kSealed and kOpen written through
    // the program.
    SessionFileFixture file;
    file.session(kOlder, QStringLiteral("Old show"), QDateTime(QDate(2019, 5, 1), QTime(10, 0)));
    file.sample(kOlder, QStringLiteral("10:00:00:00"), 1, -3, -20, -30, -23);
    {
        TdbSQLite database;
        QVERIFY(database.OpenSQLiteDB(file.path));
        logSession(database, kSealed);
        QVERIFY(database.InsertSession(sessionInfo(kOpen)));
    }

    QProcess verifier;
    verifier.start(QStringLiteral(VEXO_VERIFY_TOOL), options + QStringList{file.path});
    QVERIFY(verifier.waitForFinished(60000));
    QCOMPARE(verifier.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(verifier.readAllStandardOutput()), output);

    // The verdicts come as kOlder, kSealed and kOpen.
    const QList<SealVerdict> verdicts = verify(file.path);
    QCOMPARE(verdicts.size(), 3);
    QCOMPARE(verdicts.at(0).text(), olderAfterwards);
    // The mark is set only when the tool actually sealed kOlder.
    QCOMPARE(verdicts.at(0).bSealedLater, olderAfterwards != QLatin1String("unsealed"));
    QVERIFY(!verdicts.at(1).bSealedLater);
    QCOMPARE(verdicts.at(1).text(), QStringLiteral("intact"));
    QCOMPARE(verdicts.at(2).text(), QStringLiteral("unsealed"));
    // The program's own way: once, and never over a seal.
    TdbSQLite database;
    QVERIFY(database.OpenSQLiteDB(file.path));
    // The program seals kOlder only when the tool has not done so already, and returns false
    // otherwise, so in every row kOlder ends sealed later exactly once.
    QCOMPARE(database.SealSessionLater(kOlder), olderAfterwards == QLatin1String("unsealed"));
    // Neither a session sealed at its end nor one still open is sealed by this call.
    QVERIFY(!database.SealSessionLater(kSealed));
    QVERIFY(!database.SealSessionLater(kOpen));
    QCOMPARE(verify(file.path).at(0).text(), QStringLiteral("intact (sealed later)"));
}

void tst_SessionSeal::whatIsLeftOfARemovedSealIsNeverSealedOver_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    // kSealed had a sample changed and its seal row deleted; kOther is intact.
    // clang-format off
    QTest::newRow("named")         << QStringList{"--seal", "--report-id", kSealed} << 9 << QString();
    QTest::newRow("every session") << QStringList{"--seal"}                         << 9 << QString();
    // clang-format on
}

void tst_SessionSeal::whatIsLeftOfARemovedSealIsNeverSealedOver()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    // kSealed and kOther are logged and sealed, and kSealed is then edited, so that edit rows are
    // left as well.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sessions.db3"));
    {
        TdbSQLite database;
        QCOMPARE(database.CreateSQLiteDB(path), TCreateDBResult::Created);
        logSession(database, kSealed);
        logSession(database, kOther);
        // An edit, so that edit rows are left too.
        TSessionInfo edited = sessionInfo(kSealed);
        edited.sShowTitle = QStringLiteral("Late News");
        edited.sTimeCodeStart = QStringLiteral("10:00:00:00");
        edited.sTimeCodeEnd = QStringLiteral("10:00:04:00");
        QVERIFY(database.EditSessionInformation(edited));
    }
    // Joins the edit count, the edit head and the signature into one text, so a single comparison
    // sees a change to any of the three; the text is empty when kSealed has no signature row.
    const auto signatureRow = [&path] {
        SQLite::Database database(path.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement row(database,
                              "SELECT iEdits||sEditHead||sSignature FROM kst_seal_signatures WHERE sReportId=?");
        row.bind(1, kSealed.toStdString());
        return row.executeStep() ? QString::fromStdString(row.getColumn(0).getString()) : QString();
    };
    // Taken before the tampering, to show afterwards that nothing rewrote the signature.
    const QString signedBefore = signatureRow();
    {
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        // Changes kSealed's third sample and deletes its seal row, leaving the signature and the
        // edit rows behind.
        other.exec(
            "UPDATE kst_loudness_levels SET fLoudnessHi=-1 WHERE nId=3;DELETE FROM kst_session_seals WHERE nId=1;");
    }

    QProcess verifier;
    verifier.start(QStringLiteral(VEXO_VERIFY_TOOL), options + QStringList{path});
    QVERIFY(verifier.waitForFinished(60000));
    QCOMPARE(verifier.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(verifier.readAllStandardOutput()), output);
    // The refusal goes to the error channel and must name the id and what is left of the seal.
    const QString sRefusal = QString::fromUtf8(verifier.readAllStandardError());
    QVERIFY2(sRefusal.contains(kSealed) && sRefusal.contains(QStringLiteral("its signature and 1 edit")),
             qPrintable(sRefusal));

    // The program's "Seal session..." refuses it with the same words.
    TdbSQLite database;
    QVERIFY(database.OpenSQLiteDB(path));
    // The program's own sealing call refuses the same session and gives the same reason through
    // lastError.
    QVERIFY(!database.SealSessionLater(kSealed));
    QVERIFY2(database.lastError().contains(QStringLiteral("its signature and 1 edit")),
             qPrintable(database.lastError()));
    // Nor does ending it again or opening the file seal it anew.
    TSessionInfo again = sessionInfo(kSealed);
    again.sTimeCodeStart = QStringLiteral("10:00:00:00");
    again.sTimeCodeEnd = QStringLiteral("10:00:04:00");
    // Ending the session again succeeds, but as the checks below show, it does not seal it anew.
    QVERIFY(database.EndSession(again));
    // Closing here means the checks below do not share a connection with the program.
    database.close();

    // The signature row is exactly as it was before the seal row was deleted.
    QCOMPARE(signatureRow(), signedBefore);
    const QList<SealVerdict> verdicts = verify(path);
    QCOMPARE(verdicts.size(), 2);
    // The session still reads as having its seal removed, and kOther stays intact.
    QCOMPARE(verdicts.at(0).text(), QStringLiteral("altered: seal removed"));
    QCOMPARE(verdicts.at(1).text(), QStringLiteral("intact"));
}

// Runs the tests without a GUI application, so they can run where no display is available.
QTEST_GUILESS_MAIN(tst_SessionSeal)
#include "tst_sessionseal.moc"

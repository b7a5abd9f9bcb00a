// A recovery file is merged into its database at the next opening: the session is one,
// complete and sealed once; a stored sample is never replaced, a sealed session takes
// nothing, a failure or a lock leaves the database and the file as they were, and only
// the database's own recovery files are taken.

#include "seal/SealVerdict.h"
#include "store/RecoveryMerge.h"
#include "store/SessionSealStore.h"
#include "store/dbSQLite.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

namespace {

// Every session and sample in these tests uses this one report id, so readStored and the seal
// checks can filter the tables by it alone.
const QString kReportId = QStringLiteral("5E551011-0000-4000-8000-000000000032");
// The recovery file's name; recover writes it beside the database unless given another folder, and
// the merge renames it with a ".merged" suffix once it is taken.
const QString kRecoveryName = QStringLiteral("Studio 4 - recovered 2026-12-14 10.00.20.DB3");

// Seconds after 10:00 as an HH:mm:ss time code with a ":00" frame field. For example, 10 gives
// "10:00:10:00", which is the value the refusing trigger in failedMergeLeavesBothAsTheyWere
// matches.
QString timeCode(int second)
{
    return QTime(10, 0).addSecs(second).toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(":00");
}

// Half-open range: timeCodes(0, 3) gives the codes for seconds 0, 1 and 2, and from == to gives an
// empty list. Tests compare it with the stored samples in nId order.
QStringList timeCodes(int from, int to)
{
    QStringList list;
    for (int second = from; second < to; ++second)
        list << timeCode(second);
    return list;
}

// With the default from = -1 no time codes are set, as at the session's start. With a range, the
// end is the last sample's code: session(t, 0, 8) starts at 10:00:00:00 and ends at 10:00:07:00.
TSessionInfo session(const QString &title, int from = -1, int to = -1)
{
    TSessionInfo info;
    info.sReportID = kReportId;
    info.sReportVersion = QStringLiteral("1");
    info.sShowTitle = title;
    info.sOperatorName = QStringLiteral("Operator");
    info.rLoudnessSetup.fGateLevel = -10;
    info.rLoudnessSetup.iSlidingWindow = 2;
    if (from >= 0) {
        info.sTimeCodeStart = timeCode(from);
        info.sTimeCodeEnd = timeCode(to - 1);
    }
    return info;
}

// Samples from..to-1 of the session, as the logging stores them; the one at
// `changedAt` (if any) with another short-term level.
void addSamples(TdbSQLite &file, int from, int to, int changedAt = -1)
{
    for (int second = from; second < to; ++second) {
        // Ordinary samples get -20 minus the second's last digit, so -20 to -29 (second 13 gives
        // -23). The changed one gets -5, outside that range, so a test can tell the stored value
        // from the recovered one.
        const double hi = second == changedAt ? -5.0 : -20.0 - second % 10;
        // A failed QVERIFY2 returns only from this helper; the test records the failure, and the
        // caller goes on to fail at its own checks.
        QVERIFY2(file.InsertSessionData(kReportId, QStringLiteral("1"), timeCode(second), 0, 0, hi, -30, -3, -23, 0, 1),
                 qPrintable(file.lastError()));
    }
}

// A snapshot of one report's rows, read straight through SQLiteCpp so that the checks do not
// depend on TdbSQLite.
struct Stored
{
    // Counts the session rows for the report; if there are several, the text fields hold the last
    // row read.
    int sessions = 0;
    QString sTitle;
    QString sTimeCodeStart;
    QString sTimeCodeEnd;
    QStringList timeCodes;
    QList<double> hi;
    // Stays 0 when the seal table does not exist yet.
    int seals = 0;
};

Stored readStored(const QString &file)
{
    Stored stored;
    // Opened read-only, so a check can never change the file it inspects, whether that is the
    // database or a recovery file.
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement session(db, "SELECT sTitle,sTimeCodeStart,sTimeCodeEnd FROM kst_sessions WHERE sReportId=?");
    session.bind(1, kReportId.toStdString());
    while (session.executeStep()) {
        ++stored.sessions;
        stored.sTitle = QString::fromStdString(session.getColumn(0).getString());
        stored.sTimeCodeStart = QString::fromStdString(session.getColumn(1).getString());
        stored.sTimeCodeEnd = QString::fromStdString(session.getColumn(2).getString());
    }
    // Ordering by nId keeps insertion order, so a duplicated or misplaced sample shows up in the
    // comparison with timeCodes().
    SQLite::Statement samples(db,
                              "SELECT sTimeCode,fLoudnessHi FROM kst_loudness_levels WHERE sReportId=? "
                              "ORDER BY nId");
    samples.bind(1, kReportId.toStdString());
    while (samples.executeStep()) {
        stored.timeCodes << QString::fromStdString(samples.getColumn(0).getString());
        stored.hi << samples.getColumn(1).getDouble();
    }
    // The seal table can be absent before a first seal is made; a missing table then counts as no
    // seals.
    if (db.tableExists("kst_session_seals")) {
        SQLite::Statement seals(db, "SELECT COUNT(*) FROM kst_session_seals WHERE sReportId=?");
        seals.bind(1, kReportId.toStdString());
        seals.executeStep();
        stored.seals = seals.getColumn(0).getInt();
    }
    return stored;
}

// Runs raw SQL on its own connection. The connection closes when the function returns, so no lock
// outlives the call.
void exec(const QString &file, const char *sql)
{
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
    db.exec(sql);
}

// A database folder with the session's file and, beside it, a recovery file as the
// logging writes one: the session's row as it ended, the samples the file did not
// take, sealed there.
struct Desk
{
    // dir must stay the first member: database and recovery are built from it in declaration
    // order, and moving it below them would call filePath on a directory not yet created.
    QTemporaryDir dir;
    QString database = dir.filePath(QStringLiteral("Studio 4.DB3"));
    QString recovery = dir.filePath(kRecoveryName);

    // Every Desk starts from a freshly created, empty database in its own temporary folder.
    Desk() { QVERIFY(TdbSQLite().CreateSQLiteDB(database) == TCreateDBResult::Created); }

    // What the logging stored before the lock: the session's start and its samples;
    // `ended` as if its end had come too (then it is sealed).
    void store(int from, int to, bool ended = false, int changedAt = -1)
    {
        // InsertSession without time codes stores an open session; only when ended does EndSession
        // give it a range, which seals it.
        TdbSQLite file;
        QVERIFY(file.OpenSQLiteDB(database));
        QVERIFY(file.InsertSession(session(QStringLiteral("Evening News"))));
        addSamples(file, from, to, changedAt);
        if (ended)
            QVERIFY(file.EndSession(session(QStringLiteral("Evening News"), from, to)));
    }

    // sessionFrom sets the recovered session's start code independently of its samples. An empty
    // folder means the file goes beside the database, and an empty target means no target is
    // recorded, as in an older file.
    void recover(int from, int to, int sessionFrom, const QString &folder = {}, const QString &target = {})
    {
        const QString file = folder.isEmpty() ? recovery : QDir(folder).filePath(kRecoveryName);
        // The recovery file is a separate database, titled "Late News" so that tests can tell
        // whose session row won the merge.
        TdbSQLite recovered;
        QVERIFY(recovered.CreateSQLiteDB(file) == TCreateDBResult::Created);
        QVERIFY(recovered.OpenSQLiteDB(file));
        QVERIFY(recovered.InsertSession(session(QStringLiteral("Late News"))));
        addSamples(recovered, from, to);
        QVERIFY(recovered.EndSession(session(QStringLiteral("Late News"), sessionFrom, to)));
        // Closed before recordTarget, so the file is not held open while its target is written.
        recovered.close();
        QString sError;
        if (!target.isEmpty())
            QVERIFY2(RecoveryMerge::recordTarget(file, kReportId, target, sError), qPrintable(sError));
    }

    // What an opening by the window or a logger does.
    bool open(QList<RecoveryFileMerge> &merged, QList<FinishedSession> &finished, QString *error = nullptr)
    {
        TdbSQLite file;
        // A short busy timeout makes a held lock fail within 100 ms instead of stalling the test.
        file.setBusyTimeoutMs(100);
        if (!file.OpenSQLiteDB(database))
            return false;
        // The error text is read right after the merge, before finishing can overwrite lastError.
        const bool bMerged = file.MergeRecoveryFiles({}, merged);
        if (error)
            *error = file.lastError();
        // Cleared first because the finishing call may be skipped, and the list must then report
        // nothing finished.
        finished.clear();
        // Thanks to &&'s short-circuit, FinishInterruptedSessions runs only when
        // finishingMayFollow accepts the merge's result and list.
        return RecoveryMerge::finishingMayFollow(bMerged, merged) && file.FinishInterruptedSessions({}, finished);
    }
};

// Verifies the fixed report's seal in a file by path; the tests treat an empty optional as no
// verdict.
std::optional<SealVerdict> verdict(const QString &file)
{
    return SessionSealStore::verifyFile(file, kReportId);
}

} // namespace

class TestRecoveryMerge : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void recoveredRowsJoinTheirSession_data()
    {
        // storedTo 0 skips desk.store, so the database holds no session for the report.
        QTest::addColumn<int>("storedTo");   // samples 0..storedTo-1 in the database; 0: no session there
        QTest::addColumn<int>("recoveredFrom");
        QTest::addColumn<int>("recoveredTo");
        QTest::addColumn<int>("changedAt");  // a stored sample that differs from the recovered one; -1: none
        // Samples added are recoveredTo - max(recoveredFrom, storedTo): 12 - 8 = 4 here, 20 - 8 =
        // 12 in the next row, and 12 - 0 = 12 when the session is absent.
        QTest::newRow("8 stored, 12 recovered over them") << 8 << 0 << 12 << -1;
        QTest::newRow("8 stored, 12 recovered after them") << 8 << 8 << 20 << -1;
        QTest::newRow("session absent from the database") << 0 << 0 << 12 << -1;
        QTest::newRow("a stored sample differs from the recovered one") << 8 << 0 << 12 << 3;
    }
    // clang-format on

    void recoveredRowsJoinTheirSession()
    {
        QFETCH(int, storedTo);
        QFETCH(int, recoveredFrom);
        QFETCH(int, recoveredTo);
        QFETCH(int, changedAt);
        Desk desk;
        if (storedTo > 0)
            desk.store(0, storedTo, false, changedAt);
        // The recovered session always starts at second 0, so the merged start code is timeCode(0)
        // in every row.
        desk.recover(recoveredFrom, recoveredTo, 0);

        QList<RecoveryFileMerge> merged;
        QList<FinishedSession> finished;
        QString error;
        QVERIFY2(desk.open(merged, finished, &error), qPrintable(error));

        // One session, every sample once, its end and final values from the recovery file.
        const Stored stored = readStored(desk.database);
        QCOMPARE(stored.sessions, 1);
        // Every second from 0 appears exactly once, whether the recovered samples overlapped the
        // stored ones or followed them.
        QCOMPARE(stored.timeCodes, timeCodes(0, recoveredTo));
        QCOMPARE(stored.sTimeCodeStart, timeCode(0));
        QCOMPARE(stored.sTimeCodeEnd, timeCode(recoveredTo - 1));
        // The title, like the end code, comes from the recovery file's session row.
        QCOMPARE(stored.sTitle, QStringLiteral("Late News"));
        // The stored sample stays as it was stored.
        if (changedAt >= 0)
            QCOMPARE(stored.hi.at(changedAt), -5.0);
        // Sealed once, by the merge, as a session finished after an interruption.
        QCOMPARE(stored.seals, 1);
        // The merge already sealed the session, so finishing finds nothing left to finish.
        QVERIFY(finished.isEmpty());
        const std::optional<SealVerdict> seal = verdict(desk.database);
        QVERIFY(seal);
        QCOMPARE(seal->text(), QStringLiteral("intact (finished after an interruption)"));

        QCOMPARE(merged.size(), 1);
        const RecoveryFileMerge &file = merged.first();
        QCOMPARE(file.sessions.size(), 1);
        const RecoveredSession &session = file.sessions.first();
        QCOMPARE(session.outcome, RecoveredSession::Outcome::Merged);
        // bAdded is set only when the database had no row for the session.
        QCOMPARE(session.bAdded, storedTo == 0);
        QCOMPARE(session.iSamplesAdded, recoveredTo - qMax(recoveredFrom, storedTo));
        QVERIFY(session.bSealed);
        // A differing stored sample is reported as a conflict named by its time code; it is kept,
        // not replaced.
        QCOMPARE(session.conflicts,
                 changedAt >= 0 ? QStringList{QStringLiteral("sample ") + timeCode(changedAt)} : QStringList());
        // The first log line names the report, the quoted title and the merged range.
        const QStringList lines = RecoveryMerge::logLines(file, desk.database);
        QVERIFY2(lines.first().contains(kReportId) && lines.first().contains(QStringLiteral("\"Late News\""))
                     && lines.first().contains(timeCode(0) + QStringLiteral(" to ") + timeCode(recoveredTo - 1)),
                 qPrintable(lines.join(u'\n')));
        QCOMPARE(lines.filter(QStringLiteral("the stored one is kept")).size(), changedAt >= 0 ? 1 : 0);

        // Kept, renamed as merged; the next opening finds nothing to merge.
        QVERIFY(!QFile::exists(desk.recovery));
        // The file is renamed, not deleted, so a second open of the database finds nothing left to
        // merge.
        QCOMPARE(file.sMergedFile, desk.recovery + QStringLiteral(".merged"));
        QVERIFY(QFile::exists(file.sMergedFile));
        QVERIFY(desk.open(merged, finished));
        QVERIFY(merged.isEmpty());
        // Still one seal after reopening: a second open neither merges nor seals again.
        QCOMPARE(readStored(desk.database).seals, 1);
    }

    // clang-format off
    void sealedSessionTakesNothing_data()
    {
        QTest::addColumn<int>("recoveredTo");
        QTest::addColumn<bool>("lacking");
        QTest::addColumn<bool>("rowRemoved"); // the session row deleted by other means, its seal left
        // The database ended at second 7 and the recovery file reaches 11, so 4 samples are
        // lacking.
        QTest::newRow("the recovery file holds samples it lacks") << 12 << true << false;
        // As after a crash between the merge's commit and the file's renaming.
        QTest::newRow("the recovery file holds nothing it lacks") << 8 << false << false;
        // The seal survives while its session row is gone; the merge must still take nothing.
        QTest::newRow("its session row was removed by other means") << 8 << true << true;
    }
    // clang-format on

    void sealedSessionTakesNothing()
    {
        QFETCH(int, recoveredTo);
        QFETCH(bool, lacking);
        QFETCH(bool, rowRemoved);
        Desk desk;
        // ended = true seals the stored session before any merge.
        desk.store(0, 8, true);
        desk.recover(0, recoveredTo, 0);
        const std::optional<SealVerdict> before = verdict(desk.database);
        QVERIFY(before && before->state == SealVerdict::State::Intact);
        // Removes the row behind the seal directly, without going through TdbSQLite.
        if (rowRemoved)
            exec(desk.database, "DELETE FROM kst_sessions;");

        QList<RecoveryFileMerge> merged;
        QList<FinishedSession> finished;
        QVERIFY(desk.open(merged, finished));

        const Stored stored = readStored(desk.database);
        // In every row the stored samples stay 0..7; a sealed session takes no samples.
        QCOMPARE(stored.timeCodes, timeCodes(0, 8));
        QCOMPARE(stored.sessions, rowRemoved ? 0 : 1);
        QCOMPARE(stored.seals, 1);
        if (rowRemoved) {
            // Uses verify on an open connection, which returns every verdict for the report, to
            // check that exactly one exists.
            const QList<SealVerdict> verdicts = [&desk] {
                SQLite::Database db(QFile::encodeName(desk.database).toStdString(), SQLite::OPEN_READONLY);
                return SessionSealStore::verify(db, kReportId);
            }();
            QCOMPARE(verdicts.size(), 1);
            QCOMPARE(verdicts.first().text(), QStringLiteral("altered: session row missing"));
        } else {
            QCOMPARE(stored.sTitle, QStringLiteral("Evening News"));
            QCOMPARE(stored.sTimeCodeEnd, timeCode(7));
            const std::optional<SealVerdict> after = verdict(desk.database);
            QVERIFY(after);
            QCOMPARE(after->text(), QStringLiteral("intact"));
            // An unchanged chain head shows that no seal was added or altered.
            QCOMPARE(after->sChainHead, before->sChainHead);
        }

        QCOMPARE(merged.size(), 1);
        const RecoveredSession &session = merged.first().sessions.first();
        QCOMPARE(session.iSamplesAdded, 0);
        if (lacking) {
            QCOMPARE(session.outcome, RecoveredSession::Outcome::SealedWithout);
            // Worked example for the first row: 12 recovered - 8 stored = 4 lacking.
            QCOMPARE(session.iSamplesLacking, recoveredTo - 8);
            // Said, and the file stays where the person was told it is.
            const QStringList lines = RecoveryMerge::logLines(merged.first(), desk.database);
            QVERIFY2(lines.first().contains(QStringLiteral("nothing was merged")), qPrintable(lines.join(u'\n')));
            // The file is left where it was, under its name, because nothing was merged from it.
            QVERIFY(QFile::exists(desk.recovery));
            QCOMPARE(merged.first().sMergedFile, QString());
        } else {
            // With nothing lacking, the session counts as Merged and the file is renamed, so the
            // file does not wait forever.
            QCOMPARE(session.outcome, RecoveredSession::Outcome::Merged);
            QVERIFY(!QFile::exists(desk.recovery));
            QVERIFY(QFile::exists(merged.first().sMergedFile));
        }
    }

    // clang-format off
    void failedMergeLeavesBothAsTheyWere_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("a sample is refused midway") << QStringLiteral("sample");
        QTest::newRow("the seal is refused, the last step") << QStringLiteral("seal");
        QTest::newRow("another program holds the database") << QStringLiteral("lock");
    }
    // clang-format on

    void failedMergeLeavesBothAsTheyWere()
    {
        QFETCH(QString, failure);
        Desk desk;
        desk.store(0, 8);
        desk.recover(0, 12, 0);
        // The trigger aborts at second 10, after seconds 8 and 9 have been inserted, so the check
        // below shows that those inserts were undone as well.
        if (failure == QStringLiteral("sample")) {
            exec(desk.database,
                 "CREATE TRIGGER refuse BEFORE INSERT ON kst_loudness_levels "
                 "WHEN NEW.sTimeCode='10:00:10:00' BEGIN SELECT RAISE(ABORT,'disk full'); END;");
        } else if (failure == QStringLiteral("seal")) {
            // The seal tables as the first seal makes them, refusing this session's.
            TdbSQLite other;
            // Another report's finished session creates the seal table; CREATE TRIGGER needs that
            // table to exist.
            QVERIFY(other.OpenSQLiteDB(desk.database));
            TSessionInfo first = session(QStringLiteral("Other"));
            // A different report id keeps this seal clear of the trigger and out of readStored's
            // counts.
            first.sReportID = QStringLiteral("07E40000-0000-4000-8000-000000000001");
            QVERIFY(other.InsertSession(first));
            QVERIFY(other.EndSession(first));
            other.close();
            exec(desk.database,
                 "CREATE TRIGGER refuse BEFORE INSERT ON kst_session_seals "
                 "WHEN NEW.sReportId='5E551011-0000-4000-8000-000000000032' "
                 "BEGIN SELECT RAISE(ABORT,'disk full'); END;");
        }
        std::optional<SQLite::Database> holder;
        if (failure == QStringLiteral("lock")) {
            // BEGIN IMMEDIATE takes SQLite's write lock and holds it until the rollback, so the
            // merge's writes hit the busy timeout.
            holder.emplace(QFile::encodeName(desk.database).toStdString(), SQLite::OPEN_READWRITE);
            holder->exec("BEGIN IMMEDIATE;");
        }

        TdbSQLite file;
        file.setBusyTimeoutMs(100);
        QVERIFY(file.OpenSQLiteDB(desk.database));
        QList<RecoveryFileMerge> merged;
        QVERIFY(!file.MergeRecoveryFiles({}, merged));
        QVERIFY(!file.lastError().isEmpty());
        // Only the lock case is reported as busy; the trigger aborts are other errors.
        QCOMPARE(file.lastErrorWasBusy(), failure == QStringLiteral("lock"));
        file.close();

        // QCOMPARE inside the lambda returns only from the lambda, so the test checks
        // currentTestFailed after calling it.
        const auto unchanged = [&desk] {
            const Stored stored = readStored(desk.database);
            QCOMPARE(stored.timeCodes, timeCodes(0, 8));
            QCOMPARE(stored.sTimeCodeEnd, QString());
            QCOMPARE(stored.sTitle, QStringLiteral("Evening News"));
            QCOMPARE(stored.seals, 0);
            QVERIFY(QFile::exists(desk.recovery));
            QVERIFY(!QFile::exists(desk.recovery + QStringLiteral(".merged")));
            // The recovery file is also left untouched: all 12 samples are still in it.
            QCOMPARE(readStored(desk.recovery).timeCodes, timeCodes(0, 12));
        };
        if (holder)
            holder->exec("ROLLBACK;");
        unchanged();
        if (QTest::currentTestFailed())
            return;

        // Nothing lost: the next opening, without the cause, merges it all.
        holder.reset();
        // IF EXISTS lets this one statement serve the lock case, which has no trigger.
        exec(desk.database, "DROP TRIGGER IF EXISTS refuse;");
        QList<FinishedSession> finished;
        QVERIFY(desk.open(merged, finished));
        QCOMPARE(readStored(desk.database).timeCodes, timeCodes(0, 12));
        // After the retry: all 12 samples, one seal, and the file renamed.
        QCOMPARE(readStored(desk.database).seals, 1);
        QVERIFY(!QFile::exists(desk.recovery));
    }

    // clang-format off
    void onlyTheDatabasesOwnFilesAreMerged_data()
    {
        // Elsewhere means the redirected temporary folder, which the merge also searches.
        QTest::addColumn<bool>("elsewhere");  // in the temporary folder, not beside the database
        QTest::addColumn<QString>("target");  // the database the file records; "": none (an older file)
        QTest::addColumn<bool>("mergedHere");
        QTest::newRow("beside it, recording it") << false << QStringLiteral("this") << true;
        QTest::newRow("beside it, recording nothing") << false << QString() << true;
        QTest::newRow("elsewhere, recording it") << true << QStringLiteral("this") << true;
        // A file in the temporary folder without a recorded target is not matched to this
        // database.
        QTest::newRow("elsewhere, recording nothing") << true << QString() << false;
        // A same-named database in another folder; the file beside this one records it as target
        // and so is not merged here.
        QTest::newRow("beside it, recording a namesake elsewhere") << false << QStringLiteral("other") << false;
    }
    // clang-format on

    void onlyTheDatabasesOwnFilesAreMerged()
    {
        QFETCH(bool, elsewhere);
        QFETCH(QString, target);
        QFETCH(bool, mergedHere);
        Desk desk;
        QTemporaryDir temporary;
        // Saves TMPDIR, or its absence, so that the guard can restore exactly what was there.
        const std::optional<QByteArray> previousTmp = qEnvironmentVariableIsSet("TMPDIR")
                                                          ? std::optional<QByteArray>(qgetenv("TMPDIR"))
                                                          : std::nullopt;
        // QDir::tempPath follows TMPDIR here, which puts the temporary recovery files in a folder
        // only this test uses.
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        // The guard restores TMPDIR even when a QVERIFY or QCOMPARE returns early.
        const auto restoreTmp = qScopeGuard(
            [&previousTmp] { previousTmp ? qputenv("TMPDIR", *previousTmp) : qunsetenv("TMPDIR"); });
        // Confirms the redirection took effect before anything depends on it.
        QCOMPARE(QDir::tempPath(), QDir(temporary.path()).absolutePath());

        QTemporaryDir namesakeFolder;
        const QString namesake = namesakeFolder.filePath(QStringLiteral("Studio 4.DB3"));
        QVERIFY(TdbSQLite().CreateSQLiteDB(namesake) == TCreateDBResult::Created);
        desk.store(0, 8);
        // Maps the row's target label to a path: "this" gives this database, "other" gives the
        // namesake, and an empty label records no target.
        desk.recover(0, 12, 0, elsewhere ? temporary.path() : QString(),
                     target == QStringLiteral("this")    ? desk.database
                     : target == QStringLiteral("other") ? namesake
                                                         : QString());
        const QString recovery = elsewhere ? QDir(temporary.path()).filePath(kRecoveryName) : desk.recovery;

        // waitingFiles lists exactly the files that the open will then merge.
        QCOMPARE(RecoveryMerge::waitingFiles(desk.database), mergedHere ? QStringList{recovery} : QStringList());
        QList<RecoveryFileMerge> merged;
        QList<FinishedSession> finished;
        QVERIFY(desk.open(merged, finished));

        // Without a merge the database keeps only its own 8 samples.
        QCOMPARE(readStored(desk.database).timeCodes, timeCodes(0, mergedHere ? 12 : 8));
        QCOMPARE(QFile::exists(recovery), !mergedHere);
        // Afterwards nothing waits: merged files are renamed, and other files never counted as
        // this database's.
        QCOMPARE(RecoveryMerge::waitingFiles(desk.database), QStringList());
        // Not ours: the database is finished from its own samples, as before.
        QCOMPARE(finished.size(), mergedHere ? 0 : 1);
    }

    // clang-format off
    void readOnlyToolsTellOfTheFileAndLeaveIt_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("options");
        // Each row runs a command-line tool; the database path is appended as its last argument.
        QTest::newRow("vexo-verify") << QStringLiteral(VEXO_VERIFY_TOOL) << QStringList{};
        QTest::newRow("vexo-export") << QStringLiteral(VEXO_EXPORT_TOOL)
                                     << QStringList{QStringLiteral("--all"), QStringLiteral("--database")};
    }
    // clang-format on

    void readOnlyToolsTellOfTheFileAndLeaveIt()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, options);
        Desk desk;
        desk.store(0, 8);
        desk.recover(0, 12, 0);

        QProcess process;
        // Appends the database path after the row's options.
        process.start(tool, options << desk.database);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        // The notice goes to standard error and names the recovery file with native separators.
        QVERIFY2(errors.contains(QStringLiteral("The recovery file %1 holds rows of this database that are not merged")
                                     .arg(QDir::toNativeSeparators(desk.recovery))),
                 qPrintable(errors));

        // Still 8 samples, no end and no seal, and the file remains: the tool only tells of the
        // file and changes nothing.
        const Stored stored = readStored(desk.database);
        QCOMPARE(stored.timeCodes, timeCodes(0, 8));
        QCOMPARE(stored.sTimeCodeEnd, QString());
        QCOMPARE(stored.seals, 0);
        QVERIFY(QFile::exists(desk.recovery));
    }
};

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRecoveryMerge)
#include "tst_recoverymerge.moc"

// The store of the logging session through the logging controller: a database file
// another program keeps locked delays the writes without losing one or holding up
// the window; a file that fails for good leaves logging running into memory and the
// rows not stored end up in a recovery file, beside it where its folder still takes
// one, and the operator is told where. Closing while the file is still locked puts
// what waited for it there too. Sessions a killed run left without their end are
// finished when a database is opened.

#include "EventLoopWatch.h"

#include "access/CurrentStore.h"
#include "capture/LoggingController.h"
#include "core/ApplicationLog.h"
#include "seal/SealVerdict.h"
#include "settings/SettingsFile.h"
#include "store/SessionSealStore.h"
#include "store/dbSQLite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

struct Rig
{
    QTemporaryDir dir;
    TSettings settings;
    CurrentStore current;
    ApplicationLog log;
    TLoggingController controller{settings, LiveLoggingState(settings), current, log};
    QString file;

    bool open()
    {
        file = dir.filePath(QStringLiteral("Studio 4.DB3"));
        return dir.isValid() && TdbSQLite().CreateSQLiteDB(file) == TCreateDBResult::Created && current.openFile(file);
    }

    void startSession()
    {
        TLoudnessSetup setup;
        setup.iSlidingWindow = 2;
        setup.fGateLevel = -10;
        setup.fMeterPeakLevel = -1;
        setup.bValid = true;
        controller.rSessionInfo().sShowTitle = QStringLiteral("Evening News");
        controller.handleDatagram({Datagram::Configuration, 0, Datagram::configurationPayload(setup)});
    }

    void sendSample(int second)
    {
        TLoudnessData data;
        data.sTimeCode = timeCode(second);
        data.nLoudnessHi = -20 - second % 10;
        data.nLoudnessIntegrating = -23;
        controller.handleDatagram({Datagram::Sample, 0, Datagram::samplePayload(data)});
    }

    static QString timeCode(int second)
    {
        return QTime(10, 0).addSecs(second).toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(":00");
    }
};

// The rows of one file, read through a connection of its own.
struct Stored
{
    int sessions = 0;
    QString sTitle;
    QString sTimeCodeStart;
    QString sTimeCodeEnd;
    QStringList timeCodes; // of sReportId, in row order
};

Stored readStored(const QString &file, const QString &reportId)
{
    Stored stored;
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    stored.sessions = db.execAndGet("SELECT COUNT(*) FROM kst_sessions").getInt();
    SQLite::Statement session(db, "SELECT sTitle,sTimeCodeStart,sTimeCodeEnd FROM kst_sessions WHERE sReportId=?");
    session.bind(1, reportId.toStdString());
    if (session.executeStep()) {
        stored.sTitle = QString::fromStdString(session.getColumn(0).getString());
        stored.sTimeCodeStart = QString::fromStdString(session.getColumn(1).getString());
        stored.sTimeCodeEnd = QString::fromStdString(session.getColumn(2).getString());
    }
    SQLite::Statement samples(db, "SELECT sTimeCode FROM kst_loudness_levels WHERE sReportId=? ORDER BY nId");
    samples.bind(1, reportId.toStdString());
    while (samples.executeStep())
        stored.timeCodes << QString::fromStdString(samples.getColumn(0).getString());
    return stored;
}

// An environment variable set (or, empty, unset) for as long as the object lives.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_bWasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        value.isEmpty() ? qunsetenv(name) : qputenv(name, value);
    }
    ~ScopedVariable() { m_bWasSet ? qputenv(m_name, m_previous) : qunsetenv(m_name); }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    bool m_bWasSet;
    QByteArray m_previous;
};

// The message names the file, and its folder on a line of its own.
bool namesFile(const QString &message, const QString &file)
{
    const QFileInfo info(file);
    return message.contains(u'"' + info.fileName() + u'"')
           && message.endsWith(QStringLiteral("\r\r") + QDir::toNativeSeparators(info.absolutePath()));
}

QStringList timeCodes(int from, int to)
{
    QStringList list;
    for (int second = from; second < to; ++second)
        list << Rig::timeCode(second);
    return list;
}

// Another program holding the file locked (sqlite3 in a transaction of its own) for
// as long as the object lives, or until release().
class FileLock
{
public:
    bool take(const QString &file)
    {
        m_holder.setProcessChannelMode(QProcess::MergedChannels);
        m_holder.start(QStringLiteral("sqlite3"), {file});
        if (!m_holder.waitForStarted(5000))
            return false;
        m_holder.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
        return m_holder.waitForReadyRead(5000) && m_holder.readAll().trimmed() == "locked";
    }
    bool release()
    {
        m_holder.write("COMMIT;\n.quit\n");
        return m_holder.waitForFinished(5000);
    }
    ~FileLock()
    {
        if (m_holder.state() != QProcess::NotRunning) {
            m_holder.kill();
            m_holder.waitForFinished(5000);
        }
    }

private:
    QProcess m_holder;
};

} // namespace

class TestSessionStore : public QObject
{
    Q_OBJECT

private slots:
    void lockedFileDelaysWritesWithoutLossOrFreeze()
    {
        Rig rig;
        QVERIFY(rig.open());
        QSignalSpy busy(&rig.controller, &TLoggingController::databaseBusyChanged);
        QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
        QSignalSpy messages(&rig.controller, &TLoggingController::messageRequested);

        // Another program takes the file and keeps it for 15 seconds.
        FileLock lock;
        QVERIFY(lock.take(rig.file));
        QElapsedTimer held;
        held.start();

        EventLoopWatch watch;
        rig.startSession();
        const QString reportId = rig.controller.sCurrentSession();
        // Samples keep arriving, faster than real time, across the whole lock.
        int next = 0;
        QTimer samples;
        connect(&samples, &QTimer::timeout, this, [&] { rig.sendSample(next++); });
        samples.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(held.elapsed() >= 15000, 20000);
        samples.stop();
        rig.controller.handleStatusReport(ThreadReport::LoggingStopped);
        QCOMPARE(stored.count(), 0);
        QVERIFY(!busy.isEmpty());
        QCOMPARE(busy.first().at(0).toBool(), true);
        QVERIFY(!busy.first().at(1).toString().isEmpty());

        QVERIFY(lock.release());
        QTRY_COMPARE_WITH_TIMEOUT(stored.count(), next, 10000);
        QVERIFY(rig.controller.waitUntilWritten(10s));
        QTRY_COMPARE(busy.last().at(0).toBool(), false);
        QCOMPARE(busy.last().at(1).toString(), QString());
        QVERIFY2(watch.longestGapMs() <= 100, qPrintable(QString::number(watch.longestGapMs())));
        QVERIFY(messages.isEmpty());

        QVERIFY(next >= 140);
        const Stored rows = readStored(rig.file, reportId);
        QCOMPARE(rows.sessions, 1);
        QCOMPARE(rows.sTitle, QStringLiteral("Evening News"));
        QCOMPARE(rows.timeCodes, timeCodes(0, next));
        QCOMPARE(rows.sTimeCodeStart, Rig::timeCode(0));
        QCOMPARE(rows.sTimeCodeEnd, Rig::timeCode(next - 1));
    }

    // clang-format off
    void failedFileGoesToRecovery_data()
    {
        QTest::addColumn<bool>("failBeforeStart");
        QTest::addColumn<bool>("endByClosing");
        QTest::newRow("fails mid-session, session ends") << false << false;
        QTest::newRow("fails mid-session, window closes") << false << true;
        QTest::newRow("fails before the session row, session ends") << true << false;
    }
    // clang-format on

    void failedFileGoesToRecovery()
    {
        QFETCH(bool, failBeforeStart);
        QFETCH(bool, endByClosing);

        Rig rig;
        QVERIFY(rig.open());
        QSignalSpy messages(&rig.controller, &TLoggingController::messageRequested);
        QSignalSpy live(&rig.controller, &TLoggingController::liveValuesUpdated);
        const auto messageCount = [&messages] { return messages.count(); };

        // The file goes away (deleted, its medium pulled) with the connection open.
        if (failBeforeStart)
            QVERIFY(QFile::remove(rig.file));
        rig.startSession();
        const QString reportId = rig.controller.sCurrentSession();
        const int firstLost = failBeforeStart ? 0 : 3;
        for (int second = 0; second < firstLost; ++second)
            rig.sendSample(second);
        QVERIFY(rig.controller.waitUntilWritten(5s));
        if (!failBeforeStart)
            QVERIFY(QFile::remove(rig.file));
        for (int second = firstLost; second < 6; ++second)
            rig.sendSample(second);

        // Told at once, and logging goes on.
        QTRY_COMPARE(messageCount(), 1);
        QCOMPARE(messages.at(0).at(0).value<TLoggingController::MessageKind>(), TLoggingController::MessageKind::Error);
        QVERIFY(messages.at(0).at(1).toString().contains(QDir::toNativeSeparators(rig.file)));
        QCOMPARE(live.count(), 6);
        QVERIFY(rig.controller.waitUntilWritten(5s));
        QCOMPARE(messageCount(), 1);

        if (endByClosing) {
            rig.controller.finishStorage();
        } else {
            rig.controller.handleStatusReport(ThreadReport::LoggingStopped);
            QVERIFY(rig.controller.waitUntilWritten(5s));
        }
        QTRY_COMPARE(messageCount(), 2);
        const QStringList recovered = QDir(rig.dir.path()).entryList({QStringLiteral("Studio 4 - recovered *.DB3")});
        QCOMPARE(recovered.size(), 1);
        const QString recoveryFile = rig.dir.filePath(recovered.first());
        QVERIFY(namesFile(messages.at(0).at(1).toString(), recoveryFile));
        QVERIFY(namesFile(messages.at(1).at(1).toString(), recoveryFile));
        const Stored rows = readStored(recoveryFile, reportId);
        QCOMPARE(rows.sessions, 1);
        QCOMPARE(rows.sTitle, QStringLiteral("Evening News"));
        QCOMPARE(rows.timeCodes, timeCodes(firstLost, 6));
        QCOMPARE(rows.sTimeCodeStart, Rig::timeCode(0));
        QCOMPARE(rows.sTimeCodeEnd, Rig::timeCode(5));
        // Sealed there, as its end would have sealed it in the chosen file.
        {
            SQLite::Database recovery(recoveryFile.toStdString(), SQLite::OPEN_READONLY);
            const QList<SealVerdict> seals = SessionSealStore::verify(recovery, reportId);
            QCOMPARE(seals.size(), 1);
            QCOMPARE(seals.at(0).text(), QStringLiteral("intact"));
        }

        // The last session is updated again (as on disconnect): no second file, no
        // second message.
        if (!endByClosing) {
            rig.controller.handleStatusReport(ThreadReport::LoggingStopped);
            rig.controller.finishStorage();
            QCOMPARE(messageCount(), 2);
            QCOMPARE(QDir(rig.dir.path()).entryList({QStringLiteral("*recovered*")}).size(), 1);
        }
    }

    // A database opened while logging (the operator chose it again): the session of a
    // killed run is finished, the one being logged is left to its own end.
    void openingFinishesInterruptedSessionsButNotTheLiveOne()
    {
        Rig rig;
        QVERIFY(rig.open());
        const QString killed = QStringLiteral("0B0B0B0B-0000-4000-8000-00000000000B");
        {
            SQLite::Database db(rig.file.toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Statement session(db, "INSERT INTO kst_sessions (sReportId,sTitle) VALUES (?,'Killed')");
            session.bind(1, killed.toStdString());
            session.exec();
            SQLite::Statement sample(db, "INSERT INTO kst_loudness_levels (sReportId,sTimeCode) VALUES (?,?)");
            for (const char *timeCode : {"08:00:00:00", "08:00:01:00"}) {
                sample.bind(1, killed.toStdString());
                sample.bind(2, timeCode);
                sample.exec();
                sample.reset();
            }
        }
        rig.startSession();
        const QString live = rig.controller.sCurrentSession();
        rig.sendSample(0);
        rig.sendSample(1);
        QVERIFY(rig.controller.waitUntilWritten(5s));

        rig.controller.finishInterruptedSessions();
        const Stored finished = readStored(rig.file, killed);
        QCOMPARE(finished.sTimeCodeStart, QStringLiteral("08:00:00:00"));
        QCOMPARE(finished.sTimeCodeEnd, QStringLiteral("08:00:01:00"));
        const Stored logging = readStored(rig.file, live);
        QCOMPARE(logging.sTimeCodeStart, QString());
        QCOMPARE(logging.sTimeCodeEnd, QString());
        QCOMPARE(rig.log.lines().filter(QStringLiteral("no end stored")).size(), 1);
        QCOMPARE(rig.log.lines().filter(killed).size(), 1);
    }

    // clang-format off
    void recoveryFileIsNamedWhereItIs_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("Danish") << 1;
    }
    // clang-format on

    // The medium with the database goes away, folder and all: the rows cannot go
    // beside the file, and both messages say where they do go.
    void recoveryFileIsNamedWhereItIs()
    {
        QFETCH(int, language);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        // A home of the test's own, without a documents folder.
        const ScopedVariable homeVariable("HOME", QFile::encodeName(home));
        const ScopedVariable configVariable("XDG_CONFIG_HOME", {});

        Rig rig;
        rig.settings.iLNG = language;
        const QString media = dir.filePath(QStringLiteral("Media"));
        QVERIFY(QDir().mkpath(media));
        rig.file = QDir(media).filePath(QStringLiteral("Studio 4.DB3"));
        QVERIFY(TdbSQLite().CreateSQLiteDB(rig.file) == TCreateDBResult::Created);
        QVERIFY(rig.current.openFile(rig.file));
        QSignalSpy messages(&rig.controller, &TLoggingController::messageRequested);

        rig.startSession();
        const QString reportId = rig.controller.sCurrentSession();
        rig.sendSample(0);
        QVERIFY(rig.controller.waitUntilWritten(5s));
        QVERIFY(QDir(media).removeRecursively());
        rig.sendSample(1);
        QTRY_COMPARE(messages.count(), 1);

        const QStringList recovered = QDir(home).entryList({QStringLiteral("Studio 4 - recovered *.DB3")});
        QCOMPARE(recovered.size(), 1);
        const QString recoveryFile = QDir(home).filePath(recovered.first());
        QVERIFY2(namesFile(messages.at(0).at(1).toString(), recoveryFile), qPrintable(messages.at(0).at(1).toString()));

        rig.controller.handleStatusReport(ThreadReport::LoggingStopped);
        QVERIFY(rig.controller.waitUntilWritten(5s));
        QTRY_COMPARE(messages.count(), 2);
        QVERIFY2(namesFile(messages.at(1).at(1).toString(), recoveryFile), qPrintable(messages.at(1).at(1).toString()));
        QCOMPARE(readStored(recoveryFile, reportId).timeCodes, timeCodes(1, 2));
    }

    // The program ends while the file takes rows more slowly than they came: the wait
    // for a locked file is no limit on a queue that is being written. Everything goes
    // into the file, the end after the last sample and the seal over them all; nothing
    // is split off into a recovery file.
    void closingWaitsForAQueueBeingWritten()
    {
        Rig rig;
        QVERIFY(rig.open());
        QSignalSpy messages(&rig.controller, &TLoggingController::messageRequested);
        rig.startSession();
        const QString reportId = rig.controller.sCurrentSession();
        // What a row costs on this disk now, so that the queue below surely takes three
        // times the wait while no single row comes near it.
        constexpr int kMeasured = 100;
        QElapsedTimer written;
        written.start();
        for (int second = 0; second < kMeasured; ++second)
            rig.sendSample(second);
        QVERIFY(rig.controller.waitUntilWritten(30s));
        const double rowMs = std::max(0.01, double(written.elapsed()) / kMeasured);
        const auto wait = std::chrono::milliseconds(std::max(500, int(50 * rowMs)));
        const int rows = kMeasured + int(3.0 * double(wait.count()) / rowMs);
        QVERIFY2(rows < 86400, qPrintable(QString::number(rowMs)));
        for (int second = kMeasured; second < rows; ++second)
            rig.sendSample(second);
        rig.controller.handleStatusReport(ThreadReport::LoggingStopped);
        rig.controller.finishStorage(wait);

        QCOMPARE(QDir(rig.dir.path()).entryList({QStringLiteral("Studio 4 - recovered *.DB3")}), QStringList());
        QCOMPARE(messages.count(), 0);
        const Stored stored = readStored(rig.file, reportId);
        QCOMPARE(stored.timeCodes.size(), rows);
        QCOMPARE(stored.sTimeCodeEnd, Rig::timeCode(rows - 1));
        const std::optional<SealVerdict> seal = SessionSealStore::verifyFile(rig.file, reportId);
        QVERIFY(seal);
        QCOMPARE(seal->state, SealVerdict::State::Intact);
    }

    // clang-format off
    void closingOnALockedFileRecoversTheSessionAsItEnded_data()
    {
        QTest::addColumn<bool>("lockBeforeStart");
        QTest::newRow("locked after the session row") << false;
        QTest::newRow("locked before the session row") << true;
    }
    // clang-format on

    // The window closes while another program still holds the file: what waited
    // for the lock, the session's final update included, goes into the recovery file.
    void closingOnALockedFileRecoversTheSessionAsItEnded()
    {
        QFETCH(bool, lockBeforeStart);
        Rig rig;
        QVERIFY(rig.open());
        QSignalSpy messages(&rig.controller, &TLoggingController::messageRequested);
        // The operator's edits kept at the end change the row the session started with.
        rig.controller.setSessionEndCheck(
            [](TSessionInfo &session) { session.sShowTitle = QStringLiteral("Late News"); });

        FileLock lock;
        if (lockBeforeStart)
            QVERIFY(lock.take(rig.file));
        rig.startSession();
        const QString reportId = rig.controller.sCurrentSession();
        const int firstLocked = lockBeforeStart ? 0 : 3;
        if (!lockBeforeStart) {
            for (int second = 0; second < firstLocked; ++second)
                rig.sendSample(second);
            QVERIFY(rig.controller.waitUntilWritten(5s));
            QVERIFY(lock.take(rig.file));
        }
        for (int second = firstLocked; second < 6; ++second)
            rig.sendSample(second);
        rig.controller.handleStatusReport(ThreadReport::LoggingStopped);
        rig.controller.finishStorage(300ms);

        const QStringList recovered = QDir(rig.dir.path()).entryList({QStringLiteral("Studio 4 - recovered *.DB3")});
        QCOMPARE(recovered.size(), 1);
        const Stored rows = readStored(rig.dir.filePath(recovered.first()), reportId);
        QCOMPARE(rows.sessions, 1);
        QCOMPARE(rows.sTitle, QStringLiteral("Late News"));
        QCOMPARE(rows.sTimeCodeStart, Rig::timeCode(0));
        QCOMPARE(rows.sTimeCodeEnd, Rig::timeCode(5));
        QCOMPARE(rows.timeCodes, timeCodes(firstLocked, 6));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).value<TLoggingController::MessageKind>(),
                 TLoggingController::MessageKind::Warning);

        // The file itself holds what was stored before the lock, and nothing twice.
        QVERIFY(lock.release());
        const Stored kept = readStored(rig.file, reportId);
        QCOMPARE(kept.timeCodes, timeCodes(0, firstLocked));
    }

    // clang-format off
    void recoveryFileIsMergedAtTheNextOpening_data()
    {
        QTest::addColumn<bool>("stillLocked");
        QTest::newRow("the lock is gone") << false;
        QTest::newRow("the lock is still held at the first opening") << true;
    }
    // clang-format on

    // The lock is held across the session's end and the program's: 8 samples are in
    // the file, the other 12 and the end in the recovery file. The next opening makes
    // one session of them, complete, sealed once, and says so. One the lock still
    // holds off merges nothing and finishes nothing (which would seal the 8 samples
    // alone); the one after it merges.
    void recoveryFileIsMergedAtTheNextOpening()
    {
        QFETCH(bool, stillLocked);
        Rig rig;
        QVERIFY(rig.open());
        rig.controller.setSessionEndCheck(
            [](TSessionInfo &session) { session.sShowTitle = QStringLiteral("Late News"); });
        rig.startSession();
        const QString reportId = rig.controller.sCurrentSession();
        for (int second = 0; second < 8; ++second)
            rig.sendSample(second);
        QVERIFY(rig.controller.waitUntilWritten(5s));
        FileLock lock;
        QVERIFY(lock.take(rig.file));
        for (int second = 8; second < 20; ++second)
            rig.sendSample(second);
        rig.controller.handleStatusReport(ThreadReport::LoggingStopped);
        rig.controller.finishStorage(300ms);
        const QStringList recovered = QDir(rig.dir.path()).entryList({QStringLiteral("Studio 4 - recovered *.DB3")});
        QCOMPARE(recovered.size(), 1);
        const QString recoveryFile = rig.dir.filePath(recovered.first());
        if (stillLocked) {
            CurrentStore current;
            QVERIFY(current.openFile(rig.file));
            ApplicationLog log;
            TLoggingController first(rig.settings, LiveLoggingState(rig.settings), current, log);
            first.finishInterruptedSessions();
            QCOMPARE(log.lines().filter(QStringLiteral("Could not merge the recovery files")).size(), 1);
            QCOMPARE(log.lines().filter(QStringLiteral("finished at a later opening")).size(), 1);
            QVERIFY(QFile::exists(recoveryFile));
        }
        QVERIFY(lock.release());
        if (stillLocked) {
            const Stored untouched = readStored(rig.file, reportId);
            QCOMPARE(untouched.timeCodes, timeCodes(0, 8));
            QCOMPARE(untouched.sTimeCodeEnd, QString());
        }
        {
            // It names the database it was bound for, so it is found wherever it lies.
            SQLite::Database recovery(recoveryFile.toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement target(recovery, "SELECT sDatabaseFile FROM kst_recovery_targets WHERE sReportId=?");
            target.bind(1, reportId.toStdString());
            QVERIFY(target.executeStep());
            QCOMPARE(QString::fromStdString(target.getColumn(0).getString()), QFileInfo(rig.file).absoluteFilePath());
        }

        // The next logger of the file.
        CurrentStore current;
        QVERIFY(current.openFile(rig.file));
        ApplicationLog log;
        TLoggingController next(rig.settings, LiveLoggingState(rig.settings), current, log);
        next.finishInterruptedSessions();

        const Stored rows = readStored(rig.file, reportId);
        QCOMPARE(rows.sessions, 1);
        QCOMPARE(rows.timeCodes, timeCodes(0, 20));
        QCOMPARE(rows.sTimeCodeStart, Rig::timeCode(0));
        QCOMPARE(rows.sTimeCodeEnd, Rig::timeCode(19));
        QCOMPARE(rows.sTitle, QStringLiteral("Late News"));
        const std::optional<SealVerdict> seal = SessionSealStore::verifyFile(rig.file, reportId);
        QVERIFY(seal);
        QCOMPARE(seal->text(), QStringLiteral("intact (finished after an interruption)"));
        QVERIFY(!QFile::exists(recoveryFile));
        QVERIFY(QFile::exists(recoveryFile + QStringLiteral(".merged")));
        const QStringList merged = log.lines().filter(QStringLiteral("merged from the recovery file"));
        QCOMPARE(merged.size(), 1);
        QVERIFY2(merged.first().contains(reportId) && merged.first().contains(QStringLiteral("12 samples added"))
                     && merged.first().contains(QStringLiteral("finished after an interruption")),
                 qPrintable(merged.first()));
        QCOMPARE(log.lines().filter(QStringLiteral("kept as")).size(), 1);
        QCOMPARE(log.lines().filter(QStringLiteral("no end stored")).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_sessionstore.moc"

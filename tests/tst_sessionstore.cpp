// The store of the logging session through the logging controller: a database file
// another program keeps locked delays the writes without losing one or holding up
// the window; a file that fails for good leaves logging running into memory and the
// rows not stored end up in a recovery file beside it.

#include "EventLoopWatch.h"

#include "core/ApplicationLog.h"
#include "core/SettingsFile.h"
#include "database/dbSQLite.h"
#include "logging/LoggingController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace std::chrono_literals;

namespace {

struct Rig
{
    QTemporaryDir dir;
    TSettings settings;
    TdbSQLite database;
    ApplicationLog log;
    TLoggingController controller{settings, database, log};
    QString file;

    bool open()
    {
        file = dir.filePath(QStringLiteral("Studio 4.DB3"));
        return dir.isValid() && database.CreateSQLiteDB(file) == TCreateDBResult::Created
               && database.OpenSQLiteDB(file);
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

QStringList timeCodes(int from, int to)
{
    QStringList list;
    for (int second = from; second < to; ++second)
        list << Rig::timeCode(second);
    return list;
}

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
        QProcess holder;
        holder.setProcessChannelMode(QProcess::MergedChannels);
        holder.start(QStringLiteral("sqlite3"), {rig.file});
        QVERIFY(holder.waitForStarted(5000));
        holder.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
        QVERIFY(holder.waitForReadyRead(5000));
        QCOMPARE(holder.readAll().trimmed(), QByteArray("locked"));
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

        holder.write("COMMIT;\n.quit\n");
        QVERIFY(holder.waitForFinished(5000));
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
        QVERIFY(messages.at(1).at(1).toString().contains(QDir::toNativeSeparators(recoveryFile)));
        const Stored rows = readStored(recoveryFile, reportId);
        QCOMPARE(rows.sessions, 1);
        QCOMPARE(rows.sTitle, QStringLiteral("Evening News"));
        QCOMPARE(rows.timeCodes, timeCodes(firstLost, 6));
        QCOMPARE(rows.sTimeCodeStart, Rig::timeCode(0));
        QCOMPARE(rows.sTimeCodeEnd, Rig::timeCode(5));

        // The last session is updated again (as on disconnect): no second file, no
        // second message.
        if (!endByClosing) {
            rig.controller.handleStatusReport(ThreadReport::LoggingStopped);
            rig.controller.finishStorage();
            QCOMPARE(messageCount(), 2);
            QCOMPARE(QDir(rig.dir.path()).entryList({QStringLiteral("*recovered*")}).size(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_sessionstore.moc"

// The writer of a logging session into a file, or into the spool of a server, keeps up
// with an instrument that sends faster than the disk takes a commit: the samples that
// wait behind one another are stored together, a batch stored whole or not at all, in
// order, each sample once, whether the file is locked while the batch is written or
// refuses a row of it.

#include "capture/SessionWriter.h"
#include "seal/SealVerdict.h"
#include "station/SessionSpool.h"
#include "store/DatabaseServer.h"
#include "store/dbSQLite.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kReportId = QStringLiteral("batch-1");

TSessionInfo sessionInfo()
{
    TSessionInfo session;
    session.sReportID = kReportId;
    session.sReportVersion = QStringLiteral("1");
    session.sShowTitle = QStringLiteral("Evening News");
    return session;
}

QString timeCode(int i)
{
    return QStringLiteral("10:%1:%2:%3")
        .arg(i / 1500, 2, 10, QLatin1Char('0'))
        .arg(i / 25 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 25, 2, 10, QLatin1Char('0'));
}

TSampleRow sample(int i)
{
    TSampleRow row;
    row.sReportID = kReportId;
    row.sReportVersion = QStringLiteral("1");
    row.sTimeCode = timeCode(i);
    row.fLoudnessHi = -20.0 - i % 7;
    row.fIntegrating = -23.0;
    return row;
}

// SQLite counts every commit into a file in rollback-journal mode in its header.
quint32 commitsOf(const QString &sFile)
{
    QFile file(sFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(28);
    if (header.size() < 28)
        return 0;
    return quint32(quint8(header[24])) << 24 | quint32(quint8(header[25])) << 16 | quint32(quint8(header[26])) << 8
           | quint32(quint8(header[27]));
}

// The commits in the write-ahead log of a file in that mode (a spool), since it last
// started over: the frames of the log's current round that end a transaction.
int commitsInLog(const QString &sFile)
{
    QFile log(sFile + QStringLiteral("-wal"));
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = log.readAll();
    const auto number = [&bytes](qsizetype at) {
        return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16
               | quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
    };
    if (bytes.size() < 32)
        return -1;
    const quint32 iPageSize = number(8);
    const QByteArray salts = bytes.mid(16, 8);
    int iCommits = 0;
    for (qsizetype at = 32; at + 24 + qsizetype(iPageSize) <= bytes.size(); at += 24 + iPageSize) {
        if (bytes.mid(at + 8, 8) != salts)
            break;
        if (number(at + 4) != 0)
            ++iCommits;
    }
    return iCommits;
}

QStringList timeCodesIn(const QString &sFile)
{
    QStringList timeCodes;
    SQLite::Database database(sFile.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement rows(database, "SELECT sTimeCode FROM kst_loudness_levels ORDER BY nId");
    while (rows.executeStep())
        timeCodes << QString::fromStdString(rows.getColumn(0).getString());
    return timeCodes;
}

// Another program reading the file: the writer's commits wait until it ends.
class Reader
{
public:
    explicit Reader(const QString &sFile)
        : m_database(sFile.toStdString(), SQLite::OPEN_READONLY)
    {
        m_database.exec("BEGIN");
        m_database.execAndGet("SELECT COUNT(*) FROM kst_sessions");
    }
    void end() { m_database.exec("COMMIT"); }

private:
    SQLite::Database m_database;
};

} // namespace

class TestSessionWriter : public QObject
{
    Q_OBJECT

private slots:
    // Samples queued while another program reads the file go in a handful of
    // transactions once it lets go, not one commit each: a queue of thousands drains in
    // a moment instead of minutes, every sample stored and told once, in order, and
    // the seal covers them all.
    void queuedSamplesGoInFewTransactions()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sFile = dir.filePath(QStringLiteral("sessions.db3"));
        QCOMPARE(TdbSQLite().CreateSQLiteDB(sFile), TCreateDBResult::Created);
        const quint32 iCommitsBefore = commitsOf(sFile);
        constexpr int kSamples = 3000;

        QStringList told;
        // Takes the writer's queued signals with it, should the test end early.
        QObject context;
        {
            TSessionWriter writer;
            connect(&writer, &TSessionWriter::sampleStored, &context,
                    [&told](const QString &, const QString &sTimeCode) { told << sTimeCode; });
            QSignalSpy busy(&writer, &TSessionWriter::busyChanged);
            Reader reader(sFile);
            TSessionInfo session = sessionInfo();
            writer.insertSession(StoreLocation::file(sFile), session);
            for (int i = 0; i < kSamples; ++i)
                writer.insertSample(StoreLocation::file(sFile), sample(i));
            session.sTimeCodeStart = timeCode(0);
            session.sTimeCodeEnd = timeCode(kSamples - 1);
            writer.updateSession(StoreLocation::file(sFile), session);
            QTRY_VERIFY_WITH_TIMEOUT(!busy.isEmpty(), 10000);
            reader.end();
            QVERIFY(writer.waitUntilWritten(std::chrono::seconds(60)));
        }
        QTRY_COMPARE(told.size(), kSamples);

        // The session, the end and the samples in batches; a few more for batches the
        // writer took while the queue was still filling.
        const quint32 iCommits = commitsOf(sFile) - iCommitsBefore;
        QVERIFY2(iCommits <= 2 + kSamples / TSessionWriter::kBatchSamples + 4, qPrintable(QString::number(iCommits)));
        QStringList expected;
        for (int i = 0; i < kSamples; ++i)
            expected << timeCode(i);
        QCOMPARE(timeCodesIn(sFile), expected);
        QCOMPARE(told, expected);
        TdbSQLite file;
        QVERIFY(file.OpenSQLiteDB(sFile));
        SealVerdict verdict;
        QVERIFY2(file.VerifySessionSeal(kReportId, verdict), qPrintable(file.lastError()));
        QCOMPARE(verdict.text(), QStringLiteral("intact"));
    }

    // The same for a server's spool, while the server is away: the samples queued behind
    // a write that waits go into the spool in a handful of transactions, in order and
    // numbered in their session, with the session's start before and its end after them.
    void queuedSamplesGoIntoTheSpoolInFewTransactions()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sFile = dir.filePath(QStringLiteral("sessions.db3"));
        QCOMPARE(TdbSQLite().CreateSQLiteDB(sFile), TCreateDBResult::Created);
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        TDatabaseServer server;
        server.sHost = QStringLiteral("127.0.0.1");
        server.iPort = closed.serverPort();
        server.sDatabase = QStringLiteral("station");
        server.sUser = QStringLiteral("logger");
        server.sSslMode = QStringLiteral("disable");
        closed.close();
        const QString sSpool = dir.filePath(SessionSpool::safeFileName(server.displayName()) + ".spool");
        constexpr int kSamples = 3000;

        int iCommits = -1;
        {
            TSessionWriter writer;
            writer.setSpoolFolder(dir.path());
            QSignalSpy busy(&writer, &TSessionWriter::busyChanged);
            // The server's rows wait behind a row for the file another program reads.
            Reader reader(sFile);
            TSessionInfo local = sessionInfo();
            local.sReportID = QStringLiteral("local-1");
            writer.insertSession(StoreLocation::file(sFile), local);
            const TSessionInfo session = sessionInfo();
            writer.insertSession(StoreLocation::onServer(server), session);
            for (int i = 0; i < kSamples; ++i)
                writer.insertSample(StoreLocation::onServer(server), sample(i));
            writer.updateSession(StoreLocation::onServer(server), session);
            QTRY_VERIFY_WITH_TIMEOUT(!busy.isEmpty(), 10000);
            reader.end();
            QTRY_VERIFY_WITH_TIMEOUT(busy.size() == 2, 60000);
            // The server is away: this returns once the queue is in the spool.
            QVERIFY(!writer.waitUntilWritten(std::chrono::seconds(60)));
            iCommits = commitsInLog(sSpool);
        }
        QVERIFY2(iCommits >= 0 && iCommits <= 6 + kSamples / TSessionWriter::kBatchSamples,
                 qPrintable(QString::number(iCommits)));
        SQLite::Database spool(sSpool.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement rows(spool, "SELECT iKind,iSampleNumber FROM kst_spool ORDER BY nSeq");
        QList<int> kinds;
        QList<int> numbers;
        while (rows.executeStep()) {
            kinds << rows.getColumn(0).getInt();
            if (kinds.last() == int(SpooledWrite::Kind::InsertSample))
                numbers << rows.getColumn(1).getInt();
        }
        QList<int> expected;
        for (int i = 1; i <= kSamples; ++i)
            expected << i;
        QCOMPARE(numbers, expected);
        QCOMPARE(kinds.size(), kSamples + 2);
        QCOMPARE(kinds.first(), int(SpooledWrite::Kind::InsertSession));
        QCOMPARE(kinds.last(), int(SpooledWrite::Kind::EndSession));
    }

    // A batch that fails under way is undone whole: while the file is locked it is
    // tried again until it goes in, and when the file refuses a row of it for good
    // (here a trigger of the station's) the whole batch and everything after it goes to
    // the recovery file. Either way each sample is in exactly one file, once, and the
    // file holds a beginning of the session.
    void aBatchIsStoredWholeOrNotAtAll_data()
    {
        QTest::addColumn<int>("refused");
        QTest::newRow("locked while the batch is written") << -1;
        QTest::newRow("a row of the second batch refused") << TSessionWriter::kBatchSamples + 50;
    }

    void aBatchIsStoredWholeOrNotAtAll()
    {
        QFETCH(int, refused);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sFile = dir.filePath(QStringLiteral("sessions.db3"));
        QCOMPARE(TdbSQLite().CreateSQLiteDB(sFile), TCreateDBResult::Created);
        if (refused >= 0) {
            SQLite::Database station(sFile.toStdString(), SQLite::OPEN_READWRITE);
            station.exec("CREATE TRIGGER refuse BEFORE INSERT ON kst_loudness_levels WHEN NEW.sTimeCode='"
                         + timeCode(refused).toStdString() + "' BEGIN SELECT RAISE(ABORT,'refused here'); END;");
        }
        constexpr int kSamples = 2 * TSessionWriter::kBatchSamples + 100;

        QString sRecoveryFile;
        int iTold = 0;
        QObject context;
        {
            TSessionWriter writer;
            QSignalSpy busy(&writer, &TSessionWriter::busyChanged);
            QSignalSpy failed(&writer, &TSessionWriter::writeFailed);
            connect(&writer, &TSessionWriter::sampleStored, &context, [&iTold] { ++iTold; });
            connect(&writer, &TSessionWriter::recoveryWritten, &context,
                    [&sRecoveryFile](const QString &sWritten) { sRecoveryFile = sWritten; });
            TSessionInfo session = sessionInfo();
            writer.insertSession(StoreLocation::file(sFile), session);
            QVERIFY(writer.waitUntilWritten(std::chrono::seconds(10)));
            Reader reader(sFile);
            for (int i = 0; i < kSamples; ++i)
                writer.insertSample(StoreLocation::file(sFile), sample(i));
            // A batch written and rolled back at its commit: every attempt after it takes
            // the whole queue, so the first batch stored is a full one.
            QTRY_VERIFY_WITH_TIMEOUT(!busy.isEmpty(), 10000);
            reader.end();
            session.sTimeCodeStart = timeCode(0);
            session.sTimeCodeEnd = timeCode(kSamples - 1);
            writer.updateSession(StoreLocation::file(sFile), session);
            QVERIFY(writer.waitUntilWritten(std::chrono::seconds(30)));
            QCOMPARE(failed.size(), refused >= 0 ? 1 : 0);
        }
        QTRY_VERIFY(refused < 0 || !sRecoveryFile.isEmpty());
        QCoreApplication::sendPostedEvents(&context);

        QStringList expected;
        for (int i = 0; i < kSamples; ++i)
            expected << timeCode(i);
        const QStringList inFile = timeCodesIn(sFile);
        const QStringList recovered = sRecoveryFile.isEmpty() ? QStringList() : timeCodesIn(sRecoveryFile);
        QCOMPARE(inFile + recovered, expected);
        QCOMPARE(iTold, inFile.size());
        QCOMPARE(inFile.size(), refused >= 0 ? TSessionWriter::kBatchSamples : kSamples);
    }
};

QTEST_GUILESS_MAIN(TestSessionWriter)
#include "tst_sessionwriter.moc"

// The session database survives the logging process being killed while it logs:
// the headless logger logs from the simulator into one file and is killed with
// SIGKILL at a random moment, several times over. After every kill the file must be
// sound and hold every sample whose insert had returned (the logger printed it), and
// the next start finishes the killed session from those samples.
// Terminated politely instead (SIGTERM, SIGINT), it ends its session properly.

#include <QProcess>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

struct StoredSample
{
    QString sReportId;
    QString sTimeCode;
};

QList<StoredSample> parseStored(const QByteArray &output)
{
    QList<StoredSample> samples;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() == 3 && fields.at(0) == "stored")
            samples.append({QString::fromLatin1(fields.at(1)), QString::fromLatin1(fields.at(2))});
    }
    return samples;
}

// What the simulator's --verbose traffic shows it received ("<< " and hex bytes).
QByteArray receivedBytes(const QByteArray &traffic)
{
    QByteArray bytes;
    for (const QByteArray &line : traffic.split('\n')) {
        if (line.startsWith("<< "))
            bytes += QByteArray::fromHex(line.mid(3));
    }
    return bytes;
}

} // namespace

class TestDurability : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileLogging()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("sessions.db"));
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("random seed %u", seed);

        QList<StoredSample> stored;
        QString previousSession;
        constexpr int kRounds = 20;
        for (int round = 0; round < kRounds; ++round) {
            QProcess simulator;
            simulator.start(QStringLiteral(VEXO_INSTRUMENT_SIM), {"--hwid", "0xDC", "--speed", "40"});
            QVERIFY(simulator.waitForStarted(5000) && simulator.waitForReadyRead(5000));
            const QString device = QString::fromLocal8Bit(simulator.readLine()).trimmed();

            QProcess logger;
            logger.setProcessChannelMode(QProcess::SeparateChannels);
            logger.start(QStringLiteral(VEXO_HEADLESS_LOGGER), {"--database", file, "--device", device});
            QVERIFY(logger.waitForStarted(5000));
            QByteArray output;
            // Killed while samples are being stored: after a few, at a random moment.
            const int wanted = 3 + static_cast<int>(random.bounded(20));
            QTRY_VERIFY_WITH_TIMEOUT((output += logger.readAllStandardOutput(), parseStored(output).size() >= wanted),
                                     20000);
            QTest::qWait(static_cast<int>(random.bounded(300)));
            logger.kill(); // SIGKILL
            QVERIFY(logger.waitForFinished(5000));
            output += logger.readAllStandardOutput();
            const QString log = QString::fromUtf8(logger.readAllStandardError());
            simulator.kill();
            simulator.waitForFinished(5000);
            stored += parseStored(output);

            SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
            QCOMPARE(db.execAndGet("PRAGMA integrity_check").getString(), std::string("ok"));
            SQLite::Statement query(db, "SELECT COUNT(*) FROM kst_loudness_levels WHERE sReportId=? AND sTimeCode=?");
            for (const StoredSample &sample : std::as_const(stored)) {
                query.bind(1, sample.sReportId.toStdString());
                query.bind(2, sample.sTimeCode.toStdString());
                QVERIFY(query.executeStep());
                QVERIFY2(query.getColumn(0).getInt() == 1,
                         qPrintable(sample.sReportId + QLatin1Char(' ') + sample.sTimeCode));
                query.reset();
            }
            // Each run left its session row.
            QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM kst_sessions").getInt(), round + 1);
            // Each run finished the session the run before it was killed in, from its
            // stored samples, and said so; only the session just killed has no end.
            QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM kst_sessions s WHERE "
                                   "sTimeCodeStart IS NOT (SELECT sTimeCode FROM kst_loudness_levels l "
                                   "WHERE l.sReportId=s.sReportId ORDER BY nId LIMIT 1) OR "
                                   "sTimeCodeEnd IS NOT (SELECT sTimeCode FROM kst_loudness_levels l "
                                   "WHERE l.sReportId=s.sReportId ORDER BY nId DESC LIMIT 1)")
                         .getInt(),
                     1);
            if (!previousSession.isEmpty())
                QVERIFY2(log.contains(QStringLiteral("Session ") + previousSession), qPrintable(log));
            previousSession = stored.last().sReportId;
        }
        QVERIFY(stored.size() >= 3 * kRounds);
    }

    // clang-format off
    void terminatedLoggerEndsItsSession_data()
    {
        QTest::addColumn<bool>("interrupt");
        QTest::newRow("SIGTERM") << false;
        QTest::newRow("SIGINT") << true;
    }
    // clang-format on

    void terminatedLoggerEndsItsSession()
    {
        QFETCH(bool, interrupt);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("sessions.db"));
        QProcess simulator;
        simulator.start(QStringLiteral(VEXO_INSTRUMENT_SIM), {"--hwid", "0xDC", "--speed", "20", "--verbose"});
        QVERIFY(simulator.waitForStarted(5000) && simulator.waitForReadyRead(5000));
        const QString device = QString::fromLocal8Bit(simulator.readLine()).trimmed();

        QProcess logger;
        logger.start(QStringLiteral(VEXO_HEADLESS_LOGGER), {"--database", file, "--device", device});
        QVERIFY(logger.waitForStarted(5000));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += logger.readAllStandardOutput(), parseStored(output).size() >= 5), 20000);
        simulator.readAllStandardError(); // the traffic so far
        ::kill(static_cast<pid_t>(logger.processId()), interrupt ? SIGINT : SIGTERM);
        QVERIFY(logger.waitForFinished(20000));
        QCOMPARE(logger.exitStatus(), QProcess::NormalExit);
        QCOMPARE(logger.exitCode(), 0);
        output += logger.readAllStandardOutput();
        const QList<StoredSample> stored = parseStored(output);

        // The instrument was told to stop logging.
        QByteArray heard;
        QTRY_VERIFY((heard += simulator.readAllStandardError(), receivedBytes(heard).contains("@ATLogStop")));
        simulator.kill();
        simulator.waitForFinished(5000);

        SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement session(db, "SELECT sReportId,sTimeCodeStart,sTimeCodeEnd FROM kst_sessions");
        QVERIFY(session.executeStep());
        QCOMPARE(QString::fromStdString(session.getColumn(0).getString()), stored.first().sReportId);
        QCOMPARE(QString::fromStdString(session.getColumn(1).getString()), stored.first().sTimeCode);
        QCOMPARE(QString::fromStdString(session.getColumn(2).getString()), stored.last().sTimeCode);
        QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM kst_loudness_levels").getInt(), stored.size());
    }
};

QTEST_GUILESS_MAIN(TestDurability)
#include "tst_durability.moc"

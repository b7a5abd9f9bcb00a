// A session logged into a database server through the writer's local spool, against a
// real server that fails in the ways a station's network and server do: stopped and
// started again, the connection killed from the server's side, the samples table
// locked by another session, a login refused until the password is mended, its right
// to store samples revoked and given back, TLS required of a server that offers none,
// its processes hung. Every sample reaches the server exactly once
// and in order, the session's end after them, and handing a row over never holds the
// thread that does it. A row the server refuses for good goes to a session file beside
// the spool, and the rows behind it go on; so does a row sent again whose key the
// server holds under other values. The spool's own file keeps its writes in order
// across owners.

#include "HungServer.h"
#include "PostgresCluster.h"

#include "capture/SessionWriter.h"
#include "postgres/PostgresSessionStore.h"
#include "postgres/ServerRefusal.h"
#include "station/SessionSpool.h"
#include "station/SpoolRecovery.h"
#include "store/DatabaseServer.h"
#include "store/SessionSamples.h"
#include "store/dbSQLite.h"
#include "text/JulianDate.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cmath>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

enum class Fault { ServerStopped, ConnectionKilled, SamplesLocked, WrongPassword, TlsNotOffered, InsertRevoked };

const QString kLoggerRole = QStringLiteral("logger");
const QString kLoggerPassword = QStringLiteral("right horse battery");

QString timeCode(int iSample)
{
    return QTime(10, 0).addSecs(iSample).toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(":00");
}

// Hands one sample over every 40 ms (a meter at 25 times its speed) and keeps the
// longest time a hand-over took.
class Feeder : public QObject
{
public:
    Feeder(TSessionWriter *&writer, const StoreLocation *&location, const QString &sReportID)
        : m_writer(writer)
        , m_location(location)
        , m_sReportID(sReportID)
    {
        m_timer.setInterval(40);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_iSent >= m_iUntil)
                return;
            TSampleRow sample;
            sample.sReportID = m_sReportID;
            sample.sReportVersion = QStringLiteral("1");
            sample.sTimeCode = timeCode(m_iSent + 1);
            sample.fLoudnessHi = -20.0 - m_iSent % 7;
            sample.fLoudnessLo = -30.5;
            sample.fInstantaneousPeak = m_iSent % 5 == 0 ? std::nan("") : -3.25;
            sample.fIntegrating = -23.0;
            QElapsedTimer clock;
            clock.start();
            m_writer->insertSample(*m_location, sample);
            m_iLongestNs = qMax(m_iLongestNs, clock.nsecsElapsed());
            ++m_iSent;
        });
        m_timer.start();
    }
    // Goes on up to sample iUntil.
    void feedUntil(int iUntil) { m_iUntil = iUntil; }
    int sent() const { return m_iSent; }
    double longestMs() const { return double(m_iLongestNs) / 1e6; }

private:
    TSessionWriter *&m_writer;
    const StoreLocation *&m_location;
    QString m_sReportID;
    QTimer m_timer;
    int m_iSent = 0;
    int m_iUntil = 0;
    qint64 m_iLongestNs = 0;
};

struct ServerRows
{
    int sessions = 0;
    QString sTimeCodeStart;
    QString sTimeCodeEnd;
    QString sLoggerHost;
    QList<int> numbers;
    QStringList timeCodes;
    QList<double> times;
    int nullPeaks = 0;
};

ServerRows readServer(const QString &sConnInfo, const QString &sReportID)
{
    ServerRows rows;
    pqxx::connection connection(sConnInfo.toStdString());
    pqxx::read_transaction work(connection);
    for (const pqxx::row &session :
         work.exec_params("SELECT sTimeCodeStart,sTimeCodeEnd,sLoggerHost FROM kst_sessions WHERE sReportId=$1",
                          sReportID.toStdString())) {
        ++rows.sessions;
        rows.sTimeCodeStart = QString::fromStdString(session[0].as<std::string>(""));
        rows.sTimeCodeEnd = QString::fromStdString(session[1].as<std::string>(""));
        rows.sLoggerHost = QString::fromStdString(session[2].as<std::string>(""));
    }
    for (const pqxx::row &sample : work.exec_params(
             "SELECT iSampleNumber,sTimeCode,fInstantaneousPeak IS NULL,dtDateTime FROM kst_loudness_levels "
             "WHERE sReportId=$1 ORDER BY nId",
             sReportID.toStdString())) {
        rows.numbers << sample[0].as<int>();
        rows.timeCodes << QString::fromStdString(sample[1].as<std::string>());
        rows.nullPeaks += sample[2].as<bool>() ? 1 : 0;
        rows.times << sample[3].as<double>();
    }
    return rows;
}

int samplesOnServer(const QString &sConnInfo)
{
    try {
        pqxx::connection connection(sConnInfo.toStdString());
        pqxx::read_transaction work(connection);
        return work.exec1("SELECT COUNT(*) FROM kst_loudness_levels")[0].as<int>();
    } catch (const std::exception &) {
        return -1;
    }
}

qint64 spooledWrites(const QString &sFolder)
{
    qint64 iWrites = 0;
    for (const QFileInfo &file : QDir(sFolder).entryInfoList({QStringLiteral("*.spool")}, QDir::Files)) {
        SQLite::Database spool(file.filePath().toStdString(), SQLite::OPEN_READONLY);
        // Its logger may be writing it.
        spool.setBusyTimeout(5000);
        iWrites += spool.execAndGet("SELECT COUNT(*) FROM kst_spool").getInt64();
    }
    return iWrites;
}

void execute(const QString &sConnInfo, const std::string &sql)
{
    pqxx::connection connection(sConnInfo.toStdString());
    pqxx::nontransaction work(connection);
    work.exec(sql);
}

QStringList timeCodes(const QList<int> &samples)
{
    QStringList codes;
    for (const int iSample : samples)
        codes << timeCode(iSample);
    return codes;
}

SpooledWrite sampleWrite(const QString &sReportID, int iSample, double dtHandedOver)
{
    SpooledWrite write;
    write.sample.sReportID = sReportID;
    write.sample.sReportVersion = QStringLiteral("1");
    write.sample.sTimeCode = timeCode(iSample);
    write.sample.fLoudnessHi = -20.0 - iSample;
    write.iSampleNumber = iSample;
    write.dtHandedOver = dtHandedOver;
    return write;
}

// A session of a session file: its end's timecode and its samples' timecodes.
struct FileSession
{
    QString sTimeCodeEnd;
    QStringList timeCodes;
};

QMap<QString, FileSession> readFile(const QString &sFile)
{
    QMap<QString, FileSession> sessions;
    TdbSQLite file;
    if (!file.VerifySQLiteDB(sFile))
        return sessions;
    TdbResultSet headers;
    file.RetreiveSessionList(headers);
    for (headers.first(); !headers.atEnd(); headers.next()) {
        FileSession &session = sessions[headers.text(QStringLiteral("sReportId"))];
        session.sTimeCodeEnd = headers.text(QStringLiteral("sTimeCodeEnd"));
        TSessionSamples samples;
        file.RetreiveSessionSamples(headers.text(QStringLiteral("sReportId")), {}, samples);
        for (int i = 0; i < samples.size(); ++i)
            session.timeCodes << samples.timeCode(i).toString();
    }
    return sessions;
}

} // namespace

class TestSessionSpool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everySampleArrivesOnceInOrder_data();
    void everySampleArrivesOnceInOrder();
    void spoolLeftBehindIsForwardedOnce();
    void everySpoolLeftBehindIsForwardedOnce();
    void spoolLeftBehindThatCannotBeOpenedIsTold();
    void rowRefusedForGoodIsKeptAside_data();
    void rowRefusedForGoodIsKeptAside();
    void keptRowIsStoredOnceAfterACrash();
    void resentRowCountsOnlyWhenTheSame_data();
    void resentRowCountsOnlyWhenTheSame();
    void refusalsPassOrHoldForGood_data();
    void refusalsPassOrHoldForGood();
    void spoolKeepsItsWritesAcrossOwners();
    void serverThatHangsIsAwayAndDoesNotHoldTheEnd();

private:
    // The cluster's database sDatabase, reached as its owner without TLS.
    TDatabaseServer ownerServer(const QString &sDatabase) const;

    PostgresCluster m_cluster;
};

TDatabaseServer TestSessionSpool::ownerServer(const QString &sDatabase) const
{
    TDatabaseServer server;
    server.sHost = QStringLiteral("127.0.0.1");
    server.iPort = m_cluster.port();
    server.sDatabase = sDatabase;
    server.sUser = QStringLiteral("vexo");
    server.sPassword = m_cluster.connInfo().section(QStringLiteral("password="), 1).section(u' ', 0, 0);
    server.sSslMode = QStringLiteral("disable");
    return server;
}

void TestSessionSpool::initTestCase()
{
    QVERIFY2(m_cluster.failure().isEmpty(), qPrintable(m_cluster.failure()));
    execute(m_cluster.connInfo(), "CREATE ROLE " + kLoggerRole.toStdString() + " LOGIN");
}

void TestSessionSpool::everySampleArrivesOnceInOrder_data()
{
    QTest::addColumn<Fault>("fault");
    // clang-format off
    QTest::newRow("server stopped and started")  << Fault::ServerStopped;
    QTest::newRow("connection killed")           << Fault::ConnectionKilled;
    QTest::newRow("samples table locked")        << Fault::SamplesLocked;
    QTest::newRow("wrong password, then mended") << Fault::WrongPassword;
    QTest::newRow("TLS required, not offered")   << Fault::TlsNotOffered;
    QTest::newRow("storing samples revoked")     << Fault::InsertRevoked;
    // clang-format on
}

void TestSessionSpool::everySampleArrivesOnceInOrder()
{
    QFETCH(Fault, fault);
    const QString sDatabase = QStringLiteral("spool_%1").arg(int(fault));
    const QString sOwnerConnInfo = m_cluster.createDatabase(sDatabase);
    const std::string role = pqxx::connection(m_cluster.connInfo().toStdString()).quote_name(kLoggerRole.toStdString());
    execute(m_cluster.connInfo(), "ALTER DATABASE " + sDatabase.toStdString() + " OWNER TO " + role);
    const auto setPassword = [&](const QString &sPassword) {
        pqxx::connection connection(m_cluster.connInfo().toStdString());
        pqxx::nontransaction work(connection);
        work.exec0("ALTER ROLE " + role + " PASSWORD " + work.quote(sPassword.toStdString()));
    };
    setPassword(fault == Fault::WrongPassword ? QStringLiteral("another") : kLoggerPassword);

    TDatabaseServer server;
    server.sHost = QStringLiteral("127.0.0.1");
    server.iPort = m_cluster.port();
    server.sDatabase = sDatabase;
    server.sUser = kLoggerRole;
    server.sPassword = kLoggerPassword;
    server.sSslMode = fault == Fault::TlsNotOffered ? QStringLiteral("require") : QStringLiteral("disable");
    StoreLocation first = StoreLocation::onServer(server);
    server.sSslMode = QStringLiteral("disable");
    const StoreLocation mended = StoreLocation::onServer(server);

    QTemporaryDir spoolFolder;
    QVERIFY(spoolFolder.isValid());
    auto writer = std::make_unique<TSessionWriter>();
    writer->setSpoolFolder(spoolFolder.path());
    QSignalSpy locally(writer.get(), &TSessionWriter::loggingLocally);
    QSignalSpy failed(writer.get(), &TSessionWriter::writeFailed);
    QSignalSpy refused(writer.get(), &TSessionWriter::writeRefused);

    TSessionInfo session;
    session.sReportID = QStringLiteral("7A1C0C4E-2B44-4E37-9D4B-0D35B0A3C0%1").arg(int(fault), 2, 10, QLatin1Char('0'));
    session.sReportVersion = QStringLiteral("1");
    session.sShowTitle = QStringLiteral("Evening News");
    TSessionWriter *current = writer.get();
    const StoreLocation *location = &first;
    current->insertSession(*location, session);
    Feeder feeder(current, location, session.sReportID);

    // Logging runs before the fault; a server that refuses from the start takes nothing.
    feeder.feedUntil(10);
    const bool bReachableAtStart = fault != Fault::WrongPassword && fault != Fault::TlsNotOffered;
    if (bReachableAtStart)
        QTRY_COMPARE_WITH_TIMEOUT(samplesOnServer(sOwnerConnInfo), 10, 20000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(!locally.isEmpty(), 20000);

    std::unique_ptr<pqxx::connection> locker;
    std::unique_ptr<pqxx::work> lock;
    switch (fault) {
    case Fault::ServerStopped:
        QVERIFY(m_cluster.pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")}));
        break;
    case Fault::ConnectionKilled:
        break;
    case Fault::SamplesLocked:
        locker = std::make_unique<pqxx::connection>(sOwnerConnInfo.toStdString());
        lock = std::make_unique<pqxx::work>(*locker);
        lock->exec0("LOCK TABLE kst_loudness_levels IN ACCESS EXCLUSIVE MODE");
        break;
    case Fault::WrongPassword:
    case Fault::TlsNotOffered:
        break;
    case Fault::InsertRevoked:
        // The station's administrator takes a right away, by mistake or to move tables.
        execute(sOwnerConnInfo, "REVOKE INSERT ON kst_loudness_levels FROM " + role);
        break;
    }
    feeder.feedUntil(60);
    if (fault == Fault::ConnectionKilled) {
        // Killed again and again while samples go on.
        for (int round = 0; round < 3; ++round) {
            QTRY_VERIFY_WITH_TIMEOUT(feeder.sent() >= 20 + 10 * round, 10000);
            execute(m_cluster.connInfo(), "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename='"
                                              + kLoggerRole.toStdString() + "'");
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(feeder.sent() == 60, 20000);
    if (fault != Fault::ConnectionKilled)
        QTRY_VERIFY_WITH_TIMEOUT(!locally.isEmpty() && locally.last().at(1).toBool(), 20000);

    // Mended while logging goes on.
    const double dtMended = JulianDate::now();
    std::unique_ptr<TSessionWriter> restarted;
    switch (fault) {
    case Fault::ServerStopped:
        QVERIFY(m_cluster.pgCtl({QStringLiteral("start")}));
        break;
    case Fault::ConnectionKilled:
        break;
    case Fault::SamplesLocked:
        lock->commit();
        break;
    case Fault::WrongPassword:
        setPassword(kLoggerPassword);
        break;
    case Fault::TlsNotOffered:
        // The operator mends the setting; the next run forwards what the first spooled.
        writer->finish(1s);
        writer.reset();
        restarted = std::make_unique<TSessionWriter>();
        restarted->setSpoolFolder(spoolFolder.path());
        current = restarted.get();
        location = &mended;
        break;
    case Fault::InsertRevoked:
        execute(sOwnerConnInfo, "GRANT INSERT ON kst_loudness_levels TO " + role);
        break;
    }
    feeder.feedUntil(90);
    QTRY_VERIFY_WITH_TIMEOUT(feeder.sent() == 90, 20000);
    session.sTimeCodeStart = timeCode(1);
    session.sTimeCodeEnd = timeCode(90);
    current->updateSession(*location, session);
    // The forwarder may still pause after the last failure.
    QTRY_VERIFY_WITH_TIMEOUT(current->waitUntilWritten(100ms), 30000);

    QStringList expected;
    QList<int> numbers;
    for (int iSample = 1; iSample <= 90; ++iSample) {
        expected << timeCode(iSample);
        numbers << iSample;
    }
    const ServerRows rows = readServer(sOwnerConnInfo, session.sReportID);
    QCOMPARE(rows.sessions, 1);
    QCOMPARE(rows.timeCodes, expected);
    QCOMPARE(rows.numbers, numbers);
    QCOMPARE(rows.nullPeaks, 18);
    // A row is stamped when it was handed over, not when it reached the server.
    QVERIFY(rows.times[59] < dtMended);
    QCOMPARE(rows.sTimeCodeStart, timeCode(1));
    QCOMPARE(rows.sTimeCodeEnd, timeCode(90));
    QCOMPARE(rows.sLoggerHost, QSysInfo::machineHostName());
    QCOMPARE(spooledWrites(spoolFolder.path()), 0);
    QVERIFY(failed.isEmpty());
    // A refusal that time or an administrator mends is no refusal of the rows: none is
    // set aside.
    QCOMPARE(refused.count(), 0);
    QCOMPARE(QDir(spoolFolder.path()).entryList({QStringLiteral("*.DB3")}), QStringList());
    // The writer that met the failure says when the server takes rows again.
    if (!restarted && !locally.isEmpty())
        QTRY_VERIFY(!locally.last().at(1).toBool());
    QVERIFY2(feeder.longestMs() <= 100, qPrintable(QString::number(feeder.longestMs())));
}

// A program that died after the server committed a batch and before the spool forgot it
// leaves those writes behind: the next writer of that server forwards them at its start,
// and the server keeps each once.
void TestSessionSpool::spoolLeftBehindIsForwardedOnce()
{
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("spool_twice"));
    const TDatabaseServer server = ownerServer(QStringLiteral("spool_twice"));
    const StoreLocation location = StoreLocation::onServer(server);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    QList<SpooledWrite> writes;
    SpooledWrite start;
    start.kind = SpooledWrite::Kind::InsertSession;
    start.session.sReportID = QStringLiteral("LEFT-BEHIND");
    start.session.sReportVersion = QStringLiteral("1");
    start.session.sShowTitle = QStringLiteral("Night Shift");
    start.dtHandedOver = JulianDate::now();
    writes << start;
    for (int iSample = 1; iSample <= 5; ++iSample) {
        SpooledWrite sample;
        sample.sample.sReportID = start.session.sReportID;
        sample.sample.sReportVersion = QStringLiteral("1");
        sample.sample.sTimeCode = timeCode(iSample);
        sample.iSampleNumber = iSample;
        sample.dtHandedOver = start.dtHandedOver;
        writes << sample;
    }
    for (int round = 0; round < 2; ++round) {
        {
            SessionSpool left;
            QString sError;
            QVERIFY2(left.open(folder.path(), server.displayName(), sError), qPrintable(sError));
            for (SpooledWrite write : std::as_const(writes))
                QVERIFY2(left.append(write, sError), qPrintable(sError));
        }
        TSessionWriter writer;
        writer.setSpoolFolder(folder.path());
        QSignalSpy stored(&writer, &TSessionWriter::sampleStored);
        writer.forwardSpoolOf(location);
        QTRY_COMPARE_WITH_TIMEOUT(stored.count(), 5, 20000);
        QVERIFY(writer.waitUntilWritten(10s));
        QCOMPARE(spooledWrites(folder.path()), 0);
    }
    const ServerRows rows = readServer(sConnInfo, start.session.sReportID);
    QCOMPARE(rows.sessions, 1);
    QCOMPARE(rows.numbers, (QList<int>{1, 2, 3, 4, 5}));
}

// Several loggers of one server died while it was away, each leaving a spool of its own
// ("(4)" behind a gap the live one holds); another logger still runs and holds its spool.
// The next writer forwards every spool left, each session once and whole, and leaves the
// held one alone, twice over (a second writer finds nothing left to forward).
void TestSessionSpool::everySpoolLeftBehindIsForwardedOnce()
{
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("spools_left"));
    const TDatabaseServer server = ownerServer(QStringLiteral("spools_left"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    const QStringList sessions{QStringLiteral("FIRST"), QStringLiteral("SECOND"), QStringLiteral("HELD"),
                               QStringLiteral("FOURTH")};
    const QList<int> sampleCounts{3, 47, 2, 4};
    std::vector<std::unique_ptr<SessionSpool>> spools;
    for (int i = 0; i < sessions.size(); ++i) {
        auto spool = std::make_unique<SessionSpool>();
        QString sError;
        QVERIFY2(spool->open(folder.path(), server.displayName(), sError), qPrintable(sError));
        SpooledWrite start;
        start.kind = SpooledWrite::Kind::InsertSession;
        start.session.sReportID = sessions[i];
        start.session.sReportVersion = QStringLiteral("1");
        start.dtHandedOver = JulianDate::now();
        QVERIFY2(spool->append(start, sError), qPrintable(sError));
        for (int iSample = 1; iSample <= sampleCounts[i]; ++iSample) {
            SpooledWrite sample = sampleWrite(sessions[i], iSample, start.dtHandedOver);
            QVERIFY2(spool->append(sample, sError), qPrintable(sError));
        }
        SpooledWrite end = start;
        end.kind = SpooledWrite::Kind::EndSession;
        end.session.sTimeCodeStart = timeCode(1);
        end.session.sTimeCodeEnd = timeCode(sampleCounts[i]);
        QVERIFY2(spool->append(end, sError), qPrintable(sError));
        spools.push_back(std::move(spool));
    }
    QVERIFY(spools[1]->fileName().endsWith(QLatin1String(" (2).spool")));
    const QString sHeldFile = spools[2]->fileName();
    // Their loggers died: only the third one still runs.
    spools[0].reset();
    spools[1].reset();
    spools[3].reset();

    for (int round = 0; round < 2; ++round) {
        TSessionWriter writer;
        writer.setSpoolFolder(folder.path());
        QSignalSpy stored(&writer, &TSessionWriter::sampleStored);
        QSignalSpy forwarding(&writer, &TSessionWriter::leftSpoolForwarding);
        QSignalSpy forwarded(&writer, &TSessionWriter::leftSpoolForwarded);
        writer.forwardSpoolOf(StoreLocation::onServer(server));
        QTRY_VERIFY_WITH_TIMEOUT(writer.waitUntilWritten(100ms), 20000);
        QTRY_COMPARE(forwarded.count(), round == 0 ? 2 : 0);
        QCOMPARE(stored.count(), round == 0 ? 47 + 4 + 3 : 0);
        QCOMPARE(forwarding.count(), round == 0 ? 2 : 0);
        if (round == 0) {
            QStringList told;
            for (const QList<QVariant> &signal : std::as_const(forwarding)) {
                QCOMPARE(signal.at(2).toLongLong(),
                         signal.at(1).toString().endsWith(QLatin1String(" (2).spool")) ? 47 + 2 : 4 + 2);
                told << QFileInfo(signal.at(1).toString()).fileName();
            }
            QCOMPARE(told.size(), 2);
            QVERIFY2(told[0].endsWith(QLatin1String(" (2).spool")) && told[1].endsWith(QLatin1String(" (4).spool")),
                     qPrintable(told.join(u',')));
        }
    }
    for (int i = 0; i < sessions.size(); ++i) {
        const ServerRows rows = readServer(sConnInfo, sessions[i]);
        if (sessions[i] == QLatin1String("HELD")) {
            QCOMPARE(rows.sessions, 0);
            QVERIFY(rows.numbers.isEmpty());
            continue;
        }
        QCOMPARE(rows.sessions, 1);
        QList<int> numbers;
        for (int iSample = 1; iSample <= sampleCounts[i]; ++iSample)
            numbers << iSample;
        QCOMPARE(rows.numbers, numbers);
        QCOMPARE(rows.sTimeCodeEnd, timeCode(sampleCounts[i]));
    }
    // The live logger's spool keeps every write it holds, and the spool it is.
    QCOMPARE(spools[2]->fileName(), sHeldFile);
    QList<SpooledWrite> held;
    QString sError;
    QVERIFY2(spools[2]->oldest(100, held, sError), qPrintable(sError));
    QCOMPARE(held.size(), 1 + 2 + 1);
}

// A spool left by a logger of a newer version is not this program's to forward: it is
// named with the reason and kept as it is, and the writer's own spool goes on.
void TestSessionSpool::spoolLeftBehindThatCannotBeOpenedIsTold()
{
    TDatabaseServer server;
    server.sHost = QStringLiteral("127.0.0.1");
    server.iPort = m_cluster.port();
    server.sDatabase = QStringLiteral("spools_newer");
    server.sUser = QStringLiteral("vexo");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString sNewer;
    {
        SessionSpool first;
        SessionSpool second;
        QString sError;
        QVERIFY2(first.open(folder.path(), server.displayName(), sError), qPrintable(sError));
        QVERIFY2(second.open(folder.path(), server.displayName(), sError), qPrintable(sError));
        sNewer = second.fileName();
    }
    SQLite::Database(sNewer.toStdString(), SQLite::OPEN_READWRITE).exec("PRAGMA user_version=99");

    TSessionWriter writer;
    writer.setSpoolFolder(folder.path());
    QSignalSpy forwarding(&writer, &TSessionWriter::leftSpoolForwarding);
    writer.forwardSpoolOf(StoreLocation::onServer(server));
    QTRY_COMPARE(forwarding.count(), 1);
    QCOMPARE(forwarding.first().at(1).toString(), QDir::toNativeSeparators(sNewer));
    QCOMPARE(forwarding.first().at(2).toLongLong(), -1);
    QVERIFY2(forwarding.first().at(3).toString().contains(QLatin1String("newer version")),
             qPrintable(forwarding.first().at(3).toString()));
    writer.finish(0ms);
    QCOMPARE(SQLite::Database(sNewer.toStdString()).execAndGet("PRAGMA user_version").getInt(), 99);
}

// Two sessions logged at once; the server refuses one of their rows for good. That row
// (with the rest of its session when it is the start) goes to a session file beside the
// spool, and everything else reaches the server once and in order, though the whole
// spool went in one batch that the refusal turned back.
void TestSessionSpool::rowRefusedForGoodIsKeptAside_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("titleB");
    QTest::addColumn<QList<int>>("serverA");
    QTest::addColumn<QList<int>>("serverB");
    QTest::addColumn<bool>("serverEndsB");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QList<int>>("keptSamples");
    QTest::addColumn<bool>("keptEnded");
    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const QList<int> allBut5{1, 2, 3, 4, 6, 7, 8, 9, 10};
    const QString sNul = QStringLiteral("Late ") + QChar(0) + QStringLiteral("Show");
    // clang-format off
    QTest::newRow("a sample, by a check constraint")
        << QStringLiteral("ALTER TABLE kst_loudness_levels ADD CONSTRAINT refused CHECK "
                          "(sReportId<>'SESSION-A' OR sTimeCode<>'10:00:05:00')")
        << QStringLiteral("News") << allBut5 << all << true << QStringLiteral("SESSION-A") << QList<int>{5} << false;
    QTest::newRow("a session's start, by a trigger")
        << QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF "
                          "NEW.sTitle='Refused' THEN RAISE EXCEPTION 'no such show'; END IF; RETURN NEW; END$$;"
                          "CREATE TRIGGER refuse BEFORE INSERT ON kst_sessions FOR EACH ROW EXECUTE FUNCTION refuse()")
        << QStringLiteral("Refused") << all << QList<int>{} << false << QStringLiteral("SESSION-B") << all << true;
    QTest::newRow("a session's start, a text the server cannot hold")
        << QString() << sNul << all << QList<int>{} << false << QStringLiteral("SESSION-B") << all << true;
    QTest::newRow("a session's end, by a check constraint")
        << QStringLiteral("ALTER TABLE kst_sessions ADD CONSTRAINT refused CHECK "
                          "(sReportId<>'SESSION-B' OR COALESCE(sTimeCodeEnd,'')='')")
        << QStringLiteral("News") << all << all << false << QStringLiteral("SESSION-B") << QList<int>{} << true;
    // clang-format on
}

void TestSessionSpool::rowRefusedForGoodIsKeptAside()
{
    QFETCH(QString, refusal);
    QFETCH(QString, titleB);
    QFETCH(QList<int>, serverA);
    QFETCH(QList<int>, serverB);
    QFETCH(bool, serverEndsB);
    QFETCH(QString, kept);
    QFETCH(QList<int>, keptSamples);
    QFETCH(bool, keptEnded);

    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("spool_refused"));
    {
        PostgresSessionStore layout;
        QVERIFY2(layout.Open(sConnInfo), qPrintable(layout.lastError()));
    }
    if (!refusal.isEmpty())
        execute(sConnInfo, refusal.toStdString());
    const TDatabaseServer server = ownerServer(QStringLiteral("spool_refused"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    const double dtHandedOver = JulianDate::now();
    QList<SpooledWrite> writes;
    for (const QString &sTitle : {QStringLiteral("News"), titleB}) {
        SpooledWrite start;
        start.kind = SpooledWrite::Kind::InsertSession;
        start.session.sReportID = writes.isEmpty() ? QStringLiteral("SESSION-A") : QStringLiteral("SESSION-B");
        start.session.sReportVersion = QStringLiteral("1");
        start.session.sShowTitle = sTitle;
        start.dtHandedOver = dtHandedOver;
        writes << start;
    }
    for (int iSample = 1; iSample <= 10; ++iSample) {
        writes << sampleWrite(QStringLiteral("SESSION-A"), iSample, dtHandedOver);
        writes << sampleWrite(QStringLiteral("SESSION-B"), iSample, dtHandedOver);
    }
    for (int iSession = 0; iSession < 2; ++iSession) {
        SpooledWrite end = writes[iSession];
        end.kind = SpooledWrite::Kind::EndSession;
        end.session.sTimeCodeStart = timeCode(1);
        end.session.sTimeCodeEnd = timeCode(10);
        writes << end;
    }
    {
        SessionSpool spool;
        QString sError;
        QVERIFY2(spool.open(folder.path(), server.displayName(), sError), qPrintable(sError));
        for (SpooledWrite write : std::as_const(writes))
            QVERIFY2(spool.append(write, sError), qPrintable(sError));
    }

    TSessionWriter writer;
    writer.setSpoolFolder(folder.path());
    QSignalSpy refused(&writer, &TSessionWriter::writeRefused);
    QSignalSpy locally(&writer, &TSessionWriter::loggingLocally);
    QSignalSpy failed(&writer, &TSessionWriter::writeFailed);
    writer.forwardSpoolOf(StoreLocation::onServer(server));
    QTRY_VERIFY_WITH_TIMEOUT(writer.waitUntilWritten(100ms), 20000);
    QCOMPARE(spooledWrites(folder.path()), 0);

    const ServerRows a = readServer(sConnInfo, QStringLiteral("SESSION-A"));
    QCOMPARE(a.sessions, 1);
    QCOMPARE(a.numbers, serverA);
    QCOMPARE(a.timeCodes, timeCodes(serverA));
    QCOMPARE(a.sTimeCodeEnd, timeCode(10));
    const ServerRows b = readServer(sConnInfo, QStringLiteral("SESSION-B"));
    QCOMPARE(b.sessions, serverB.isEmpty() ? 0 : 1);
    QCOMPARE(b.numbers, serverB);
    QCOMPARE(b.timeCodes, timeCodes(serverB));
    QCOMPARE(b.sTimeCodeEnd, serverEndsB ? timeCode(10) : QString());

    // One session file beside the spool, named after the server and the day, holds
    // what the server refused; the operator is told where it is and why.
    const QString sKept = QDir(folder.path())
                              .filePath(SessionSpool::safeFileName(server.displayName()) + QStringLiteral(" - refused ")
                                        + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".DB3"));
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.DB3")}), QStringList{QFileInfo(sKept).fileName()});
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.first().at(2).toString(), sKept);
    QVERIFY(!refused.first().at(1).toString().isEmpty());
    const QMap<QString, FileSession> file = readFile(sKept);
    QCOMPARE(file.keys(), QStringList{kept});
    QCOMPARE(file[kept].timeCodes, timeCodes(keptSamples));
    QCOMPARE(file[kept].sTimeCodeEnd, keptEnded ? timeCode(10) : QString());
    QVERIFY(failed.isEmpty());
    for (const QList<QVariant> &change : std::as_const(locally))
        QVERIFY2(!change.at(1).toBool(), qPrintable(change.at(2).toString()));
}

// The recovery file took a sample and the program died before the spool forgot it: the
// next forwarder keeps it again, and the file still holds it once.
void TestSessionSpool::keptRowIsStoredOnceAfterACrash()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SessionSpool::Refusal refusal;
    refusal.sRecoveryFile = folder.filePath(QStringLiteral("refused.DB3"));
    refusal.bStartRefused = true;
    const SessionSpool::Refusal before = refusal;
    SpooledWrite start;
    start.kind = SpooledWrite::Kind::InsertSession;
    start.session.sReportID = QStringLiteral("R1");
    const SpooledWrite sample = sampleWrite(QStringLiteral("R1"), 1, JulianDate::now());
    const auto noHeader = [](const QString &, TSessionInfo &, QString &) { return false; };
    QString sError;
    {
        SpoolRecovery first;
        QVERIFY2(first.keep(start, refusal, noHeader, sError), qPrintable(sError));
        QVERIFY2(first.keep(sample, refusal, noHeader, sError), qPrintable(sError));
        QCOMPARE(refusal.iSamples, 1);
    }
    for (int round = 0; round < 2; ++round) {
        SpoolRecovery next;
        refusal = before;
        QVERIFY2(next.keep(sample, refusal, noHeader, sError), qPrintable(sError));
        QCOMPARE(refusal.iSamples, 1);
    }
    QCOMPARE(readFile(refusal.sRecoveryFile).value(QStringLiteral("R1")).timeCodes, timeCodes({1}));
}

// A batch the server committed but whose acknowledgement was lost is sent again; each
// of its rows the server holds counts as stored only when it is the same row. Here the
// stored sample 3 was changed meanwhile (as by another login writing under that key):
// the logger's own sample 3 is refused, set aside and told, never counted as stored.
void TestSessionSpool::resentRowCountsOnlyWhenTheSame_data()
{
    QTest::addColumn<QString>("change");
    // clang-format off
    QTest::newRow("the same row")               << QString();
    QTest::newRow("another timecode")           << "sTimeCode='10:00:09:00'";
    QTest::newRow("a level, in its last bit")   << "fLoudnessHi=fLoudnessHi*(1+2.220446049250313e-16)";
    QTest::newRow("a level the logger had not") << "fInstantaneousPeak=-1";
    QTest::newRow("no level where one was")     << "fLoudnessLo=NULL";
    QTest::newRow("a zero's sign")              << "fLoudnessInt='-0'::double precision";
    QTest::newRow("another peak channel")       << "iPeakChannel=2";
    QTest::newRow("another time stamp")         << "dtDateTime=dtDateTime+1";
    QTest::newRow("another version")            << "iVersion=2";
    // clang-format on
}

void TestSessionSpool::resentRowCountsOnlyWhenTheSame()
{
    QFETCH(QString, change);
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("spool_resent"));
    const TDatabaseServer server = ownerServer(QStringLiteral("spool_resent"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    const double dtHandedOver = JulianDate::now();
    QList<SpooledWrite> writes;
    SpooledWrite start;
    start.kind = SpooledWrite::Kind::InsertSession;
    start.session.sReportID = QStringLiteral("RESENT");
    start.session.sReportVersion = QStringLiteral("1");
    start.session.sShowTitle = QStringLiteral("News");
    start.dtHandedOver = dtHandedOver;
    writes << start;
    for (int iSample = 1; iSample <= 5; ++iSample) {
        SpooledWrite sample = sampleWrite(start.session.sReportID, iSample, dtHandedOver);
        sample.sample.fLoudnessHi = -23.0 + iSample / 10.0;
        sample.sample.fInstantaneousPeak = std::nan("");
        sample.sample.fIntegrating = 0.0;
        writes << sample;
    }
    {
        PostgresSessionStore store;
        QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));
        QVERIFY2(store.ForwardWrites(writes), qPrintable(store.lastError()));
    }
    if (!change.isEmpty())
        execute(sConnInfo, "UPDATE kst_loudness_levels SET " + change.toStdString() + " WHERE iSampleNumber=3");
    SpooledWrite end = start;
    end.kind = SpooledWrite::Kind::EndSession;
    end.session.sTimeCodeStart = timeCode(1);
    end.session.sTimeCodeEnd = timeCode(5);
    writes << end;
    {
        SessionSpool spool;
        QString sError;
        QVERIFY2(spool.open(folder.path(), server.displayName(), sError), qPrintable(sError));
        for (SpooledWrite write : std::as_const(writes))
            QVERIFY2(spool.append(write, sError), qPrintable(sError));
    }

    TSessionWriter writer;
    writer.setSpoolFolder(folder.path());
    QSignalSpy refused(&writer, &TSessionWriter::writeRefused);
    QSignalSpy stored(&writer, &TSessionWriter::sampleStored);
    writer.forwardSpoolOf(StoreLocation::onServer(server));
    QTRY_VERIFY_WITH_TIMEOUT(writer.waitUntilWritten(100ms), 20000);
    QCOMPARE(spooledWrites(folder.path()), 0);

    const ServerRows rows = readServer(sConnInfo, start.session.sReportID);
    QCOMPARE(rows.sessions, 1);
    QCOMPARE(rows.numbers, (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(rows.sTimeCodeEnd, timeCode(5));
    QStringList storedCodes;
    for (const QList<QVariant> &signal : std::as_const(stored))
        storedCodes << signal.at(1).toString();
    const QList<QString> files = QDir(folder.path()).entryList({QStringLiteral("*.DB3")});
    if (change.isEmpty()) {
        QCOMPARE(storedCodes, timeCodes({1, 2, 3, 4, 5}));
        QCOMPARE(refused.count(), 0);
        QCOMPARE(files, QStringList());
        return;
    }
    QCOMPARE(storedCodes, timeCodes({1, 2, 4, 5}));
    QCOMPARE(refused.count(), 1);
    QVERIFY2(refused.first().at(1).toString().contains(QLatin1String("sample 3")),
             qPrintable(refused.first().at(1).toString()));
    QCOMPARE(files.size(), 1);
    QCOMPARE(refused.first().at(2).toString(), QDir(folder.path()).filePath(files.first()));
    QCOMPARE(readFile(refused.first().at(2).toString()).value(start.session.sReportID).timeCodes, timeCodes({3}));
}

// Which of the server's refusals pass (the write is sent again) and which refuse the
// write's values for good (it is set aside).
void TestSessionSpool::refusalsPassOrHoldForGood_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("forGood");
    // clang-format off
    QTest::newRow("connection lost")          << "08006" << false;
    QTest::newRow("server shutting down")     << "57P01" << false;
    QTest::newRow("lock time-out")            << "55P03" << false;
    QTest::newRow("serialization failure")    << "40001" << false;
    QTest::newRow("deadlock")                 << "40P01" << false;
    QTest::newRow("too many connections")     << "53300" << false;
    QTest::newRow("disk full")                << "53100" << false;
    QTest::newRow("password refused")         << "28P01" << false;
    QTest::newRow("permission refused")       << "42501" << false;
    QTest::newRow("table missing")            << "42P01" << false;
    QTest::newRow("no state")                 << ""      << false;
    QTest::newRow("text too long")            << "22001" << true;
    QTest::newRow("character not held")       << "22021" << true;
    QTest::newRow("key taken")                << "23505" << true;
    QTest::newRow("no such session")          << "23503" << true;
    QTest::newRow("check constraint")         << "23514" << true;
    QTest::newRow("constraint at commit")     << "40002" << true;
    QTest::newRow("trigger raises")           << "P0001" << true;
    // clang-format on
}

void TestSessionSpool::refusalsPassOrHoldForGood()
{
    QFETCH(QString, state);
    QFETCH(bool, forGood);
    QCOMPARE(ServerRefusal::isForGood(state), forGood);
}

void TestSessionSpool::spoolKeepsItsWritesAcrossOwners()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString sServer = QStringLiteral("logger@db.example:5432/station");
    QString sError;
    auto first = std::make_unique<SessionSpool>();
    QVERIFY2(first->open(folder.path(), sServer, sError), qPrintable(sError));
    QCOMPARE(QFileInfo(first->fileName()).fileName(), QStringLiteral("logger@db.example_5432_station.spool"));
    // A second logger of the same server on this computer gets a spool of its own.
    SessionSpool second;
    QVERIFY2(second.open(folder.path(), sServer, sError), qPrintable(sError));
    QCOMPARE(QFileInfo(second.fileName()).fileName(), QStringLiteral("logger@db.example_5432_station (2).spool"));

    SpooledWrite start;
    start.kind = SpooledWrite::Kind::InsertSession;
    start.session.sReportID = QStringLiteral("R1");
    start.session.sShowTitle = QStringLiteral("Før \"nyhederne\"");
    start.session.rLoudnessSetup.fGateLevel = -10.5;
    start.dtHandedOver = JulianDate::now();
    SpooledWrite sample;
    sample.sample.sReportID = QStringLiteral("R1");
    sample.sample.sTimeCode = timeCode(1);
    sample.sample.fLoudnessHi = std::nan("");
    sample.sample.fIntegrating = -23.25;
    sample.iSampleNumber = 1;
    SpooledWrite unnumbered = sample;
    unnumbered.iSampleNumber = 0;
    unnumbered.sample.sTimeCode = timeCode(2);
    for (SpooledWrite *write : {&start, &sample, &unnumbered})
        QVERIFY2(first->append(*write, sError), qPrintable(sError));
    QVERIFY(start.nSeq < sample.nSeq && sample.nSeq < unnumbered.nSeq);

    // Its owner gone, the next logger of that server takes the spool over, writes and all.
    first.reset();
    SessionSpool taken;
    QVERIFY2(taken.open(folder.path(), sServer, sError), qPrintable(sError));
    QCOMPARE(QFileInfo(taken.fileName()).fileName(), QStringLiteral("logger@db.example_5432_station.spool"));
    QVERIFY2(taken.numberSamples(QStringLiteral("R1"), 7, sError), qPrintable(sError));
    QList<SpooledWrite> writes;
    QVERIFY2(taken.oldest(10, writes, sError), qPrintable(sError));
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes[0].kind, SpooledWrite::Kind::InsertSession);
    QCOMPARE(writes[0].session, start.session);
    QCOMPARE(writes[0].dtHandedOver, start.dtHandedOver);
    QCOMPARE(writes[1].iSampleNumber, 1);
    QVERIFY(std::isnan(writes[1].sample.fLoudnessHi));
    QCOMPARE(writes[1].sample.fIntegrating, -23.25);
    QCOMPARE(writes[2].sample.sTimeCode, timeCode(2));
    QCOMPARE(writes[2].iSampleNumber, 7);

    QVERIFY2(taken.removeThrough(writes[1].nSeq, sError), qPrintable(sError));
    QVERIFY2(taken.oldest(10, writes, sError), qPrintable(sError));
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].iSampleNumber, 7);
}

QTEST_GUILESS_MAIN(TestSessionSpool)
#include "tst_sessionspool.moc"

// The server's processes hang while the session goes on: its statements pass their
// limit, so the server is told as away and the rows wait in the spool; the end does
// not wait for the server, and tells what it left in the spool; once the server goes
// on, the next writer forwards everything exactly once, the session's end after its
// samples.
void TestSessionSpool::serverThatHangsIsAwayAndDoesNotHoldTheEnd()
{
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("hung"));
    const TDatabaseServer server = ownerServer(QStringLiteral("hung"));
    const StoreLocation location = StoreLocation::onServer(server);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TSessionInfo session;
    session.sReportID = QStringLiteral("HUNG-1");
    session.sReportVersion = QStringLiteral("1");
    const auto sample = [&session](int iSample) {
        TSampleRow row;
        row.sReportID = session.sReportID;
        row.sReportVersion = QStringLiteral("1");
        row.sTimeCode = timeCode(iSample);
        row.fLoudnessHi = -20.0 - iSample;
        return row;
    };

    auto writer = std::make_unique<TSessionWriter>();
    writer->setSpoolFolder(folder.path());
    writer->setStatementLimit(300ms);
    QSignalSpy locally(writer.get(), &TSessionWriter::loggingLocally);
    QSignalSpy left(writer.get(), &TSessionWriter::leftInSpool);
    writer->insertSession(location, session);
    for (int iSample = 1; iSample <= 5; ++iSample)
        writer->insertSample(location, sample(iSample));
    QTRY_VERIFY_WITH_TIMEOUT(writer->waitUntilWritten(100ms), 20000);
    {
        HungServer hung(m_cluster.connInfo());
        QVERIFY(hung.hangs());
        for (int iSample = 6; iSample <= 20; ++iSample)
            writer->insertSample(location, sample(iSample));
        session.sTimeCodeStart = timeCode(1);
        session.sTimeCodeEnd = timeCode(20);
        writer->updateSession(location, session);
        QTRY_VERIFY_WITH_TIMEOUT(!locally.isEmpty(), 10000);
        QCOMPARE(locally.first().at(1).toBool(), true);
        QVERIFY2(locally.first().at(2).toString().contains(QStringLiteral("did not answer")),
                 qPrintable(locally.first().at(2).toString()));

        // Finishing while the server still hangs; it must not wait for the server.
        std::atomic<bool> bFinished = false;
        std::thread finishing([&] {
            writer->finish(10s);
            bFinished = true;
        });
        QElapsedTimer waited;
        waited.start();
        while (!bFinished && waited.elapsed() < 20000)
            QTest::qWait(50);
        const bool bFinishedWhileHung = bFinished;
        // Let go in any case, so that the thread can be joined.
        hung.resume();
        finishing.join();
        QVERIFY(bFinishedWhileHung);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().at(1).toString(),
                 QDir::toNativeSeparators(
                     QDir(folder.path()).filePath(SessionSpool::safeFileName(server.displayName()) + ".spool")));
        QCOMPARE(left.first().at(2).toLongLong(), spooledWrites(folder.path()));
        QVERIFY(left.first().at(2).toLongLong() >= 1);
    }
    writer.reset();

    TSessionWriter next;
    next.setSpoolFolder(folder.path());
    next.forwardSpoolOf(location);
    QTRY_VERIFY_WITH_TIMEOUT(next.waitUntilWritten(100ms), 30000);
    QCOMPARE(spooledWrites(folder.path()), 0);
    const ServerRows rows = readServer(sConnInfo, session.sReportID);
    QCOMPARE(rows.sessions, 1);
    QList<int> numbers;
    for (int iSample = 1; iSample <= 20; ++iSample)
        numbers << iSample;
    QCOMPARE(rows.numbers, numbers);
    QCOMPARE(rows.timeCodes, timeCodes(numbers));
    QCOMPARE(rows.sTimeCodeEnd, timeCode(20));
}

// The logger without a window as a station runs it: the instrument from the command
// line or from a settings file of the window, with the password the file keeps; each
// wrong command line, settings file or instrument name told with its own exit code
// before anything is opened; a connection that ends by itself ending the program with
// a failure, so that its service is started again. Logging into a database server
// that is down: the samples wait in the local spool, also when the logger is killed,
// and the next logger forwards them, each exactly once.

#include "HungServer.h"
#include "PostgresCluster.h"
#include "SimulatorProcess.h"

#include "settings/SettingsFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <csignal>

namespace {

const QString kFilePassword = QStringLiteral("from the file");

TInstrumentInfo networkInstrument(const QString &sName, const QString &sHost, int iPort)
{
    TInstrumentInfo entry;
    entry.sInstrumentName = sName;
    entry.sHostName = sHost;
    entry.iPort = iPort;
    entry.sUserName = QStringLiteral("operator");
    entry.sPassword = kFilePassword;
    entry.bNetFinderName = false;
    entry.bValid = true;
    return entry;
}

int storedLines(const QByteArray &output)
{
    return int(output.count("\nstored ") + (output.startsWith("stored ") ? 1 : 0));
}

// The writes of each kind (1 session, 2 sample, 3 end) in the spools of a folder, by
// report id.
QHash<QString, QList<int>> spooled(const QString &sFolder)
{
    QHash<QString, QList<int>> writes;
    for (const QFileInfo &file : QDir(sFolder).entryInfoList({QStringLiteral("*.spool")}, QDir::Files)) {
        SQLite::Database spool(file.filePath().toStdString(), SQLite::OPEN_READONLY);
        // Its logger may be writing it.
        spool.setBusyTimeout(5000);
        // or only just making it.
        if (!spool.tableExists("kst_spool"))
            continue;
        SQLite::Statement rows(spool, "SELECT sReportId,iKind FROM kst_spool ORDER BY nSeq");
        while (rows.executeStep())
            writes[QString::fromStdString(rows.getColumn(0).getString())] << rows.getColumn(1).getInt();
    }
    return writes;
}

} // namespace

class TestHeadlessLogger : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &sName) const { return m_dir.filePath(sName); }

    // A station's settings file, written as the window writes it: credentials
    // enciphered, three instruments of which two share a name, the second selected.
    QString writeStation(int iPort, const QString &sDatabase) const
    {
        TSettings settings;
        settings.aNetworkInstruments = {
            networkInstrument(QStringLiteral("Studio 1"), QStringLiteral("127.0.0.1"), iPort),
            networkInstrument(QStringLiteral("Van"), QStringLiteral("127.0.0.1"), iPort),
            networkInstrument(QStringLiteral("Twin"), QStringLiteral("127.0.0.1"), 23),
            networkInstrument(QStringLiteral("Twin"), QStringLiteral("127.0.0.1"), 24),
            networkInstrument(QStringLiteral("Typo"), QStringLiteral("studio 4"), 23)};
        settings.rActiveNetworkCFG = settings.aNetworkInstruments[1];
        settings.sDatabaseFileName = sDatabase;
        const QString sINI = path(QStringLiteral("station-%1.ini").arg(iPort));
        return settings.WriteIni(sINI, 1, 0) ? sINI : QString();
    }

    QString writeText(const QString &sName, const QByteArray &text) const
    {
        QFile file(path(sName));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return QString();
        return file.fileName();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void refusedBeforeAnythingIsOpened_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        const QString db = path(QStringLiteral("never.db"));
        const QString station = writeStation(2323, db);
        const QString noDatabase = writeStation(2324, QString());
        const QString empty = writeText(QStringLiteral("empty.ini"), "[Configuration]\nGUILanguage=0\n");
        const QString damaged = writeText(QStringLiteral("damaged.ini"), "[PDFOptions]\nEvenLines=pink\n");
        const QString vault = writeText(QStringLiteral("vault.ini"),
                                        "[Configuration]\nLastDB=" + db.toUtf8()
                                            + "\n[CurrentNetwork]\nInstName=Vault\nHostName=127.0.0.1\nPort=23\n"
                                              "Valid=1\nPasswordRef=kept-in-a-desktop-store\n");
        QVERIFY(!station.isEmpty() && !noDatabase.isEmpty() && !empty.isEmpty() && !damaged.isEmpty()
                && !vault.isEmpty());

        // clang-format off
        QTest::newRow("unknown option") << QStringList{"--database", db, "--network", "23", "--hots", "studio"} << 2 << "Unknown option 'hots'";
        QTest::newRow("no instrument") << QStringList{"--database", db} << 2 << "Give one of --device, --network or --settings";
        QTest::newRow("two instruments") << QStringList{"--database", db, "--device", "/dev/null", "--network", "23"} << 2 << "Give one of";
        QTest::newRow("settings and network") << QStringList{"--settings", station, "--network", "23"} << 2 << "Give one of";
        QTest::newRow("no database") << QStringList{"--network", "23"} << 2 << "Give --database or --server";
        QTest::newRow("database and server") << QStringList{"--database", db, "--network", "23", "--server", "postgresql://logger@archive/vexo"} << 2 << "Give --database or --server, not both";
        QTest::newRow("server's password in the URL") << QStringList{"--network", "23", "--server", "postgresql://logger:secret@archive/vexo"} << 2 << "--server: The server URL carries a password";
        QTest::newRow("server no URL") << QStringList{"--network", "23", "--server", "archive:5432"} << 2 << "--server: The server URL must begin with postgresql://";
        QTest::newRow("instrument without settings") << QStringList{"--database", db, "--network", "23", "--instrument", "Van"} << 2 << "--instrument names an instrument of --settings";
        QTest::newRow("host without network") << QStringList{"--database", db, "--device", "/dev/null", "--host", "studio"} << 2 << "--host goes with --network";
        QTest::newRow("host with a blank") << QStringList{"--database", db, "--host", "studio 4", "--network", "23"} << 2 << "--host: \"studio 4\" is no host name";
        QTest::newRow("host of an empty label") << QStringList{"--database", db, "--host", "studio..example", "--network", "23"} << 2 << "is no host name";
        QTest::newRow("port out of range") << QStringList{"--database", db, "--network", "65536"} << 2 << "--network: \"65536\" is no port number";
        QTest::newRow("password beside settings") << QStringList{"--settings", station, "--password", "x"} << 2 << "--user and --password go with --network";
        QTest::newRow("settings without database") << QStringList{"--settings", noDatabase} << 2 << "The settings file names no database";
        QTest::newRow("settings missing") << QStringList{"--settings", path("missing.ini")} << 3 << "does not exist";
        QTest::newRow("settings a folder") << QStringList{"--settings", m_dir.path()} << 3 << "Cannot read the settings file";
        QTest::newRow("settings damaged") << QStringList{"--settings", damaged} << 3 << "Cannot read the settings file";
        QTest::newRow("unknown name") << QStringList{"--settings", station, "--instrument", "studio 1"} << 4 << "no network instrument named \"studio 1\" (it has: \"Studio 1\", \"Van\", \"Twin\", \"Twin\", \"Typo\")";
        QTest::newRow("name twice") << QStringList{"--settings", station, "--instrument", "Twin"} << 4 << "has 2 network instruments named \"Twin\"";
        QTest::newRow("none selected") << QStringList{"--settings", empty, "--database", db} << 4 << "selects no instrument; give --instrument";
        QTest::newRow("host of the file") << QStringList{"--settings", station, "--instrument", "Typo"} << 4 << "has no valid host: \"studio 4\"";
        QTest::newRow("password in no store") << QStringList{"--settings", vault} << 4 << "kept in the desktop's secret store, which did not give it";
        // clang-format on
    }

    void refusedBeforeAnythingIsOpened()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QProcess logger;
        logger.start(QStringLiteral(VEXO_HEADLESS_LOGGER), arguments);
        QVERIFY(logger.waitForFinished(30000));
        const QString log = QString::fromUtf8(logger.readAllStandardError());
        QCOMPARE(logger.exitStatus(), QProcess::NormalExit);
        QVERIFY2(log.contains(message), qPrintable(log));
        QCOMPARE(logger.exitCode(), exitCode);
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("never.db"))));
    }

    // clang-format off
    void logsTheInstrumentOfASettingsFile_data()
    {
        QTest::addColumn<QStringList>("choice");
        QTest::newRow("by name") << QStringList{"--instrument", "Studio 1"};
        QTest::newRow("the selected one") << QStringList{};
    }
    // clang-format on

    void logsTheInstrumentOfASettingsFile()
    {
        QFETCH(QStringList, choice);
        // The simulator takes only the password the settings file keeps enciphered.
        START_SIMULATOR(sim, "--network", "--speed", "20", "--password", kFilePassword);
        const QString db = path(QStringLiteral("station-%1.db").arg(sim.networkPort()));
        const QString station = writeStation(sim.networkPort(), db);
        QVERIFY(!station.isEmpty());

        QProcess logger;
        logger.setProcessChannelMode(QProcess::SeparateChannels);
        logger.start(QStringLiteral(VEXO_HEADLESS_LOGGER), QStringList{"--settings", station} + choice);
        QVERIFY(logger.waitForStarted(5000));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += logger.readAllStandardOutput(), storedLines(output) >= 3), 20000);
        ::kill(static_cast<pid_t>(logger.processId()), SIGTERM);
        QVERIFY(logger.waitForFinished(20000));
        output += logger.readAllStandardOutput();
        QCOMPARE(logger.exitCode(), 0);

        // Into the database the settings file used last.
        SQLite::Database file(db.toStdString(), SQLite::OPEN_READONLY);
        QCOMPARE(file.execAndGet("SELECT COUNT(*) FROM kst_sessions").getInt(), 1);
        QCOMPARE(file.execAndGet("SELECT COUNT(*) FROM kst_loudness_levels").getInt(), storedLines(output));
    }

    // Started while the server is down, the logger logs into its spool from the first
    // sample; killed, it leaves the spool, which the next logger of that server
    // forwards before its own session once the server is back.
    void serverDownThenKilledLosesNothing()
    {
        PostgresCluster cluster;
        QVERIFY2(cluster.failure().isEmpty(), qPrintable(cluster.failure()));
        const QString sConnInfo = cluster.createDatabase(QStringLiteral("station"));
        QVERIFY(cluster.pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")}));
        START_SIMULATOR(sim, "--network", "--speed", "20");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        const QString sPassword = cluster.connInfo().section(QStringLiteral("password="), 1).section(u' ', 0, 0);
        environment.insert(QStringLiteral("PGPASSWORD"), sPassword);
        const QStringList arguments{
            "--host",    "127.0.0.1",
            "--network", QString::number(sim.networkPort()),
            "--server",  QStringLiteral("postgresql://vexo@127.0.0.1:%1/station?sslmode=disable").arg(cluster.port())};
        const QString sSpools = home.filePath(QStringLiteral("Orvane/VexoLogging"));

        QProcess first;
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::SeparateChannels);
        first.start(QStringLiteral(VEXO_HEADLESS_LOGGER), arguments);
        QVERIFY(first.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(spooled(sSpools).size() == 1 && spooled(sSpools).begin()->count(2) >= 5, 30000);
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(storedLines(first.readAllStandardOutput()), 0);
        const QHash<QString, QList<int>> left = spooled(sSpools);
        const QString sKilledSession = left.begin().key();
        const int iKilledSamples = int(left.begin()->count(2));

        QVERIFY(cluster.pgCtl({QStringLiteral("start")}));
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::SeparateChannels);
        second.start(QStringLiteral(VEXO_HEADLESS_LOGGER), arguments);
        QVERIFY(second.waitForStarted(5000));
        QByteArray output;
        const QByteArray killedStored = "stored " + sKilledSession.toLatin1();
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += second.readAllStandardOutput(),
             output.count(killedStored) == iKilledSamples && storedLines(output) >= iKilledSamples + 3),
            30000);
        ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
        QVERIFY(second.waitForFinished(20000));
        output += second.readAllStandardOutput();
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(spooled(sSpools).isEmpty());

        pqxx::connection connection(sConnInfo.toStdString());
        pqxx::read_transaction work(connection);
        QCOMPARE(work.exec1("SELECT COUNT(*) FROM kst_sessions")[0].as<int>(), 2);
        const pqxx::row killed = work.exec_params1(
            "SELECT COUNT(*),COUNT(DISTINCT sTimeCode),MIN(iSampleNumber),MAX(iSampleNumber) FROM "
            "kst_loudness_levels WHERE sReportId=$1",
            sKilledSession.toStdString());
        QCOMPARE(killed[0].as<int>(), iKilledSamples);
        QCOMPARE(killed[1].as<int>(), iKilledSamples);
        QCOMPARE(killed[2].as<int>(), 1);
        QCOMPARE(killed[3].as<int>(), iKilledSamples);
        QCOMPARE(work.exec1("SELECT COUNT(*) FROM kst_loudness_levels")[0].as<int>(), storedLines(output));
        QCOMPARE(work.exec1("SELECT COUNT(*) FROM kst_sessions WHERE sLoggerHost IS NULL")[0].as<int>(), 0);
    }

    // The server's processes hang while the logger logs into it: the logger says the
    // server does not answer and logs into its spool, and a SIGTERM ends it within a few
    // seconds all the same (well within the service's stop time-out), naming the spool
    // and how many rows wait there for the next logger, with an exit code of its own.
    void serverThatHangsDoesNotHoldTheEnd()
    {
        PostgresCluster cluster;
        QVERIFY2(cluster.failure().isEmpty(), qPrintable(cluster.failure()));
        cluster.createDatabase(QStringLiteral("station"));
        START_SIMULATOR(sim, "--network", "--speed", "20");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        const QString sPassword = cluster.connInfo().section(QStringLiteral("password="), 1).section(u' ', 0, 0);
        environment.insert(QStringLiteral("PGPASSWORD"), sPassword);
        const QString sSpools = home.filePath(QStringLiteral("Orvane/VexoLogging"));

        QProcess logger;
        logger.setProcessEnvironment(environment);
        logger.setProcessChannelMode(QProcess::SeparateChannels);
        logger.start(QStringLiteral(VEXO_HEADLESS_LOGGER),
                     {"--host", "127.0.0.1", "--network", QString::number(sim.networkPort()), "--server",
                      QStringLiteral("postgresql://vexo@127.0.0.1:%1/station?sslmode=disable").arg(cluster.port())});
        QVERIFY(logger.waitForStarted(5000));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += logger.readAllStandardOutput(), storedLines(output) >= 3), 30000);

        HungServer hung(cluster.connInfo());
        QVERIFY(hung.hangs());
        QByteArray log;
        QTRY_VERIFY2_WITH_TIMEOUT((log += logger.readAllStandardError(), log.contains("logging into the local spool")),
                                  log.constData(), 30000);
        QVERIFY2(log.contains("did not answer"), log.constData());
        QElapsedTimer ending;
        ending.start();
        ::kill(static_cast<pid_t>(logger.processId()), SIGTERM);
        QVERIFY(logger.waitForFinished(20000));
        qInfo("Ended %.1f s after SIGTERM while the server hung.", double(ending.elapsed()) / 1000.0);
        log += logger.readAllStandardError();
        QCOMPARE(logger.exitStatus(), QProcess::NormalExit);
        QCOMPARE(logger.exitCode(), 7);
        qint64 iSpooled = 0;
        for (const QList<int> &writes : spooled(sSpools))
            iSpooled += writes.size();
        QVERIFY(iSpooled > 0);
        const QStringList spools = QDir(sSpools).entryList({QStringLiteral("*.spool")}, QDir::Files);
        QCOMPARE(spools.size(), 1);
        const QByteArray told = QStringLiteral(
                                    "%1 rows are left in the spool %2; the next logger of that server "
                                    "forwards them.")
                                    .arg(iSpooled)
                                    .arg(QDir(sSpools).filePath(spools.first()))
                                    .toUtf8();
        QVERIFY2(log.contains(told), log.constData());
    }

    // Ended on request before the instrument sent a data line: the logger says that it
    // stored nothing and does not exit with the 0 of a session stored.
    void endedWithNothingStoredSaysSo()
    {
        START_SIMULATOR(sim, "--network", "--stall-after", "0");
        const QString db = path(QStringLiteral("nothing.db"));
        QProcess logger;
        logger.setProcessChannelMode(QProcess::SeparateChannels);
        logger.start(QStringLiteral(VEXO_HEADLESS_LOGGER),
                     {"--database", db, "--host", "127.0.0.1", "--network", QString::number(sim.networkPort())});
        QVERIFY(logger.waitForStarted(5000));
        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT((log += logger.readAllStandardError(), log.contains("Logging Started.")), 20000);
        ::kill(static_cast<pid_t>(logger.processId()), SIGTERM);
        QVERIFY(logger.waitForFinished(20000));
        log += logger.readAllStandardError();
        QCOMPARE(logger.exitStatus(), QProcess::NormalExit);
        QCOMPARE(logger.exitCode(), 5);
        QVERIFY2(log.contains("Nothing was stored: no sample reached " + db.toUtf8() + '.'), log.constData());
        QCOMPARE(storedLines(logger.readAllStandardOutput()), 0);
    }

    // Ended on request while another program holds the database file locked for longer
    // than the logger waits: the rows it could not store go to a recovery file, which the
    // logger names, and it does not exit with the 0 of a session stored.
    void endedWithRowsInARecoveryFileSaysWhere()
    {
        START_SIMULATOR(sim, "--network", "--speed", "20");
        const QString db = path(QStringLiteral("locked.db"));
        QProcess logger;
        logger.setProcessChannelMode(QProcess::SeparateChannels);
        logger.start(QStringLiteral(VEXO_HEADLESS_LOGGER),
                     {"--database", db, "--host", "127.0.0.1", "--network", QString::number(sim.networkPort())});
        QVERIFY(logger.waitForStarted(5000));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += logger.readAllStandardOutput(), storedLines(output) >= 2), 20000);
        QProcess holder;
        holder.setProcessChannelMode(QProcess::MergedChannels);
        holder.start(QStringLiteral("sqlite3"), {db});
        QVERIFY(holder.waitForStarted(5000));
        holder.write(".timeout 5000\nBEGIN EXCLUSIVE;\nSELECT 'locked';\n");
        QByteArray answer;
        QTRY_VERIFY2_WITH_TIMEOUT((answer += holder.readAll(), answer.trimmed() == "locked"), answer.constData(),
                                  10000);
        // At least one sample waits for the lock.
        QTest::qWait(300);
        ::kill(static_cast<pid_t>(logger.processId()), SIGTERM);
        QVERIFY(logger.waitForFinished(60000));
        holder.write("ROLLBACK;\n.quit\n");
        holder.waitForFinished(5000);
        const QByteArray log = logger.readAllStandardError();
        QCOMPARE(logger.exitStatus(), QProcess::NormalExit);
        QCOMPARE(logger.exitCode(), 6);
        const QStringList recovered = QDir(m_dir.path()).entryList({QStringLiteral("locked - recovered *.DB3")});
        QCOMPARE(recovered.size(), 1);
        QVERIFY2(log.contains("Not stored in " + db.toUtf8() + ": "), log.constData());
        QVERIFY2(log.contains("they are in " + m_dir.filePath(recovered.first()).toUtf8() + '.'), log.constData());
        QVERIFY2(log.contains("merges them back into it."), log.constData());
    }

    // What the window would show in a message box is a line of the log, with its writer,
    // time and level: the journal has no line without them.
    void messageIsALineOfTheLog()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QProcess logger;
        logger.start(QStringLiteral(VEXO_HEADLESS_LOGGER), {"--database", path(QStringLiteral("refused.db")), "--host",
                                                            "127.0.0.1", "--network", QString::number(port)});
        QVERIFY(logger.waitForFinished(30000));
        QCOMPARE(logger.exitCode(), 1);
        const QString log = QString::fromUtf8(logger.readAllStandardError());
        static const QRegularExpression told(
            QStringLiteral("^0\\|\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\|Could not connect to "
                           "127\\.0\\.0\\.1\\. Please check the connection settings\\.\\|4$"),
            QRegularExpression::MultilineOption);
        QVERIFY2(told.match(log).hasMatch(), qPrintable(log));
    }

    // A logger whose instrument went away fails, so that its service starts it again.
    void connectionThatEndsIsAFailure()
    {
        START_SIMULATOR(sim, "--network", "--speed", "20");
        QProcess logger;
        logger.setProcessChannelMode(QProcess::SeparateChannels);
        logger.start(QStringLiteral(VEXO_HEADLESS_LOGGER),
                     {"--database", path(QStringLiteral("lost.db")), "--host", "127.0.0.1", "--network",
                      QString::number(sim.networkPort())});
        QVERIFY(logger.waitForStarted(5000));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += logger.readAllStandardOutput(), storedLines(output) >= 2), 20000);
        sim.kill();
        QVERIFY(logger.waitForFinished(60000));
        QCOMPARE(logger.exitStatus(), QProcess::NormalExit);
        QCOMPARE(logger.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHeadlessLogger)
#include "tst_headlesslogger.moc"

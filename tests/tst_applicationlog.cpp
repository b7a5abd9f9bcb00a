/*
 * Tests ApplicationLog. It turns each message into lines of the form writer|day-month-year
 * time.ms|text|level, keeps them in memory up to a cap, emits lineAdded once per line and, after
 * keepFile, appends them to a file. A clock lambda passed to the constructor fixes the timestamp,
 * so expected lines can be written out literally. Each data-driven test pairs a _data table with a
 * body that fetches its columns. cleanup resets the default locale after every test function.
 */
#include "core/ApplicationLog.h"

#include "FileModes.h"

#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestApplicationLog : public QObject
{
    Q_OBJECT

private slots:
    // lineNamesWriterAndLocalTime sets a process-wide default locale, which would otherwise carry
    // into later tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // clang-format off
    void lineNamesWriterAndLocalTime_data()
    {
        QTest::addColumn<int>("thread");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");

        // The single-digit day, month and hour show the zero padding: 5 March at 7:08:09 and 45 ms
        // prints as 05-03-2024 07:08:09.045.
        const QDateTime morning(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
        const QDateTime evening(QDate(2023, 12, 31), QTime(23, 59, 59, 999));
        // The first field is the thread plus one, so -1 for the main window gives 0 and worker 0
        // gives 1.
        QTest::newRow("main window") << -1 << morning << "C" << "0|05-03-2024 07:08:09.045|UDP Port 50001 selected.|1";
        QTest::newRow("worker 0") << 0 << morning << "C" << "1|05-03-2024 07:08:09.045|UDP Port 50001 selected.|1";
        QTest::newRow("24-hour clock") << 0 << evening << "C" << "1|31-12-2023 23:59:59.999|UDP Port 50001 selected.|1";
        // Neither the operator's locale nor its digits change the line.
        QTest::newRow("Danish locale") << -1 << evening << "da_DK" << "0|31-12-2023 23:59:59.999|UDP Port 50001 selected.|1";
        QTest::newRow("Arabic digits") << -1 << evening << "ar_EG" << "0|31-12-2023 23:59:59.999|UDP Port 50001 selected.|1";
    }
    // clang-format on

    void lineNamesWriterAndLocalTime()
    {
        QFETCH(int, thread);
        QFETCH(QDateTime, time);
        QFETCH(QString, locale);
        QFETCH(QString, expected);

        QLocale::setDefault(QLocale(locale));
        // The lambda stands in for the clock, so every line carries exactly the fetched time.
        ApplicationLog log([time] { return time; });
        QSignalSpy spy(&log, &ApplicationLog::lineAdded);
        log.AddLog(thread, LogLevel::Info, QStringLiteral("UDP Port 50001 selected."));

        QCOMPARE(log.lines(), QStringList{expected});
        QCOMPARE(spy.count(), 1);
        // The signal's one argument is the full formatted line, the same string lines() holds.
        QCOMPARE(spy.at(0).at(0).toString(), expected);
    }

    // The cap is 1001 lines. Two more lines push out the oldest two, messages 1 and 2, which
    // leaves message 3 first and 1003 last.
    void keepsTheNewest1001Lines()
    {
        const QDateTime time(QDate(2024, 1, 2), QTime(3, 4, 5));
        ApplicationLog log([time] { return time; });
        QSignalSpy spy(&log, &ApplicationLog::lineAdded);
        for (int n = 1; n <= 1001; ++n)
            log.AddLog(0, LogLevel::Info, QString::number(n));
        QCOMPARE(log.lines().size(), 1001);
        QVERIFY(log.lines().first().endsWith(QStringLiteral("|1")));

        log.AddLog(-1, LogLevel::Info, QStringLiteral("1002"));
        log.AddLog(-1, LogLevel::Info, QStringLiteral("1003"));
        QCOMPARE(log.lines().size(), ApplicationLog::kMaxLines);
        // Worker 0 wrote message 3, so the line starts with 1| and ends with the text and then the
        // level, |3|1.
        QCOMPARE(log.lines().first(), QStringLiteral("1|02-01-2024 03:04:05.000|3|1"));
        QCOMPARE(log.lines().last(), QStringLiteral("0|02-01-2024 03:04:05.000|1003|1"));
        // lineAdded fires for every line added, including lines later dropped by the cap.
        QCOMPARE(spy.count(), 1003);
    }
    // clang-format off
    // The level follows the message's last line, as "|1" to "|4".
    void everyLineOfAMessageCarriesThePrefix_data()
    {
        QTest::addColumn<LogLevel>("level");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("expected");

        // The prefix for thread -1 (writer 0) at the fixed time of the test body.
        const QString p = QStringLiteral("0|02-01-2024 03:04:05.000|");
        // The rows show the mapping: Info gives 1, Notice 2, Warning 3 and Error 4.
        QTest::newRow("one line") << LogLevel::Warning << "Server away." << QStringList{p + "Server away.|3"};
        QTest::newRow("LF") << LogLevel::Error << "ERROR:  relation missing\nDETAIL:  kst_samples"
                            << QStringList{p + "ERROR:  relation missing", p + "DETAIL:  kst_samples|4"};
        QTest::newRow("CR LF") << LogLevel::Info << "first\r\nsecond" << QStringList{p + "first", p + "second|1"};
        QTest::newRow("CR") << LogLevel::Notice << "first\rsecond" << QStringList{p + "first", p + "second|2"};
        // A run of CR and LF breaks the line once, and a trailing line end adds no empty line.
        QTest::newRow("CR CR LF and trailing end") << LogLevel::Info << "first\r\r\nsecond\n" << QStringList{p + "first", p + "second|1"};
        // An empty message still makes one line, with empty text between the prefix and the level.
        QTest::newRow("empty") << LogLevel::Info << "" << QStringList{p + "|1"};
        // An instrument's text, logged as it came, is not read for a level.
        QTest::newRow("text ending in a level") << LogLevel::Error << "Studio 4|1" << QStringList{p + "Studio 4|1|4"};
    }
    // clang-format on

    void everyLineOfAMessageCarriesThePrefix()
    {
        QFETCH(LogLevel, level);
        QFETCH(QString, message);
        QFETCH(QStringList, expected);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("VexoLogging.log"));
        ApplicationLog log([] { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)); });
        QString error;
        // keepFile must succeed before AddLog for the lines to reach the file.
        QVERIFY(log.keepFile(file, error));
        QSignalSpy spy(&log, &ApplicationLog::lineAdded);
        log.AddLog(-1, level, message);

        QCOMPARE(log.lines(), expected);
        QCOMPARE(spy.count(), expected.size());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file holds exactly what lines() holds, each line ended by LF.
        QCOMPARE(QString::fromUtf8(written.readAll()), expected.join(u'\n') + u'\n');
    }

    // The log names the station's databases and servers: its owner's alone, whatever
    // the umask, and never larger than two files of the limit.
    void fileIsTheOwnersAloneAndRotates()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Both parent directories are missing, so keepFile has to create them.
        const QString file = dir.filePath(QStringLiteral("state/Orvane/VexoLogging.log"));
        const ScopedUmask umask(0);
        {
            // The inner scope destroys the first log before the second one opens the same file, as
            // a restart of the program would.
            ApplicationLog earlier;
            QString error;
            QVERIFY2(earlier.keepFile(file, error), qPrintable(error));
            earlier.AddLog(-1, LogLevel::Info, QStringLiteral("first run"));
        }
        // As a copy or an earlier program may have left them.
        const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        // These looser modes must be tightened again by the next keepFile: 600 for the file and
        // 700 for its directory.
        QVERIFY(QFile::setPermissions(file, everyone));
        QVERIFY(QFile::setPermissions(QFileInfo(file).absolutePath(), everyone | QFile::ExeOwner | QFile::ExeOther));
        ApplicationLog log;
        QString error;
        QVERIFY2(log.keepFile(file, error), qPrintable(error));
        QCOMPARE(log.filePath(), file);
        QCOMPARE(fileMode(file), QStringLiteral("600"));
        QCOMPARE(fileMode(QFileInfo(file).absolutePath()), QStringLiteral("700"));

        // A start appends: the run before is still there.
        log.AddLog(0, LogLevel::Info, QStringLiteral("second run"));
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = kept.readAll().split('\n');
        kept.close();
        // Two lines plus the empty piece after the final LF make three.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith("|first run|1"));
        QVERIFY(lines[1].startsWith("1|") && lines[1].endsWith("|second run|1"));

        const QString filler(1000, u'x');
        // Each line is 1000 characters plus its prefix and level, so this many lines exceed twice
        // kMaxFileBytes and force rotation to the .1 file more than once.
        const qint64 linesToRotateTwice = 2 * ApplicationLog::kMaxFileBytes / 1000 + 10;
        for (qint64 n = 0; n < linesToRotateTwice; ++n)
            log.AddLog(0, LogLevel::Info, filler);
        const QString older = file + QStringLiteral(".1");
        QVERIFY(QFileInfo::exists(older));
        QVERIFY(QFileInfo(older).size() <= ApplicationLog::kMaxFileBytes);
        QVERIFY(QFileInfo(file).size() <= ApplicationLog::kMaxFileBytes);
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(fileMode(file), QStringLiteral("600"));
        QCOMPARE(fileMode(older), QStringLiteral("600"));
        // The newest line is in the current file.
        log.AddLog(-1, LogLevel::Info, QStringLiteral("newest"));
        // kept was closed above. Opening it again reads the current file under the same name.
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll().endsWith("|newest|1\n"));
    }

    void fileThatCannotBeMadeLeavesTheLogInMemory()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A plain file sits where the log's directory would have to be, so that directory cannot
        // be created.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ApplicationLog log;
        QString error;
        QVERIFY(!log.keepFile(dir.filePath(QStringLiteral("blocker/VexoLogging.log")), error));
        QVERIFY(error.contains(QStringLiteral("blocker")));
        log.AddLog(-1, LogLevel::Info, QStringLiteral("still kept"));
        // The line stays in memory even though no file is kept.
        QCOMPARE(log.lines().size(), 1);
    }
};

// Runs with a non-GUI application object, since the log needs no widgets.
QTEST_GUILESS_MAIN(TestApplicationLog)
#include "tst_applicationlog.moc"

#include "core/ApplicationLog.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

class TestApplicationLog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // clang-format off
    void lineNamesWriterAndLocalTime_data()
    {
        QTest::addColumn<int>("thread");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");

        const QDateTime morning(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
        const QDateTime evening(QDate(2023, 12, 31), QTime(23, 59, 59, 999));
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
        ApplicationLog log([time] { return time; });
        QSignalSpy spy(&log, &ApplicationLog::lineAdded);
        log.AddLog(thread, QStringLiteral("UDP Port 50001 selected.|1"));

        QCOMPARE(log.lines(), QStringList{expected});
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), expected);
    }

    void keepsTheNewest1001Lines()
    {
        const QDateTime time(QDate(2024, 1, 2), QTime(3, 4, 5));
        ApplicationLog log([time] { return time; });
        QSignalSpy spy(&log, &ApplicationLog::lineAdded);
        for (int n = 1; n <= 1001; ++n)
            log.AddLog(0, QString::number(n));
        QCOMPARE(log.lines().size(), 1001);
        QVERIFY(log.lines().first().endsWith(QStringLiteral("|1")));

        log.AddLog(-1, QStringLiteral("1002"));
        log.AddLog(-1, QStringLiteral("1003"));
        QCOMPARE(log.lines().size(), ApplicationLog::kMaxLines);
        QCOMPARE(log.lines().first(), QStringLiteral("1|02-01-2024 03:04:05.000|3"));
        QCOMPARE(log.lines().last(), QStringLiteral("0|02-01-2024 03:04:05.000|1003"));
        QCOMPARE(spy.count(), 1003);
    }
};

QTEST_GUILESS_MAIN(TestApplicationLog)
#include "tst_applicationlog.moc"

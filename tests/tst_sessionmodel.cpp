// The loaded session as every reader sees it: samples read from a database file
// (including one written by another program), the statistics trackers and the texts
// that describe the session.

#include "browse/SessionTexts.h"
#include "settings/OptionRecords.h"
#include "store/SessionRow.h"
#include "store/SessionSamples.h"
#include "store/SessionStatistics.h"
#include "store/dbSQLite.h"

#include <SQLiteCpp/Database.h>

#include <QTemporaryDir>
#include <QTest>

#include <bit>

namespace {

struct Row
{
    const char *sTimeCode;
    int iPeakChannel;
    double fPeak;
    double fHi;
    double fLo;
    double fInt;
};

// Builds the samples in table order and reorders each row's fields into the argument order of
// append, where the peak channel comes last. Timecodes are read as Latin-1, so the tables'
// timecodes pass through unchanged.
TSessionSamples samplesOf(const QList<Row> &rows)
{
    TSessionSamples samples;
    for (const Row &r : rows)
        samples.append(QString::fromLatin1(r.sTimeCode), r.fPeak, r.fHi, r.fLo, r.fInt, r.iPeakChannel);
    return samples;
}

// Flattens the statistics into one space-joined line so that a data row compares with a single
// string: seven value@timecode pairs, then the peak count. QString::number drops trailing zeros,
// so -3.0 prints as "-3" and -23.5 as "-23.5". A tracker with no timecode prints as "value@", for
// example "-100@".
QString statisticsLine(const TSessionStatistics &s)
{
    const auto v = [](const TStatisticValue &value) {
        return QString::number(value.fValue) + QLatin1Char('@') + value.sTimeCode;
    };
    return QStringList{
        v(s.rPeakMax),          v(s.rPeakMin),        v(s.rShortTermMax),   v(s.rShortTermMin),
        v(s.rIntegratingFinal), v(s.rIntegratingMax), v(s.rIntegratingMin), QString::number(s.iPeakCount)}
        .join(QLatin1Char(' '));
}

} // namespace

class TestSessionModel : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void statistics_data()
    {
        // The expected counts match a count of the samples whose peak channel is above zero.
        // Channels 1, 2 and 0 give 2, and channels 0 and -1 give 0.
        QTest::addColumn<QList<Row>>("rows");
        // peak max, peak min, short-term max, short-term min, final, integrated max, min, count
        QTest::addColumn<QString>("expected");

        // With a single sample, every maximum and minimum of a tracker falls on that sample. The
        // integrated final, maximum and minimum are therefore all -23 at 10:00:00:00. Its peak
        // channel is 0, so the count stays 0.
        QTest::newRow("one sample") << QList<Row>{{"10:00:00:00", 0, -3.0, -20.0, -30.0, -23.0}}
                                    << "-3@10:00:00:00 -3@10:00:00:00 -20@10:00:00:00 -30@10:00:00:00 "
                                       "-23@10:00:00:00 -23@10:00:00:00 -23@10:00:00:00 0";
        // Strict comparisons: of equal extremes the earliest keeps its timecode.
        QTest::newRow("ties keep the earliest")
            << QList<Row>{{"10:00:00:00", 1, -2.0, -10.0, -40.0, -24.0},
                          {"10:00:01:00", 2, -2.0, -10.0, -40.0, -24.0},
                          {"10:00:02:00", 0, -5.0, -12.0, -35.0, -23.5}}
            << "-2@10:00:00:00 -5@10:00:02:00 -10@10:00:00:00 -40@10:00:00:00 -23.5@10:00:02:00 "
               "-23.5@10:00:02:00 -24@10:00:00:00 2";
        // Peak and short-term never pass their start values: those stay, without a timecode.
        QTest::newRow("start values survive")
            << QList<Row>{{"23:59:59:00", 0, -100.0, -100.0, 100.0, -100.0},
                          {"00:00:00:00", -1, -120.0, -110.0, 100.0, 100.0}}
            << "-100@ -120@00:00:00:00 -100@ 100@ 100@00:00:00:00 100@00:00:00:00 -100@23:59:59:00 0";
    }
    // clang-format on

    void statistics()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QString, expected);
        // Computes the trackers straight from the table's rows and checks them all at once through
        // their flattened line.
        QCOMPARE(statisticsLine(TSessionStatistics::Compute(samplesOf(rows))), expected);
    }

    void samplesKeepTheirTimecodes()
    {
        // The middle sample has an empty timecode and distinct levels. The checks below confirm
        // that each argument lands in its own member, for example the fourth level (-7) in
        // fLoudnessLo.
        const TSessionSamples samples = samplesOf(
            {{"10:00:00:00", 0, -1, -2, -3, -4}, {"", 3, -5, -6, -7, -8}, {"10:00:02:00", 0, 0, 0, 0, 0}});
        QCOMPARE(samples.size(), 3);
        QCOMPARE(samples.timeCode(0).toString(), QStringLiteral("10:00:00:00"));
        QCOMPARE(samples.timeCode(1).toString(), QString());
        QCOMPARE(samples.timeCode(2).toString(), QStringLiteral("10:00:02:00"));
        QCOMPARE(samples.at(1).iPeakChannel, 3);
        QCOMPARE(samples.at(1).fLoudnessLo, -7.0);
        // findTimeCode returns the row of a matching timecode, or -1 when no sample carries it.
        QCOMPARE(samples.findTimeCode(u"10:00:02:00"), 2);
        QCOMPARE(samples.findTimeCode(u"10:00:03:00"), -1);
    }

    // Timecodes of one length are kept without offsets; one of another length, wherever
    // it comes, must not shift those around it.
    void timecodesOfAnyLength_data()
    {
        // Each row is one session's timecodes in append order. timecodesOfAnyLength checks that
        // each one reads back and is found at its own row.
        QTest::addColumn<QStringList>("timeCodes");
        // clang-format off
        QTest::newRow("one length")       << QStringList{"10:00:00:00", "10:00:00:01", "10:00:00:02"};
        // "0" is shorter than the timecodes after it and comes before them.
        QTest::newRow("shorter first")    << QStringList{"0", "10:00:00:01", "10:00:00:02"};
        // The third entry is longer than its neighbours, and two timecodes of the usual length
        // follow it.
        QTest::newRow("longer between")   << QStringList{"10:00:00:00", "10:00:00:01.5", "10:00:00:02", "10:00:00:03"};
        QTest::newRow("shorter last")     << QStringList{"10:00:00:00", "10:00:00:01", "10:00:00"};
        // The second entry has the usual length but holds a non-ASCII character, and a shorter
        // timecode follows it.
        QTest::newRow("non-ASCII")        << QStringList{"10:00:00:00", QString::fromUtf8("10:00:00:0\u00e9"), "10:00"};
        // clang-format on
    }

    // Levels are kept compactly while they allow it; whatever comes, every sample reads
    // back the very numbers it was given, before and after the one that does not fit.
    void levelsReadBackAsGiven_data()
    {
        // Each level is appended in every level column in turn; see levelsReadBackAsGiven.
        QTest::addColumn<QList<double>>("levels");
        // With 0, samples are appended without a number, and the test expects numbering from 1 in
        // append order. Any other value is used as the first explicit number.
        QTest::addColumn<int>("numbered");
        // clang-format off
        QTest::newRow("tenths")            << QList<double>{-23.1, -1.0, 0.0, 12.3, -99.9, 3276.7, -3276.7} << 0;
        // -23.15 needs hundredths, so it cannot be held as a whole tenth.
        QTest::newRow("finer than tenths") << QList<double>{-23.1, -23.15, -1.0} << 0;
        // The middle value is computed in floating point, so it need not have the same bits as the
        // literal -4.7 that follows it. The bit comparison in the test tells the two apart.
        QTest::newRow("not a tenth quite") << QList<double>{-1.0, -1.0 - 37 * 0.1, -4.7} << 0;
        // -0.0 equals 0.0 under ==, but the two differ in the sign bit, which the bit comparison
        // checks.
        QTest::newRow("negative zero")     << QList<double>{-1.0, -0.0, 0.0} << 0;
        // These values lie far outside the range of the other rows; -1e300 is close to the largest
        // double magnitude.
        QTest::newRow("beyond tenths")     << QList<double>{-1.0, 5000.0, -1e300} << 0;
        // A NaN never equals itself under ==. Only the bit comparison can confirm that it reads
        // back unchanged.
        QTest::newRow("not a number")      << QList<double>{-1.0, qQNaN(), -2.0} << 0;
        // Explicit numbers: the first sample of each pair gets 7+i and the second gets 107+i.
        QTest::newRow("numbered")          << QList<double>{-1.0, -2.0, -3.0} << 7;
        // clang-format on
    }

    // Each level goes in as two samples. The first carries it as peak and lo, and the second as hi
    // and int. The other columns hold -2.5 and -7.5, and the peak channels are i-1 and 100000.
    // This shows that one odd value changes neither its neighbours nor the samples before and
    // after it.
    void levelsReadBackAsGiven()
    {
        QFETCH(QList<double>, levels);
        QFETCH(int, numbered);
        TSessionSamples samples;
        // Each level in turn in every column, the others plain tenths.
        for (qsizetype i = 0; i < levels.size(); ++i) {
            const double f = levels.at(i);
            // The seventh argument is the sample number, and 0 leaves numbering to the samples.
            samples.append(u"10:00:00:00", f, -2.5, f, -7.5, int(i) - 1, numbered ? numbered + int(i) : 0);
            samples.append(u"10:00:00:01", -2.5, f, -7.5, f, 100000, numbered ? numbered + int(i) + 100 : 0);
        }
        // Compares bit patterns, so that -0.0, 0.0 and NaN are checked exactly rather than by ==.
        const auto same = [](double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); };
        QCOMPARE(samples.size(), 2 * levels.size());
        for (qsizetype i = 0; i < levels.size(); ++i) {
            const double f = levels.at(i);
            const TSessionSample first = samples.at(int(2 * i));
            const TSessionSample second = samples.at(int(2 * i + 1));
            QVERIFY2(same(first.fInstantaneousPeak, f) && same(first.fLoudnessLo, f) && same(second.fLoudnessHi, f)
                         && same(second.fLoudnessInt, f),
                     qPrintable(QString::number(i)));
            QVERIFY(same(first.fLoudnessHi, -2.5) && same(first.fLoudnessInt, -7.5)
                    && same(second.fInstantaneousPeak, -2.5) && same(second.fLoudnessLo, -7.5));
            QCOMPARE(first.iPeakChannel, int(i) - 1);
            QCOMPARE(second.iPeakChannel, 100000);
            // Worked example for i = 2: with numbered 7 the pair is numbered 9 and 109. With
            // numbered 0 it is numbered 5 and 6, the pair's positions counted from 1.
            QCOMPARE(first.iNumber, quint32(numbered ? numbered + i : 2 * i + 1));
            QCOMPARE(second.iNumber, quint32(numbered ? numbered + i + 100 : 2 * i + 2));
        }
    }

    // Besides reading back and being found, every sample keeps the number row+1, whatever the
    // lengths of the timecodes before it.
    void timecodesOfAnyLength()
    {
        QFETCH(QStringList, timeCodes);
        TSessionSamples samples;
        for (const QString &timeCode : timeCodes)
            samples.append(timeCode, -1, -2, -3, -4, 0);
        QCOMPARE(samples.size(), timeCodes.size());
        for (int row = 0; row < samples.size(); ++row) {
            QCOMPARE(samples.timeCode(row).toString(), timeCodes.at(row));
            QCOMPARE(samples.findTimeCode(timeCodes.at(row)), row);
            QCOMPARE(samples.at(row).iNumber, quint32(row + 1));
        }
    }

    void copiesShareSamplesUntilChanged()
    {
        // Chart tabs and exports hold copies of the loaded session: they read the same
        // samples, and a copy changed (a session loaded again in its place) leaves the
        // others as they were.
        TSessionSamples samples;
        samples.append(u"10:00:00:00", -1.0, -2.0, -3.0, -4.0, 0);
        samples.append(u"10:00:01:00", -1.5, -2.5, -3.25, -4.5, 1);
        // Marks the hi level of sample 1 as missing. missing() returns such flags as a quint8, and
        // 0 means none.
        samples.setMissing(1, mlLoudnessHi);
        samples.setSealChain(SessionChain());
        const TSessionSamples shown = samples;
        // Right after copying, the copy holds the very same seal chain as the original.
        QVERIFY(shown.sealChain() && shown.sealChain() == samples.sealChain());

        samples.append(u"10:00:02:00", -9.0, -9.0, -9.0, -9.0, 2);
        // Changing the original, by appending and by flagging a missing level, must leave the
        // copy's size, levels, timecodes and flags as they were.
        samples.setMissing(0, mlLoudnessInt);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).fLoudnessLo, -3.25);
        QCOMPARE(shown.timeCode(1), u"10:00:01:00");
        QCOMPARE(shown.missing(0), quint8(0));
        QCOMPARE(shown.missing(1), quint8(mlLoudnessHi));
        QCOMPARE(samples.size(), 3);
        QCOMPARE(samples.missing(0), quint8(mlLoudnessInt));
        // After the change, both still have a seal chain, but the original's is no longer the one
        // the copy holds.
        QVERIFY(shown.sealChain() && shown.sealChain() != samples.sealChain());

        // Clearing the original empties only the original; the copy still reads its first sample.
        samples.clear();
        QVERIFY(samples.isEmpty());
        QCOMPARE(shown.at(0).fInstantaneousPeak, -1.0);
    }

    // clang-format off
    void texts_data()
    {
        // iLNG picks the interface language, with 0 for English and 1 for Danish. Each expected
        // row is label|value|timecode.
        QTest::addColumn<int>("iLNG");
        QTest::addColumn<QStringList>("statisticsRows");

        // Traced from the two samples in texts: the peaks are -4 and -1.5, so the maximum is -1.5
        // at 10:00:01:00. The short-term maximum is -18 at 10:00:00:00. The final integrated value
        // is -22.5 at the last sample. One peak channel is above zero, so the count row shows 1
        // with no timecode.
        QTest::newRow("English") << 0
                                 << QStringList{"Peak Level.:|-1.5  dBFS|10:00:01:00", "Peak Count.:|1|",
                                                "Shortterm.:|-18.0 LUFS|10:00:00:00",
                                                "Integrating.:|-22.5 LUFS|10:00:01:00"};
        QTest::newRow("Danish") << 1
                                << QStringList{"Peak-niveau.:|-1.5  dBFS|10:00:01:00", "Antal peaks.:|1|",
                                               "Shortterm.:|-18.0 LUFS|10:00:00:00",
                                               "Integreret.:|-22.5 LUFS|10:00:01:00"};
    }
    // clang-format on

    void texts()
    {
        QFETCH(int, iLNG);
        QFETCH(QStringList, statisticsRows);

        TSessionInfo session;
        session.sShowTitle = QStringLiteral("Evening News");
        session.sTimeCodeStart = QStringLiteral("10:00:00:00");
        session.rLoudnessSetup.iScaleMode = 1;
        session.rLoudnessSetup.fGateLevel = -8.5;
        const TSessionStatistics statistics = TSessionStatistics::Compute(
            samplesOf({{"10:00:00:00", 0, -4.0, -18.0, -30.0, -24.0}, {"10:00:01:00", 1, -1.5, -19.0, -31.0, -22.5}}));
        // Builds every text table of the session from its header, its statistics, the default data
        // options and the language.
        const TSessionTexts texts = SessionTexts::Build(session, &statistics, TDataOptions{}, iLNG);

        QStringList shown;
        // The first statistics row is skipped, and rows without a label are left out of the
        // comparison.
        for (const TSessionTextRow &row : texts.statistics.mid(1)) {
            if (!row.sLabel.isEmpty())
                shown << row.sLabel + QLatin1Char('|') + row.sValue + QLatin1Char('|') + row.sTimeCode;
        }
        QCOMPARE(shown, statisticsRows);
        // The statistics table keeps its fixed number of rows, whether or not every row carries a
        // label.
        QCOMPARE(texts.statistics.size(), SessionTexts::kStatisticsRows);
        QCOMPARE(texts.sessionInfo.size(), 8);
        QCOMPARE(texts.sessionInfo.at(1).sValue, QStringLiteral("Evening News"));
        // The configuration has 12 rows. Row 7 shows the gate level -8.5 with its unit.
        QCOMPARE(texts.configuration.size(), 12);
        // No description stored: the instrument is unknown.
        QCOMPARE(texts.configuration.at(1).sValue, QStringLiteral("Unknown|"));
        QCOMPARE(texts.configuration.at(7).sValue, QStringLiteral("-8.5 LUFS"));

        // Without samples the rows keep their labels and show no value.
        const TSessionTexts empty = SessionTexts::Build(session, nullptr, TDataOptions{}, iLNG);
        QCOMPARE(empty.statistics.at(1).sLabel, texts.statistics.at(1).sLabel);
        QVERIFY(empty.statistics.at(1).sValue.isEmpty());
    }

    // A file written by another program: rows out of insertion order by id, a NULL
    // timecode and NULL levels, texts full of quotes and SQL, a filter on levels.
    void readsForeignFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("foreign.DB3"));
        TdbSQLite db;
        // Creates the file with the program's schema, so the raw inserts below can fill its
        // tables.
        QCOMPARE(db.CreateSQLiteDB(file), TCreateDBResult::Created);
        // The report id holds a double quote and an SQL comment marker, so it only matches if it
        // is bound as a value.
        const QString id = QStringLiteral("\" OR 1=1 --");
        {
            // The raw connection lives only inside this block. Its destructor closes the file
            // before TdbSQLite opens it.
            SQLite::Database raw(file.toStdString(), SQLite::OPEN_READWRITE);
            // In SQL, two single quotes inside a literal stand for one, so sNo is stored as N'1.
            raw.exec(
                "INSERT INTO kst_sessions (sReportId,iVersion,dtDateTime,sTitle,sNo,iLoudnessScaleMode,"
                "fLoudnessGateLevel) VALUES ('\" OR 1=1 --',1,2460000.25,'say \"hi\" 100%','N''1',1,-10)");
            // The ids are inserted as 7, 3, 9. The expected read order is 10:00:00:00 (id 3), then
            // 10:00:01:00 (id 7), then the NULL row (id 9), which is ascending id. Id 5 belongs to
            // another session and must not be read.
            raw.exec(
                "INSERT INTO kst_loudness_levels (nId,sReportId,sTimeCode,iPeakChannel,fInstantaneousPeak,"
                "fLoudnessHi,fLoudnessLo,fLoudnessInt) VALUES "
                "(7,'\" OR 1=1 --','10:00:01:00',0,-5,-20,-30,-23),"
                "(3,'\" OR 1=1 --','10:00:00:00',2,-1,-19,-29,-24),"
                "(9,'\" OR 1=1 --',NULL,NULL,NULL,NULL,NULL,NULL),"
                "(5,'other','10:00:00:00',0,0,0,0,0)");
        }
        QVERIFY(db.OpenSQLiteDB(file));

        TSessionSamples samples;
        // An empty filter reads every sample of the session.
        QVERIFY(db.RetreiveSessionSamples(id, {}, samples));
        QCOMPARE(samples.size(), 3);
        QCOMPARE(samples.timeCode(0).toString(), QStringLiteral("10:00:00:00"));
        QCOMPARE(samples.at(0).iPeakChannel, 2);
        QCOMPARE(samples.timeCode(1).toString(), QStringLiteral("10:00:01:00"));
        QCOMPARE(samples.timeCode(2).toString(), QString());
        // The NULL levels of id 9 read back as 0.
        QCOMPARE(samples.at(2).fLoudnessInt, 0.0);

        // The condition takes its value through the ? placeholder. Only id 7, with peak -5, is at
        // or below -2. Id 3 has peak -1, and the NULL peak of id 9 satisfies no comparison.
        QVERIFY(db.RetreiveSessionSamples(id, {QStringLiteral("fInstantaneousPeak<=?"), {-2.0}}, samples));
        QCOMPARE(samples.size(), 1);
        QCOMPARE(samples.at(0).fInstantaneousPeak, -5.0);
        // No row matches, so the call returns false and leaves the samples empty. lastError stays
        // empty, so finding nothing is not an error.
        QVERIFY(!db.RetreiveSessionSamples(id, {QStringLiteral("fInstantaneousPeak>?"), {10.0}}, samples));
        QVERIFY(samples.isEmpty());
        QVERIFY(db.lastError().isEmpty());

        TdbResultSet sessions;
        QVERIFY(db.RetreiveSessionList(sessions));
        // Reads the one listed session from the result set.
        const TSessionInfo session = SessionRow::Read(sessions);
        QCOMPARE(session.sReportID, id);
        QCOMPARE(session.sShowTitle, QStringLiteral("say \"hi\" 100%"));
        QCOMPARE(session.sShowNumber, QStringLiteral("N'1"));
        QCOMPARE(session.sReportVersion, QStringLiteral("1"));
        QCOMPARE(session.dtDateTime, 2460000.25);
        QCOMPARE(session.rLoudnessSetup.iScaleMode, 1);
        QCOMPARE(session.rLoudnessSetup.fGateLevel, -10.0);
        // No start timecode was inserted, so it reads back empty.
        QVERIFY(session.sTimeCodeStart.isEmpty());
        // Only part of the configuration is stored: its NULLs are not codes to judge by.
        QVERIFY(!session.rLoudnessSetup.bValid);
    }
};

QTEST_GUILESS_MAIN(TestSessionModel)
#include "tst_sessionmodel.moc"

// What the session browser asks of a session file: the session filter and the data
// filter as bound conditions, the list and data models, and a file written by another
// program (quotes, wildcards and SQL in its texts, a crafted report id, a session
// without samples, NULL timecodes, a day of samples across midnight); the list's
// dates in the interface language.

#include "SessionFileFixture.h"

#include "access/SessionLoader.h"
#include "browse/SessionDataModel.h"
#include "browse/SessionListModel.h"
#include "browse/SessionTexts.h"
#include "store/SampleFilter.h"
#include "store/SessionSearch.h"
#include "text/JulianDate.h"
#include "text/MessageCatalogue.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {

// Fixed report ids, so that expected lists can name the sessions.
const QString kNews = QStringLiteral("11111111-0000-4000-8000-000000000001");
const QString kSport = QStringLiteral("22222222-0000-4000-8000-000000000002");
const QString kQuote = QStringLiteral("33333333-0000-4000-8000-000000000003");
const QString kInjected = QStringLiteral("44444444-0000-4000-8000-000000000004");
// A report id written to break out of a quoted SQL text.
const QString kCrafted = QStringLiteral("x\" OR \"1\"=\"1");

// Every session lies in March 2024, given to the minute.
QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
}

// Four sessions over three days, with texts another program may well store.
void fillSessions(SessionFileFixture &file)
{
    // News is on the 10th at 09:00 and Sport on the 10th at 23:30. Quote is on the 11th at exactly
    // midnight, and Injected on the 12th at noon. The date cases in sessionFilter_data rest on
    // these times.
    file.session(kNews, QStringLiteral("News at Ten"), at(10, 9, 0), QStringLiteral("N1"));
    file.session(kSport, QStringLiteral("100% Sport"), at(10, 23, 30), QStringLiteral("S_2"));
    file.session(kQuote, QStringLiteral("Say \"hi\""), at(11, 0, 0), QStringLiteral("X"));
    file.session(kInjected, QStringLiteral("It's\"); DROP TABLE kst_sessions; --"), at(12, 12, 0), QStringLiteral("Q"));
}

// The report ids in the row order the list model shows.
QStringList listedIds(TSessionListModel &list)
{
    QStringList ids;
    for (int row = 0; row < list.rowCount(); ++row)
        ids << list.session(row).sReportID;
    return ids;
}

// The samples' timecodes in order. A NULL timecode appears as an empty string.
QStringList timeCodes(const TSessionSamples &samples)
{
    QStringList result;
    for (int row = 0; row < samples.size(); ++row)
        result << samples.timeCode(row).toString();
    return result;
}

} // namespace

class tst_SessionQueries : public QObject
{
    Q_OBJECT

private slots:
    void sessionFilter_data();
    void sessionFilter();
    void shownTitleIsCutAfterTwentyCharacters_data();
    void shownTitleIsCutAfterTwentyCharacters();
    void listHintLinesUp();
    void listDatesFollowTheLanguage();
    void timesOfTheSessionFilter_data();
    void timesOfTheSessionFilter();
    void dataFilter_data();
    void dataFilter();
    void dataColumnsFollowTheSelection_data();
    void dataColumnsFollowTheSelection();
    void foreignFileLoadsEachSessionAlone();
};

// clang-format off
void tst_SessionQueries::sessionFilter_data()
{
    QTest::addColumn<TSessionSearch>("search");
    QTest::addColumn<QStringList>("expected");

    // Returns an otherwise empty search with one text field, chosen by member pointer, set to
    // value.
    const auto text = [](QString TSessionSearch::*field, const QString &value) {
        TSessionSearch search;
        search.*field = value;
        return search;
    };
    // With no condition, all four sessions are listed in the order fillSessions created them.
    QTest::newRow("nothing asked") << TSessionSearch{} << QStringList{kNews, kSport, kQuote, kInjected};
    // "NEWS" finds "News at Ten", so titles match anywhere and regardless of case.
    QTest::newRow("title anywhere, any case") << text(&TSessionSearch::sTitle, "NEWS") << QStringList{kNews};
    // "1%t" matches "100% Sport": a 1, then anything, then a t. No other title has a 1.
    QTest::newRow("percent is a wildcard") << text(&TSessionSearch::sTitle, "1%t") << QStringList{kSport};
    // "N_" matches "N1" but not "S_2", because _ stands for exactly one character after the N.
    QTest::newRow("underscore is a wildcard") << text(&TSessionSearch::sNumber, "N_") << QStringList{kNews};
    QTest::newRow("underscore matches itself too") << text(&TSessionSearch::sNumber, "S_2") << QStringList{kSport};
    QTest::newRow("double quote is a character") << text(&TSessionSearch::sTitle, "\"hi\"") << QStringList{kQuote};
    QTest::newRow("SQL is text") << text(&TSessionSearch::sTitle, "\"); DROP TABLE") << QStringList{kInjected};
    // With no match, Refresh returns false and the list is empty, as checked in sessionFilter.
    QTest::newRow("no match") << text(&TSessionSearch::sOperator, "nobody") << QStringList{};

    TSessionSearch fromDate;
    fromDate.bDateStart = true;
    fromDate.dStart = QDate(2024, 3, 11);
    // The start date with no time starts at midnight. This keeps Quote at 00:00 on the 11th and
    // Injected on the 12th.
    QTest::newRow("start date keeps its whole day") << fromDate << QStringList{kQuote, kInjected};

    TSessionSearch untilDate;
    untilDate.bDateEnd = true;
    untilDate.dEnd = QDate(2024, 3, 11);
    // Without a time the end is midnight at the start of the date: the session at
    // exactly midnight stays, later ones that day do not.
    QTest::newRow("end date is its midnight") << untilDate << QStringList{kNews, kSport, kQuote};

    TSessionSearch untilTime = untilDate;
    untilTime.dEnd = QDate(2024, 3, 10);
    untilTime.bTimeEnd = true;
    untilTime.tEnd = QTime(23, 0);
    // The end is the 10th at 23:00. News at 09:00 is kept, and Sport at 23:30 falls after it.
    QTest::newRow("end date and time") << untilTime << QStringList{kNews};

    TSessionSearch timeWithoutDate;
    timeWithoutDate.bTimeStart = true;
    timeWithoutDate.tStart = QTime(23, 0);
    QTest::newRow("a time without its date narrows nothing")
        << timeWithoutDate << QStringList{kNews, kSport, kQuote, kInjected};

    TSessionSearch both = fromDate;
    both.dStart = QDate(2024, 3, 10);
    both.bTimeStart = true;
    both.tStart = QTime(12, 0);
    both.bDateEnd = true;
    both.dEnd = QDate(2024, 3, 12);
    both.sTitle = QStringLiteral("s");
    // Traced: the start of the 10th at 12:00 drops News at 09:00. The end at the 12th's midnight
    // drops Injected at noon. Of Sport and Quote, "100% Sport" and "Say" both contain an s in some
    // case.
    QTest::newRow("texts and dates together") << both << QStringList{kSport, kQuote};
}
// clang-format on

void tst_SessionQueries::sessionFilter()
{
    QFETCH(TSessionSearch, search);
    QFETCH(QStringList, expected);
    SessionFileFixture file;
    fillSessions(file);
    TdbSQLite database;
    QVERIFY(database.OpenSQLiteDB(file.path));
    TSessionListModel list;

    // The condition begins with the always-present (nId>0) part. The asked conditions, if any,
    // follow it.
    const TSqlFilter filter = SessionSearch::Filter(search);
    QVERIFY(filter.sCondition.startsWith(QStringLiteral("(nId>0)")));
    // Refresh reports whether any session was listed.
    QCOMPARE(list.Refresh(database, filter), !expected.isEmpty());
    QCOMPARE(database.lastError(), QString());
    QCOMPARE(listedIds(list), expected);
    // The table still holds four rows, so texts shaped like SQL neither dropped nor changed it.
    QCOMPARE(file.count("SELECT count(*) FROM kst_sessions"), 4);
}

// clang-format off
void tst_SessionQueries::shownTitleIsCutAfterTwentyCharacters_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("20 whole") << QStringLiteral("12345678901234567890") << QStringLiteral("12345678901234567890");
    // A title past twenty characters shows its first twenty followed by "...".
    QTest::newRow("21 cut") << QStringLiteral("123456789012345678901") << QStringLiteral("12345678901234567890...");
    QTest::newRow("empty") << QString() << QString();
}
// clang-format on

void tst_SessionQueries::shownTitleIsCutAfterTwentyCharacters()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    TSessionListModel list;
    TSessionInfo session;
    session.sShowTitle = title;
    session.sReportID = kNews;
    list.setSessions({session});
    // The shown title column is cut, while cellText of the full title column keeps all of it.
    QCOMPARE(list.index(0, TSessionListModel::TitleColumn).data().toString(), shown);
    QCOMPARE(list.cellText(0, TSessionListModel::FullTitleColumn), title);
    QCOMPARE(list.cellText(0, TSessionListModel::ReportIdColumn), kNews);
}

void tst_SessionQueries::listHintLinesUp()
{
    TSessionListModel list;
    TSessionInfo session;
    session.sShowTitle = QStringLiteral("A title");
    session.sShowNumber = QStringLiteral("7");
    session.sTimeCodeStart = QStringLiteral("10:00:00:00");
    session.sTimeCodeEnd = QStringLiteral("11:00:00:00");
    list.setSessions({session});
    // Each line is the catalogue label, its value, and two trailing spaces, checked in both
    // languages.
    for (const int iLNG : {Catalogue::kEnglish, Catalogue::kDanish}) {
        list.setLanguage(iLNG);
        // Every line with its own value: the two timecodes look alike.
        const QStringList expected{Catalogue::Text(115, iLNG) + QStringLiteral("A title  "),
                                   Catalogue::Text(116, iLNG) + QStringLiteral("7  "),
                                   Catalogue::Text(117, iLNG) + QStringLiteral("10:00:00:00  "),
                                   Catalogue::Text(118, iLNG) + QStringLiteral("11:00:00:00  ")};
        QCOMPARE(list.hintText(0).split(u'\n'), expected);
    }
    // The header follows the last language set, which is Danish after the loop.
    QCOMPARE(list.headerData(0, Qt::Horizontal).toString(), Catalogue::Text(45, Catalogue::kDanish));
}

void tst_SessionQueries::listDatesFollowTheLanguage()
{
    TSessionListModel list;
    TSessionInfo session;
    session.sReportID = kNews;
    // The date is stored as a Julian date, and the list shows it converted back.
    session.dtDateTime = JulianDate::fromDateTime(QDateTime(QDate(2026, 12, 1), QTime(14, 5, 33)));
    list.setSessions({session});
    const QModelIndex date = list.index(0, TSessionListModel::DateTimeColumn);
    // The time part is taken as the last space-separated piece of the cell. This way the checks
    // below depend only on the date's form.
    const QString sTime = list.cellText(0, TSessionListModel::DateTimeColumn).section(u' ', -1);

    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.setLanguage(Catalogue::kDanish);
    // The drawn list asks again: the rows it shows change with the language.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(date.data().toString(), QStringLiteral("1. dec. 2026 ") + sTime);
    list.setLanguage(Catalogue::kEnglish);
    QVERIFY2(!date.data().toString().contains(QStringLiteral("dec.")), qPrintable(date.data().toString()));
    QVERIFY(date.data().toString().endsWith(sTime));
    // Files and reports keep the computer's own form, whatever the language.
    QCOMPARE(SessionTexts::DateTimeText(session.dtDateTime),
             QLocale::system().toString(QDate(2026, 12, 1), QLocale::ShortFormat) + u' ' + sTime);
}

// clang-format off
void tst_SessionQueries::timesOfTheSessionFilter_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("two digits") << QStringList{"23", "59", "59"} << QTime(23, 59, 59);
    QTest::newRow("one digit") << QStringList{"7", "5", "0"} << QTime(7, 5, 0);
    // Hour 24 and minute 60 are out of range and give an invalid QTime, as do empty parts and
    // parts that are not digits.
    QTest::newRow("hour 24") << QStringList{"24", "00", "00"} << QTime();
    QTest::newRow("minute 60") << QStringList{"10", "60", "00"} << QTime();
    QTest::newRow("empty") << QStringList{"10", "", "00"} << QTime();
    QTest::newRow("not digits") << QStringList{"1a", "00", "00"} << QTime();
}
// clang-format on

void tst_SessionQueries::timesOfTheSessionFilter()
{
    QFETCH(QStringList, parts);
    QFETCH(QTime, expected);
    QCOMPARE(SessionSearch::ParseTime(parts.at(0), parts.at(1), parts.at(2)), expected);
}

// clang-format off
void tst_SessionQueries::dataFilter_data()
{
    QTest::addColumn<TFilterSettings>("settings");
    QTest::addColumn<QStringList>("expected");

    // The samples in insertion order, crossing midnight after the second one.
    const QStringList all{"23:59:58:00", "23:59:59:00", "00:00:00:00", "00:00:01:00", "00:00:02:00"};
    QTest::newRow("nothing switched on") << TFilterSettings{} << all;

    TFilterSettings start;
    start.bEnableTCStart = true;
    // 00:00:01:00 is kept because the bound itself is included. 00:00:00:00 is dropped. As text,
    // "23:59:58:00" sorts after the bound, so it stays.
    start.sTCStart = QStringLiteral("00:00:01:00");
    // The bound itself stays in; timecodes compare as text, so those before midnight
    // lie after it.
    QTest::newRow("start bound")
        << start << QStringList{"23:59:58:00", "23:59:59:00", "00:00:01:00", "00:00:02:00"};

    TFilterSettings across = start;
    // The start 23:59:59:00 sorts after the end 00:00:00:00 as text, and the expected result keeps
    // exactly these two. So an interval whose start sorts after its end is read as one that
    // crosses midnight.
    across.sTCStart = QStringLiteral("23:59:59:00");
    across.bEnableTCEnd = true;
    across.sTCEnd = QStringLiteral("00:00:00:00");
    QTest::newRow("interval across midnight") << across << QStringList{"23:59:59:00", "00:00:00:00"};

    TFilterSettings oneSecond = across;
    oneSecond.sTCStart = QStringLiteral("00:00:00:00");
    // An interval of one second, not one across midnight.
    QTest::newRow("start equals end") << oneSecond << QStringList{"00:00:00:00"};

    TFilterSettings peak;
    peak.bEnablePeakOver = true;
    // "-6,0" uses a decimal comma. Of the peaks -6.1, -6.0, 0.0, 0.1 and -12.0, only -6.0 and 0.0
    // lie within -6 to 0 inclusive.
    peak.sPeakOver = QStringLiteral("-6,0");
    peak.bEnablePeakUnder = true;
    peak.sPeakUnder = QStringLiteral("0");
    QTest::newRow("peak range with a comma, inclusive") << peak << QStringList{"23:59:59:00", "00:00:00:00"};

    TFilterSettings loudness;
    loudness.bEnableHiOver = true;
    loudness.sHiOver = QStringLiteral("-20");
    loudness.bEnableLoUnder = true;
    loudness.sLoUnder = QStringLiteral("-35.5");
    loudness.bEnableIntUnder = true;
    loudness.sIntUnder = QStringLiteral("-23");
    // Traced: 23:59:58:00 has hi -19, lo -40 and int -24, so it passes. 00:00:01:00 has hi -20.0,
    // lo -36 and int -23.0, which pass at the bounds themselves, so both bounds are inclusive.
    // Each other sample has hi below -20.
    QTest::newRow("all conditions hold together") << loudness << QStringList{"23:59:58:00", "00:00:01:00"};

    TFilterSettings ignored;
    // The text is not switched on, so it is not parsed and Build still returns a filter.
    ignored.sIntUnder = QStringLiteral("not a number");
    QTest::newRow("a switched-off text is ignored") << ignored << all;
}
// clang-format on

void tst_SessionQueries::dataFilter()
{
    QFETCH(TFilterSettings, settings);
    QFETCH(QStringList, expected);
    SessionFileFixture file;
    file.session(kNews, QStringLiteral("Across midnight"), at(10, 23, 59));
    // peak, short-term maximum, short-term minimum, integrated
    file.sample(kNews, QStringLiteral("23:59:58:00"), 0, -6.1, -19.0, -40.0, -24.0);
    file.sample(kNews, QStringLiteral("23:59:59:00"), 0, -6.0, -21.0, -35.5, -23.5);
    file.sample(kNews, QStringLiteral("00:00:00:00"), 1, 0.0, -20.5, -30.0, -23.1);
    file.sample(kNews, QStringLiteral("00:00:01:00"), 0, 0.1, -20.0, -36.0, -23.0);
    file.sample(kNews, QStringLiteral("00:00:02:00"), 0, -12.0, -25.0, -35.0, -22.9);

    // Build returns an optional, and every row here expects a filter.
    const std::optional<TSqlFilter> filter = SampleFilter::Build(settings);
    QVERIFY(filter);
    const TSessionLoad load = SessionLoader::Load(file.path, kNews, *filter);
    QCOMPARE(load.sError, QString());
    // bFound is false when the filter leaves no sample, with no error.
    QCOMPARE(load.bFound, !expected.isEmpty());
    QCOMPARE(timeCodes(load.samples), expected);
}

void tst_SessionQueries::dataColumnsFollowTheSelection_data()
{
    QTest::addColumn<TDataOptions>("options");
    QTest::addColumn<int>("iLNG");
    QTest::addColumn<QList<int>>("headers");
    QTest::addColumn<QStringList>("cells");

    // peak, channel, count, short-term, its min and max, integrated, its min and max
    const TDataOptions defaults;
    // All eleven options are switched off, which leaves only the sample number and timecode
    // columns.
    TDataOptions none{false, false, false, false, false, false, false, false, false, false, false};
    TDataOptions extremes{false, true, true, true, false, false, true, true, false, true, true};
    TDataOptions shortTermMin{false, false, false, false, false, false, true, false, false, false, false};
    for (const int iLNG : {Catalogue::kEnglish, Catalogue::kDanish}) {
        const char *language = iLNG == Catalogue::kEnglish ? "English" : "Danish";
        // Cells show the levels to one decimal: -3.25 as "-3.3", -20.04 as "-20.0", -30.05 as
        // "-30.1" and -23.46 as "-23.5". The whole number -2 shows as "-2".
        QTest::addRow("defaults, %s", language) << defaults << iLNG << QList<int>{59, 60, 61, 62, 65, 66}
                                                << QStringList{"1", "10:00:00:00", "-2", "-3.3", "-20.0", "-23.5"};
        QTest::addRow("nothing, %s", language) << none << iLNG << QList<int>{59, 60} << QStringList{"1", "10:00:00:00"};
        QTest::addRow("extremes, %s", language)
            << extremes << iLNG << QList<int>{59, 60, 61, 62, 63, 64, 66}
            << QStringList{"1", "10:00:00:00", "-2", "-3.3", "-20.0", "-30.1", "-23.5"};
        QTest::addRow("short-term minimum alone, %s", language)
            << shortTermMin << iLNG << QList<int>{59, 60, 64} << QStringList{"1", "10:00:00:00", "-30.1"};
    }
}

void tst_SessionQueries::dataColumnsFollowTheSelection()
{
    QFETCH(TDataOptions, options);
    QFETCH(int, iLNG);
    QFETCH(QList<int>, headers);
    QFETCH(QStringList, cells);

    TSessionSamples samples;
    // The arguments are timecode, peak, hi, lo, int and peak channel -2.
    samples.append(u"10:00:00:00", -3.25, -20.04, -30.05, -23.46, -2);
    TSessionDataModel model;
    model.setColumns(options, iLNG);
    model.showSamples(&samples);
    QCOMPARE(model.columnCount(), int(headers.size()));
    QCOMPARE(model.rowCount(), 1);
    for (int column = 0; column < model.columnCount(); ++column) {
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), Catalogue::Text(headers.at(column), iLNG));
        QCOMPARE(model.index(0, column).data().toString(), cells.at(column));
    }
    // A null sample list empties the model.
    model.showSamples(nullptr);
    QCOMPARE(model.rowCount(), 0);
}

void tst_SessionQueries::foreignFileLoadsEachSessionAlone()
{
    SessionFileFixture file;
    fillSessions(file);
    file.session(kCrafted, QStringLiteral("Crafted id"), at(13, 8, 0));
    file.sample(kCrafted, QStringLiteral("08:00:00:00"), 2, -1.0, -18.0, -30.0, -22.0);
    // std::nullopt stores a NULL timecode.
    file.sample(kCrafted, std::nullopt, 0, -40.0, -30.0, -50.0, -24.5);
    file.sample(kNews, QStringLiteral("09:00:00:00"), 0, -9.0, -20.0, -30.0, -23.0);
    file.sample(kNews, QStringLiteral("09:00:01:00 Æøå"), 0, -9.0, -20.0, -30.0, -23.0);

    TdbSQLite database;
    QVERIFY(database.OpenSQLiteDB(file.path));
    TSessionListModel list;
    QVERIFY(list.Refresh(database, {}));
    QCOMPARE(list.rowCount(), 5);
    // Row 3 is the Injected session, with its SQL-shaped title kept as written.
    QCOMPARE(list.cellText(3, TSessionListModel::FullTitleColumn),
             QStringLiteral("It's\"); DROP TABLE kst_sessions; --"));

    // The crafted id reads its own two samples only; the NULL timecode reads empty.
    const TSessionLoad crafted = SessionLoader::Load(file.path, kCrafted, {});
    QVERIFY(crafted.bFound);
    QCOMPARE(timeCodes(crafted.samples), (QStringList{"08:00:00:00", QString()}));
    // The peaks are -1 and -40, so the maximum is -1 at 08:00:00:00. The final integrated value is
    // the last sample's -24.5, with its NULL timecode read as empty. Only channel 2 is above zero,
    // so the count is 1.
    QCOMPARE(crafted.statistics.rPeakMax.fValue, -1.0);
    QCOMPARE(crafted.statistics.rPeakMax.sTimeCode, QStringLiteral("08:00:00:00"));
    QCOMPARE(crafted.statistics.rIntegratingFinal.fValue, -24.5);
    QCOMPARE(crafted.statistics.rIntegratingFinal.sTimeCode, QString());
    QCOMPARE(crafted.statistics.iPeakCount, 1);

    // Any text another program stored as a timecode reads back as it was written.
    const TSessionLoad news = SessionLoader::Load(file.path, kNews, {});
    QCOMPARE(timeCodes(news.samples), (QStringList{"09:00:00:00", QStringLiteral("09:00:01:00 Æøå")}));

    // A session without samples is found empty, and that is no failure.
    const TSessionLoad empty = SessionLoader::Load(file.path, kSport, {});
    // Sport has no samples, so it is not found, and sError stays empty.
    QVERIFY(!empty.bFound);
    QCOMPARE(empty.sError, QString());

    // A file that is gone is a failure with the database's reason.
    const TSessionLoad gone = SessionLoader::Load(file.dir.filePath(QStringLiteral("gone.db3")), kNews, {});
    QVERIFY(!gone.bFound);
    // A missing file leaves bFound false and a non-empty sError.
    QVERIFY(!gone.sError.isEmpty());
}

QTEST_GUILESS_MAIN(tst_SessionQueries)
#include "tst_sessionqueries.moc"

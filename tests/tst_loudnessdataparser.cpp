/*
 * Table-driven checks of the two instrument text parsers, ParseLoudnessData for sample lines and
 * ParseInitData for the initialization line, run under a comma-decimal locale. Each parse result
 * is turned into one pipe-joined line per record or setup by the describe helpers, so a table row
 * states the whole expected outcome as text. sampleLines and timeSource cover records,
 * resynchronisation after malformed fields and where the timecode comes from, including an
 * injected clock. initLine starts from a session filled with sentinel values and checks both the
 * parsed configuration and that every other session field is left as it was.
 */
#include "instrument/LoudnessDataParser.h"
#include "text/NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>

namespace {

// Two well-formed sample lines; kRec1 and kRec2 are their described records, where -21.0 prints as
// -21 and the trailing zeros of -23.0 vanish.
const QString kLine1 = QStringLiteral("L;12:34:56:00;2;-3.1;-21.0;-24.5;-23.0;");
const QString kLine2 = QStringLiteral("L;12:34:57:00;0;-4;-20.5;-25;-22.9;");
const QString kRec1 = QStringLiteral("12:34:56:00|2|-3.1|-21|-24.5|-23|-|valid");
const QString kRec2 = QStringLiteral("12:34:57:00|0|-4|-20.5|-25|-22.9|-|valid");
// The described form of a record that read no timecode: -999 in the channel and three levels, 0
// integrating, neither paused nor valid; empty text yields exactly one of these.
const QString kDefaults = QStringLiteral("|-999|-999|-999|-999|0|-|-");

// One record as a line of text, so a table row can state the whole expected result.
QString describe(const TLoudnessDataRec &rec)
{
    // Field order is timecode, peak channel, instantaneous peak, loudness high, loudness low,
    // integrating, pause flag, valid flag; NumberText::general keeps doubles short so -24.5 stays
    // -24.5 and -23.0 becomes -23.
    return QStringList{rec.sTimeCode,
                       QString::number(rec.iPeakChannel),
                       NumberText::general(rec.nInstantaneousPeak),
                       NumberText::general(rec.nLoudnessHi),
                       NumberText::general(rec.nLoudnessLow),
                       NumberText::general(rec.nIntegrating),
                       rec.bPaused ? QStringLiteral("paused") : QStringLiteral("-"),
                       rec.bValid ? QStringLiteral("valid") : QStringLiteral("-")}
        .join(u'|');
}

// The list form compares a whole parse at once, so an extra or missing record fails the QCOMPARE
// as well as a wrong field.
QStringList describe(const QList<TLoudnessDataRec> &records)
{
    QStringList lines;
    for (const TLoudnessDataRec &rec : records)
        lines << describe(rec);
    return lines;
}

QString describe(const TLoudnessSetup &s)
{
    // fMeterPeakBarLevel and nUnknown are left out on purpose; initLine checks them through the
    // whole-session equality instead.
    return QStringList{QString::number(s.iPeakMode),
                       QString::number(s.iCapture),
                       QString::number(s.iScaleMode),
                       QString::number(s.iReference),
                       QString::number(s.iSlidingWindow),
                       NumberText::general(s.fGateLevel),
                       NumberText::general(s.fReferenceLevel),
                       NumberText::general(s.fMeterPeakLevel),
                       QString::number(s.iFilter),
                       QString::number(s.iGateMode),
                       s.bValid ? QStringLiteral("valid") : QStringLiteral("-")}
        .join(u'|');
}

// A session whose every field holds a value no init line produces, so a parse that
// writes a field it must not touch shows.
TSessionInfo sessionBeforeInit()
{
    TSessionInfo info;
    info.sReportID = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    info.sReportVersion = QStringLiteral("1");
    info.dtDateTime = 2460000.25;
    info.sShowTitle = QStringLiteral("News");
    info.sNotes = QStringLiteral("notes");
    // 7 and 7.5 are the sentinels: in the initLine table a 7 or 7.5 marks a field the parse left
    // alone, and -999 marks one it reset.
    TLoudnessSetup &s = info.rLoudnessSetup;
    s.iPeakMode = 7;
    s.iCapture = 7;
    s.iScaleMode = 7;
    s.iReference = 7;
    s.iSlidingWindow = 7;
    s.fGateLevel = 7.5;
    s.fReferenceLevel = 7.5;
    s.fMeterPeakLevel = 7.5;
    s.fMeterPeakBarLevel = 7.5;
    s.nUnknown = 7;
    s.iFilter = 7;
    s.iGateMode = 7;
    s.bValid = true;
    return info;
}

} // namespace

class TestLoudnessDataParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every case runs under a locale whose decimal separator is a comma: the
        // instrument's numbers must read the same whatever the user's locale.
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    }

    // clang-format off
    void sampleLines_data()
    {
        // text is handed to the parser with time source 0; expected holds one described line per
        // record returned.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        // Frames 01 mark the record paused, and the stored timecode always ends in :00; frames 02
        // and 10 show that only 01 pauses.
        QTest::newRow("paused frame")
            << "L;12:34:56:01;3;-1.5;-20.1;-22.4;-23.0;"
            << QStringList{"12:34:56:00|3|-1.5|-20.1|-22.4|-23|paused|valid"};
        QTest::newRow("frames 02 not paused")
            << "L;12:34:56:02;3;-1.5;-20.1;-22.4;-23.0;"
            << QStringList{"12:34:56:00|3|-1.5|-20.1|-22.4|-23|-|valid"};
        QTest::newRow("frames 10 not paused")
            << "L;12:34:56:10;3;-1.5;-20.1;-22.4;-23.0;"
            << QStringList{"12:34:56:00|3|-1.5|-20.1|-22.4|-23|-|valid"};
        // Only the shape of the timecode is checked, not its ranges, and the frames are still
        // replaced by 00.
        QTest::newRow("no range check on timecode")
            << "L;99:99:99:99;1;0;0;0;0;" << QStringList{"99:99:99:00|1|0|0|0|0|-|valid"};
        QTest::newRow("empty text") << "" << QStringList{kDefaults};
        QTest::newRow("two lines back to back") << kLine1 + kLine2 << QStringList{kRec1, kRec2};
        // A single character after the last complete line already opens a third record, which
        // stays at the defaults.
        QTest::newRow("one more character opens a third record")
            << kLine1 + kLine2 + " " << QStringList{kRec1, kRec2, kDefaults};
        // CR LF between lines is skipped like any text outside a line.
        QTest::newRow("terminator left inside the text")
            << kLine1 + "\r\n" + kLine2 << QStringList{kRec1, kRec2};
        // The cut record keeps its timecode and channel 3, drops the unfinished -2, and stays
        // invalid.
        QTest::newRow("incomplete final record keeps what it read")
            << kLine1 + "L;12:34:57:00;3;-2"
            << QStringList{kRec1, "12:34:57:00|3|-999|-999|-999|0|-|-"};
        // Everything before the first upper-case L is skipped, including control characters and
        // stray semicolons.
        QTest::newRow("leading garbage") << "x;;9;1.5;\x01L" + kLine1 << QStringList{kRec1};
        QTest::newRow("any text between L and ;") << "Lx" + kLine1.mid(1) << QStringList{kRec1};
        QTest::newRow("; without L starts nothing") << kLine1.mid(1) << QStringList{kDefaults};
        QTest::newRow("lower-case l starts nothing") << "l" + kLine1.mid(1) << QStringList{kDefaults};
        // Spaces are dropped before a number is read: "1 2" gives 12 and "- 2 3 . 5" gives -23.5.
        QTest::newRow("spaces inside numbers skipped")
            << "L;12:34:56:00;1 2;- 2 3 . 5;-21.0;-24.5;-23.0;"
            << QStringList{"12:34:56:00|12|-23.5|-21|-24.5|-23|-|valid"};
        // "-0" reads as channel 0, "5." as 5, ".5" as 0.5 and leading zeros are ignored.
        QTest::newRow("point forms") << "L;12:34:56:00;-0;5.;.5;-.5;0007.50;"
                                     << QStringList{"12:34:56:00|0|5|0.5|-0.5|7.5|-|valid"};

        // A malformed field resynchronises; the record keeps what was stored before it.
        const QString afterChannel = QStringLiteral("12:34:56:00|2|-999|-999|-999|0|-|-");
        // Under the Danish default locale the comma is still rejected, so number reading does not
        // follow the locale.
        QTest::newRow("decimal comma") << "L;12:34:56:00;2;-3,1;-21.0;-24.5;-23.0;"
                                       << QStringList{afterChannel};
        QTest::newRow("empty field") << "L;12:34:56:00;2;;-21.0;-24.5;-23.0;"
                                     << QStringList{afterChannel};
        QTest::newRow("lone minus") << "L;12:34:56:00;2;-;-21.0;-24.5;-23.0;"
                                    << QStringList{afterChannel};
        QTest::newRow("lone point") << "L;12:34:56:00;2;.;-21.0;-24.5;-23.0;"
                                    << QStringList{afterChannel};
        QTest::newRow("two points") << "L;12:34:56:00;2;-3.1.2;-21.0;-24.5;-23.0;"
                                    << QStringList{afterChannel};
        QTest::newRow("minus inside number") << "L;12:34:56:00;2;3-1;-21.0;-24.5;-23.0;"
                                             << QStringList{afterChannel};
        QTest::newRow("exponent") << "L;12:34:56:00;2;1e2;-21.0;-24.5;-23.0;"
                                  << QStringList{afterChannel};
        // A 1 followed by 400 zeros overflows a double and is rejected like any other malformed
        // field.
        QTest::newRow("beyond double range")
            << "L;12:34:56:00;2;1" + QString(400, u'0') + ";-21.0;-24.5;-23.0;"
            << QStringList{afterChannel};
        // A malformed channel rejects the record from the channel on, so only the timecode
        // survives.
        QTest::newRow("point in channel") << "L;12:34:56:00;2.0;-3.1;-21.0;-24.5;-23.0;"
                                          << QStringList{"12:34:56:00" + kDefaults};
        // 2147483648 is one past the largest 32-bit int, so the channel field is rejected.
        QTest::newRow("channel beyond 32 bits")
            << "L;12:34:56:00;2147483648;-3.1;-21.0;-24.5;-23.0;"
            << QStringList{"12:34:56:00" + kDefaults};
        QTest::newRow("non-ASCII digit") << "L;12:34:56:00;\u0663;-3.1;-21.0;-24.5;-23.0;"
                                         << QStringList{"12:34:56:00" + kDefaults};
        // Without the closing ; the integrating value is never stored (0) and the record stays
        // invalid, though the earlier levels are kept.
        QTest::newRow("text cut inside a field")
            << "L;12:34:56:00;2;-3.1;-21.0;-24.5;-23.0" << QStringList{"12:34:56:00|2|-3.1|-21|-24.5|0|-|-"};

        // A timecode must be exactly eleven characters with colons in fixed places; one character
        // more or less, a moved colon or a space leaves the timecode empty.
        QTest::newRow("10-character timecode")
            << "L;1:23:45:00;2;-3.1;-21.0;-24.5;-23.0;" << QStringList{kDefaults};
        QTest::newRow("12-character timecode")
            << "L;112:34:56:00;2;-3.1;-21.0;-24.5;-23.0;" << QStringList{kDefaults};
        QTest::newRow("colon misplaced")
            << "L;123:4:56:00;2;-3.1;-21.0;-24.5;-23.0;" << QStringList{kDefaults};
        QTest::newRow("space in timecode")
            << "L;12:34: 56:00;2;-3.1;-21.0;-24.5;-23.0;" << QStringList{kDefaults};
        QTest::newRow("timecode not closed by ;")
            << "L;12:34:56:00,2;-3.1;-21.0;-24.5;-23.0;" << QStringList{kDefaults};
        // A line whose timecode is rejected does not close its record: the next line fills the
        // same one, so only one record comes back.
        QTest::newRow("bad timecode then a good line fills the same record")
            << "L;1:23:45:00;" + kLine1 << QStringList{kRec1};
        // A broken line with a good timecode is overwritten entirely by the next line; none of its
        // values (channel 9, peak -1) survive.
        QTest::newRow("later good line overwrites a broken one")
            << "L;12:34:55:01;9;-1;x;" + kLine2 << QStringList{kRec2};

        // A line cut short must not take the complete line that follows it down too.
        QTest::newRow("line cut in a number, next line whole")
            << "L;12:34:56:00;2;-3.1" + kLine2 << QStringList{kRec2};
        // The next L restarts parsing wherever the cut happens, so the whole line that follows is
        // read in full.
        QTest::newRow("line cut in the timecode, next line whole")
            << "L;12:34" + kLine2 << QStringList{kRec2};
        QTest::newRow("line cut after L;, next line whole") << "L;" + kLine2 << QStringList{kRec2};
    }
    // clang-format on
    void sampleLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Time source 0 keeps the instrument's timecode, so these rows test the text alone.
        QCOMPARE(describe(ParseLoudnessData(text, 0)), expected);
    }

    // clang-format off
    void timeSource_data()
    {
        QTest::addColumn<int>("timeSource");
        QTest::addColumn<QStringList>("expected");
        // Only 1 selects the PC clock; 0 and any other value keep the timecode from the line.
        QTest::newRow("instrument timecode") << 0 << QStringList{"12:34:56:00", "12:34:57:00"};
        QTest::newRow("other values keep the instrument's")
            << 2 << QStringList{"12:34:56:00", "12:34:57:00"};
        QTest::newRow("PC clock, read per record") << 1 << QStringList{"07:08:09:00", "07:08:10:00"};
    }
    // clang-format on
    void timeSource()
    {
        QFETCH(int, timeSource);
        QFETCH(QStringList, expected);

        // The fake clock returns 07:08:09 and then moves on one second per call, so 07:08:09 and
        // 07:08:10 on the two records show one read per record and none for the broken timecode.
        QTime clockTime(7, 8, 9);
        const auto clock = [&clockTime] {
            const QTime now = clockTime;
            clockTime = clockTime.addSecs(1);
            return now;
        };
        // The first record is paused by its frames; a broken timecode reads no clock.
        const QString text = "L;12:34:56:01;2;-3;-21;-24;-23;L;1:2:3:4;" + kLine2;
        // The third argument replaces the clock used for time source 1; pcClockIsLocalTimeOfDay
        // uses the two-argument form instead.
        const QList<TLoudnessDataRec> records = ParseLoudnessData(text, timeSource, clock);

        // The broken middle line opens no record of its own because kLine2 fills it, which leaves
        // two records.
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].sTimeCode, expected[0]);
        QCOMPARE(records[1].sTimeCode, expected[1]);
        // The pause flag comes from frames 01 in the line even when the timecode is taken from the
        // clock.
        QVERIFY(records[0].bPaused);
        QVERIFY(!records[1].bPaused);
        QVERIFY(records[0].bValid && records[1].bValid);
    }

    void pcClockIsLocalTimeOfDay()
    {
        const QTime before = QTime::currentTime();
        const QList<TLoudnessDataRec> records = ParseLoudnessData(kLine1 + kLine2, 1);
        const QTime after = QTime::currentTime();

        QCOMPARE(records.size(), 2);
        const QRegularExpression form(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:00$"));
        QVERIFY2(form.match(records[0].sTimeCode).hasMatch(), qPrintable(records[0].sTimeCode));
        // Only hours, minutes and seconds are compared, since the frames are always 00.
        const QTime stamped = QTime::fromString(records[0].sTimeCode.left(8), u"HH:mm:ss");
        // When midnight passes between the two readings, before is later than after and the
        // bracket check is skipped.
        if (before <= after) { // not across midnight
            // before is cut to whole seconds because the stamp carries no milliseconds:
            // 12:00:00.700 compares as 12:00:00.
            QVERIFY(stamped >= QTime(before.hour(), before.minute(), before.second()));
            QVERIFY(stamped <= after);
        }
    }

    // clang-format off
    void initLine_data()
    {
        QTest::addColumn<QString>("text");
        // expected is the described setup after ParseInitData runs on a session from
        // sessionBeforeInit.
        QTest::addColumn<QString>("expected");

        // Fields: peak mode|capture|scale|reference|window|gate|reference level|
        // meter peak level|filter|gate mode|valid. 7 and 7.5 are the values from before.
        QTest::newRow("well-formed") << "I;0;1;1;0;3;-70;30;5;0;1;"
                                     << "0|1|1|0|1|-70|-23|-1|1|-999|valid";
        // As the rows show, the window code maps 0, 3, 10, 30, 20 to 0, 1, 2, 3, 4; reference
        // level is -20 minus a tenth of the field (30 gives -23, 25.5 gives -22.55); meter peak is
        // the field minus 6 (5 gives -1); the ninth field does not appear and gate mode always
        // reads -999.
        QTest::newRow("window 0") << "I;1;2;2;1;0;-60.5;25.5;0;9;2;"
                                  << "1|2|2|1|0|-60.5|-22.55|-6|2|-999|valid";
        QTest::newRow("window 10") << "I;0;1;1;0;10;-70;30;5;0;1;"
                                   << "0|1|1|0|2|-70|-23|-1|1|-999|valid";
        QTest::newRow("window 30") << "I;0;1;1;0;30;-70;30;5;0;1;"
                                   << "0|1|1|0|3|-70|-23|-1|1|-999|valid";
        QTest::newRow("window 20") << "I;0;1;1;0;20;-70;30;5;0;1;"
                                   << "0|1|1|0|4|-70|-23|-1|1|-999|valid";
        QTest::newRow("anything after the line ignored") << "I;0;1;1;0;3;-70;30;5;0;1;x;;I;"
                                                         << "0|1|1|0|1|-70|-23|-1|1|-999|valid";
        QTest::newRow("leading garbage") << "OK\r\nxI;0;1;1;0;3;-70;30;5;0;1;"
                                         << "0|1|1|0|1|-70|-23|-1|1|-999|valid";
        // Even with no line found the window, gate level, meter peak level and gate mode become
        // -999 and valid is cleared, while the other fields keep their sentinels.
        QTest::newRow("empty text") << "" << "7|7|7|7|-999|-999|7.5|-999|7|-999|-";
        // The first five fields are stored as they are read; the line ends before the gate level,
        // so the later fields look as they do after empty text.
        QTest::newRow("stops after the window") << "I;0;1;1;0;3;"
                                                << "0|1|1|0|1|-999|7.5|-999|7|-999|-";
        // The filter is stored only once its ; arrives, so it stays 7 and the setup stays invalid.
        QTest::newRow("stops inside the last field") << "I;0;1;1;0;3;-70;30;5;0;1"
                                                     << "0|1|1|0|1|-70|-23|-1|7|-999|-";
        QTest::newRow("decimal comma resynchronises") << "I;0;1;1;0;3;-70,5;30;5;0;1;"
                                                      << "0|1|1|0|1|-999|7.5|-999|7|-999|-";
        // An integer field holding a point rejects the line from that field on: peak mode 0 is
        // kept and capture onward are not written.
        QTest::newRow("point in an integer field") << "I;0;1.0;1;0;3;-70;30;5;0;1;"
                                                   << "0|7|7|7|-999|-999|7.5|-999|7|-999|-";
        QTest::newRow("lone minus") << "I;0;1;1;0;3;-;30;5;0;1;"
                                    << "0|1|1|0|1|-999|7.5|-999|7|-999|-";
        QTest::newRow("bad field, then a whole line")
            << "I;0;x;I;1;2;2;1;10;-60;20;2;0;0;" << "1|2|2|1|2|-60|-22|-4|0|-999|valid";
        QTest::newRow("line cut short, then a whole line")
            << "I;0;1I;1;2;2;1;10;-60;20;2;0;0;" << "1|2|2|1|2|-60|-22|-4|0|-999|valid";
        QTest::newRow("L is not a start") << "L;0;1;1;0;3;-70;30;5;0;1;"
                                          << "7|7|7|7|-999|-999|7.5|-999|7|-999|-";
    }
    // clang-format on
    void initLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);

        const TSessionInfo before = sessionBeforeInit();
        TSessionInfo info = before;
        // info starts as a copy of before, so any change the parse makes shows as a difference
        // from before.
        ParseInitData(text, info);
        QCOMPARE(describe(info.rLoudnessSetup), expected);

        // Nothing but the named configuration fields may change.
        TSessionInfo untouched = info;
        // Copying the named fields back from before and then comparing whole sessions catches a
        // write to any other field, such as fMeterPeakBarLevel, nUnknown, the report id or the
        // notes.
        TLoudnessSetup &s = untouched.rLoudnessSetup;
        const TLoudnessSetup &b = before.rLoudnessSetup;
        s.iPeakMode = b.iPeakMode;
        s.iCapture = b.iCapture;
        s.iScaleMode = b.iScaleMode;
        s.iReference = b.iReference;
        s.iSlidingWindow = b.iSlidingWindow;
        s.fGateLevel = b.fGateLevel;
        s.fReferenceLevel = b.fReferenceLevel;
        s.fMeterPeakLevel = b.fMeterPeakLevel;
        s.iFilter = b.iFilter;
        s.iGateMode = b.iGateMode;
        s.bValid = b.bValid;
        QVERIFY(untouched == before);
    }
};

QTEST_GUILESS_MAIN(TestLoudnessDataParser)
#include "tst_loudnessdataparser.moc"

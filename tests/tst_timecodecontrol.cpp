/*
 * Checks how timecode text becomes seconds of the day, and how the worker's start/stop check
 * reacts to a stream of sample timecodes. windowControl builds the window-side settings.
 * ReloadTimecodeControl copies and parses them into a TThreadTimecodeControl. CheckSampleTimecode
 * is then called once per sample, and the play helper turns each returned TTimecodeAction into a
 * short token. The order matters: the worker is reloaded before any sample is checked. The caller,
 * not the worker, keeps track of whether it still waits for the start. The data-driven slots set
 * three parsing rules side by side on the same texts.
 */
#include "capture/ThreadTimecodeControl.h"

#include "text/Timecode.h"
#include "verdict/SessionGaps.h"

#include <QTest>

// Makes TTimecodeAction known to Qt's meta-type system, so it can be carried in a QVariant.
Q_DECLARE_METATYPE(TTimecodeAction)

namespace {

// Turns on both the option and the control, so only the start and stop flags and texts differ
// between tests. The texts stay raw strings until ReloadTimecodeControl parses them into seconds.
TTimecodeControl windowControl(bool start, const QString &startTc, bool stop, const QString &stopTc)
{
    TTimecodeControl control;
    control.OptionEnabled = true;
    control.Enabled = true;
    control.EnabledStart = start;
    control.TCStart = startTc;
    control.EnabledStop = stop;
    control.TCStop = stopTc;
    return control;
}

// Plays a run of samples through the check the way the worker does: while it waits
// for the start timecode nothing is stored, a start switches to logging, a stop ends.
QStringList play(TThreadTimecodeControl &control, bool waitingForStart, const QStringList &timecodes)
{
    // Each action becomes one token: "-" for None, "start", "stop" and "23" for
    // ReportWaitingForStop. This lets a whole run compare against one QStringList.
    QStringList outcome;
    for (const QString &timeCode : timecodes) {
        switch (CheckSampleTimecode(control, waitingForStart, timeCode)) {
        case TTimecodeAction::None:
            outcome << QStringLiteral("-");
            break;
        case TTimecodeAction::StartLogging:
            outcome << QStringLiteral("start");
            // After a start, later samples are checked as logging rather than waiting. That is
            // what lets a later timecode count as a stop instead of another start.
            waitingForStart = false;
            break;
        case TTimecodeAction::StopLogging:
            outcome << QStringLiteral("stop");
            // A stop ends the run at once, so samples after it give no token. The expected list
            // can then be shorter than the input: in "autostop alone with an earlier stop", two
            // timecodes give only "stop".
            return outcome;
        case TTimecodeAction::ReportWaitingForStop:
            outcome << QStringLiteral("23");
            break;
        }
    }
    return outcome;
}

} // namespace

class TestTimecodeControl : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void secondsOfTimecode_data()
    {
        QTest::addColumn<QString>("timeCode");
        QTest::addColumn<int>("seconds");
        QTest::newRow("midnight") << "00:00:00:00" << 0;
        // Only hours, minutes and seconds count: 1*3600 + 2*60 + 3 = 3723. The frame part 24 is
        // dropped.
        QTest::newRow("frames ignored") << "01:02:03:24" << 3723;
        // The parts are not bounded, so 99:99:99 gives 356400 + 5940 + 99 = 362439 seconds.
        QTest::newRow("no range check") << "99:99:99:00" << 99 * 3600 + 99 * 60 + 99;
        // Only the digit positions are read, so any separator character still gives 23*3600 +
        // 59*60 + 59 = 86399.
        QTest::newRow("separators not looked at") << "23x59y59" << 86399;
        QTest::newRow("not a number") << "ab:00:00:00" << -1;
        QTest::newRow("too short") << "12:34" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    // clang-format on
    void secondsOfTimecode()
    {
        QFETCH(QString, timeCode);
        QFETCH(int, seconds);
        // value_or(-1) turns a refused text into -1, so refused and accepted rows share one int
        // column.
        QCOMPARE(Timecode(timeCode).secondsOfDay().value_or(-1), seconds);
    }

    // One reading of a time of day, three rules: a sample's timecode (the gaps, the
    // live chart, the per-sample check) takes a time of the day only, the timecode
    // control's stored times also one past the day, and the session search's three
    // typed edits also one-digit parts. -1: refused.
    // clang-format off
    void timeOfDayRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("typed");
        QTest::newRow("midnight")          << "00:00:00:00" << 0      << 0      << 0;
        QTest::newRow("last second")       << "23:59:59:00" << 86399  << 86399  << 86399;
        // Hour 24, minute 60 and second 60 all come to 86400 under the stored rule, one second
        // past the last second of the day. The sample and typed rules refuse all three.
        QTest::newRow("hour 24")           << "24:00:00:00" << -1     << 86400  << -1;
        QTest::newRow("minute 60")         << "23:60:00:00" << -1     << 86400  << -1;
        QTest::newRow("second 60")         << "23:59:60:00" << -1     << 86400  << -1;
        // The stored rule does the same unbounded sum as in secondsOfTimecode: 362439.
        QTest::newRow("all nines")         << "99:99:99:00" << -1     << 362439 << -1;
        QTest::newRow("frames 24")         << "10:00:00:24" << 36000  << 36000  << 36000;
        QTest::newRow("frames 25")         << "10:00:00:25" << 36000  << 36000  << 36000;
        QTest::newRow("frames 30")         << "10:00:00:30" << 36000  << 36000  << 36000;
        // The frame part is optional for all three rules. A text without seconds, as in the next
        // row, is refused by each.
        QTest::newRow("no frames")         << "10:00:00"    << 36000  << 36000  << 36000;
        QTest::newRow("no seconds")        << "10:00"       << -1     << -1     << -1;
        // Only the typed rule takes a one-digit hour: 7*3600 + 5*60 = 25500.
        QTest::newRow("one-digit hour")    << "7:05:00:00"  << -1     << -1     << 25500;
        QTest::newRow("empty part")        << "10::00:00"   << -1     << -1     << -1;
        QTest::newRow("three digits")      << "100:00:00"   << -1     << -1     << -1;
        QTest::newRow("space")             << " 7:05:00:00" << -1     << -1     << -1;
        QTest::newRow("plus sign")         << "+1:00:00:00" << -1     << -1     << -1;
        QTest::newRow("minus sign")        << "-1:00:00:00" << -1     << -1     << -1;
        // Spaces pass the sample and stored rules, which do not look at separators. Splitting on
        // ':' gives the typed rule the whole text as its first part, with empty minutes and
        // seconds, and it refuses that.
        QTest::newRow("other separators")  << "10 00 00 00" << 36000  << 36000  << -1;
        QTest::newRow("not digits")        << "ab:00:00:00" << -1     << -1     << -1;
        QTest::newRow("empty")             << ""            << -1     << -1     << -1;
    }
    // clang-format on
    void timeOfDayRules()
    {
        QFETCH(QString, text);
        QFETCH(int, sample);
        QFETCH(int, stored);
        QFETCH(int, typed);
        QCOMPARE(SessionGaps::SecondOfDay(text).value_or(-1), sample);
        QCOMPARE(Timecode(text).secondsOfDay().value_or(-1), stored);
        // QStringList::value returns an empty string for an index past the end. So a text with
        // fewer than three ':'-separated parts hands the typed rule empty minutes or seconds
        // rather than failing here.
        const QStringList parts = text.split(u':');
        QCOMPARE(Timecode::secondsOfDay(parts.value(0), parts.value(1), parts.value(2), {.bOneDigitParts = true})
                     .value_or(-1),
                 typed);
    }

    // A reload whose start text does not parse keeps the start seconds from the previous reload
    // (36000, ten hours) rather than clearing them. The new stop text is still taken (twelve
    // hours, 43200), and EnabledStart follows the window's flag.
    void reloadKeepsSecondsOfBadTexts()
    {
        TThreadTimecodeControl worker;
        ReloadTimecodeControl(windowControl(true, "10:00:00:00", true, "11:00:00:00"), worker);
        QCOMPARE(worker.TCStart, 36000);
        QCOMPARE(worker.TCStop, 39600);
        // The stop comes later in the same day than the start, so no midnight rollover is set.
        QVERIFY(!worker.MidnightRollover);

        ReloadTimecodeControl(windowControl(false, "garbage", true, "12:00:00:00"), worker);
        QCOMPARE(worker.TCStart, 36000);
        QCOMPARE(worker.TCStop, 43200);
        QVERIFY(!worker.EnabledStart);
    }

    // clang-format off
    void sessionsAcrossTheDay_data()
    {
        QTest::addColumn<bool>("autoStart");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("autoStop");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QStringList>("timecodes");
        QTest::addColumn<QStringList>("expected");

        // Start 23:00, stop 01:00. Samples before 23:00 are ignored, and samples while logging
        // report "23". The midnight sample itself yields "-". Logging stops at 01:00 on the next
        // day.
        QTest::newRow("start and stop across midnight")
            << true << "23:00:00:00" << true << "01:00:00:00"
            << QStringList{"22:59:58:00", "22:59:59:00", "23:00:00:00", "23:30:00:00", "23:59:59:00",
                           "00:00:00:00", "00:30:00:00", "00:59:59:00", "01:00:00:00"}
            << QStringList{"-", "-", "start", "23", "23", "-", "23", "23", "stop"};
        // A stop equal to the start is read as a full day. The second sample at 10:00 only stops
        // after the run has wrapped past midnight, and the midnight sample again yields "-".
        QTest::newRow("start equal to stop ends the next day")
            << true << "10:00:00:00" << true << "10:00:00:00"
            << QStringList{"10:00:00:00", "10:00:01:00", "23:59:59:00", "00:00:00:00", "09:59:59:00", "10:00:00:00"}
            << QStringList{"start", "23", "23", "-", "23", "stop"};
        // With only autostop on and a first timecode later in the day than the stop, the very
        // first sample stops logging.
        QTest::newRow("autostop alone with an earlier stop stops at once")
            << false << "00:00:00:00" << true << "01:00:00:00"
            << QStringList{"23:30:00:00", "23:30:01:00"}
            << QStringList{"stop"};
        // With only autostop on and the stop later the same day, samples report "23" until the
        // stop timecode is reached.
        QTest::newRow("autostop alone the same day")
            << false << "00:00:00:00" << true << "12:00:02:00"
            << QStringList{"12:00:00:00", "12:00:01:00", "12:00:02:00"}
            << QStringList{"23", "23", "stop"};
        // A start time already passed by the first sample starts at once. With autostop off, later
        // samples yield "-".
        QTest::newRow("start passed already starts at the first sample")
            << true << "08:00:00:00" << false << "00:00:00:00"
            << QStringList{"09:00:00:00", "09:00:01:00"}
            << QStringList{"start", "-"};
        // A timecode that does not parse gives None and leaves the waiting state as it was, so the
        // next valid start still starts.
        QTest::newRow("bad timecode skips the check")
            << true << "08:00:00:00" << true << "09:00:00:00"
            << QStringList{"xx:00:00:00", "08:00:00:00", "--:--:--:--", "09:00:00:00"}
            << QStringList{"-", "start", "-", "stop"};
        // 99:00:00:00 and 24:00:00:00 are refused by the sample rule and skipped, even though the
        // stored rule would give them seconds.
        QTest::newRow("timecode past the day skips the check")
            << true << "08:00:00:00" << true << "09:00:00:00"
            << QStringList{"07:59:59:00", "99:00:00:00", "08:00:00:00", "24:00:00:00", "09:00:00:00"}
            << QStringList{"-", "-", "start", "-", "stop"};
    }
    // clang-format on
    void sessionsAcrossTheDay()
    {
        QFETCH(bool, autoStart);
        QFETCH(QString, start);
        QFETCH(bool, autoStop);
        QFETCH(QString, stop);
        QFETCH(QStringList, timecodes);
        QFETCH(QStringList, expected);

        TThreadTimecodeControl worker;
        // play waits for the start exactly when autostart is on, as the worker does.
        ReloadTimecodeControl(windowControl(autoStart, start, autoStop, stop), worker);
        QCOMPARE(play(worker, autoStart, timecodes), expected);
    }

    // After a reload turns autostart off, a caller still passing waitingForStart = true gets None
    // for a timecode before the old start. The reload also leaves no midnight rollover set.
    void switchingAutostartOffWhileWaitingNoLongerHolds()
    {
        TThreadTimecodeControl worker;
        ReloadTimecodeControl(windowControl(true, "23:00:00:00", false, "00:00:00:00"), worker);
        QCOMPARE(CheckSampleTimecode(worker, true, "10:00:00:00"), TTimecodeAction::None);

        ReloadTimecodeControl(windowControl(false, "23:00:00:00", false, "00:00:00:00"), worker);
        QCOMPARE(CheckSampleTimecode(worker, true, "10:00:01:00"), TTimecodeAction::None);
        QVERIFY(!worker.MidnightRollover);
    }
};

QTEST_GUILESS_MAIN(TestTimecodeControl)
#include "tst_timecodecontrol.moc"

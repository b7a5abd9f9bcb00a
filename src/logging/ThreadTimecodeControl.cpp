/*
 * Turns "HH:MM:SS" timecodes into seconds of the day, copies the window's timecode control into
 * the worker's copy, and decides for each sample whether logging starts or stops.
 * ReloadTimecodeControl must run before CheckSampleTimecode, which relies on its seconds and its
 * MidnightRollover flag.
 */
#include "logging/ThreadTimecodeControl.h"

// Reads two digits at positions 0, 3 and 6 without checking the separators or the ranges. For
// example, "01:02:03" gives 3723, and anything after position 8 is ignored.
std::optional<int> TimecodeToSeconds(const QString &timeCode)
{
    bool hoursOk = false;
    bool minutesOk = false;
    bool secondsOk = false;
    const int hours = timeCode.mid(0, 2).toInt(&hoursOk, 10);
    const int minutes = timeCode.mid(3, 2).toInt(&minutesOk, 10);
    const int seconds = timeCode.mid(6, 2).toInt(&secondsOk, 10);
    if (!hoursOk || !minutesOk || !secondsOk)
        return std::nullopt;
    return hours * 3600 + minutes * 60 + seconds;
}

void ReloadTimecodeControl(const TTimecodeControl &window, TThreadTimecodeControl &worker)
{
    worker.Enabled = window.Enabled;
    worker.EnabledStart = window.EnabledStart;
    worker.EnabledStop = window.EnabledStop;
    // A window time that cannot be read leaves the worker's previous start or stop second in
    // place.
    if (const auto start = TimecodeToSeconds(window.TCStart))
        worker.TCStart = *start;
    if (const auto stop = TimecodeToSeconds(window.TCStop))
        worker.TCStop = *stop;
    // With autostart a stop time not after the start time is taken to be on the next day.
    worker.MidnightRollover = worker.EnabledStart && worker.TCStart >= worker.TCStop;
}

// With start 23:00:00 (82800) and stop 01:00:00 (3600), a sample at 23:30 gives
// ReportWaitingForStop. A sample at 00:30 (1800) clears the rollover and gives None, and a later
// one at 01:00 gives StopLogging.
TTimecodeAction CheckSampleTimecode(TThreadTimecodeControl &control, bool waitingForStart, const QString &timeCode)
{
    const std::optional<int> seconds = TimecodeToSeconds(timeCode);
    if (!seconds)
        return TTimecodeAction::None;
    const int t = *seconds;

    // While waiting for autostart the stop time is not looked at at all.
    if (waitingForStart && control.EnabledStart)
        return t >= control.TCStart ? TTimecodeAction::StartLogging : TTimecodeAction::None;

    if (!control.EnabledStop)
        return TTimecodeAction::None;
    if (!control.MidnightRollover && t >= control.TCStop)
        return TTimecodeAction::StopLogging;
    if (control.MidnightRollover && t <= control.TCStop) {
        control.MidnightRollover = false;
        return TTimecodeAction::None;
    }
    return TTimecodeAction::ReportWaitingForStop;
}

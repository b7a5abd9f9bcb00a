#include "capture/ThreadTimecodeControl.h"

#include "text/Timecode.h"

void ReloadTimecodeControl(const TTimecodeControl &window, TThreadTimecodeControl &worker)
{
    worker.Enabled = window.Enabled;
    worker.EnabledStart = window.EnabledStart;
    worker.EnabledStop = window.EnabledStop;
    if (const auto start = Timecode(window.TCStart).secondsOfDay())
        worker.TCStart = *start;
    if (const auto stop = Timecode(window.TCStop).secondsOfDay())
        worker.TCStop = *stop;
    // With autostart a stop time not after the start time is taken to be on the next day.
    worker.MidnightRollover = worker.EnabledStart && worker.TCStart >= worker.TCStop;
}

TTimecodeAction CheckSampleTimecode(TThreadTimecodeControl &control, bool waitingForStart, const QString &timeCode)
{
    // A sample's timecode must be a time of the day: one that is not (a corrupted line
    // of the instrument, say) neither starts nor ends the session.
    const std::optional<int> seconds = Timecode::secondsOfDay(timeCode);
    if (!seconds)
        return TTimecodeAction::None;
    const int t = *seconds;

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

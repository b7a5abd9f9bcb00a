#pragma once

// The logging worker's copy of the timecode control, in seconds since midnight, and
// the check it applies to every sample: autostart lets the instrument log but keeps
// samples out until the start timecode, autostop ends the session at the stop
// timecode, also when that lies after the next midnight.

#include "settings/TimecodeControl.h"

#include <QString>
#include <optional>

struct TThreadTimecodeControl
{
    bool Enabled = false;
    bool EnabledStart = false;
    bool EnabledStop = false;
    int TCStart = 0;
    int TCStop = 0;
    // The stop time lies after the next midnight, and midnight has not been passed.
    bool MidnightRollover = false;
    bool SyncRTC = false;
};

// Copies the window's settings into the worker's record. A time text that does not
// convert leaves the worker's seconds as they were.
void ReloadTimecodeControl(const TTimecodeControl &window, TThreadTimecodeControl &worker);

enum class TTimecodeAction {
    None,
    // The start timecode is reached: log from this sample on (state 8, report 8, and a
    // memory-mapped instrument gets its logging display back).
    StartLogging,
    // The stop timecode is reached: end the session (state 5).
    StopLogging,
    // Autostop is pending: report 23.
    ReportWaitingForStop,
};

// The per-sample check; call it only while timecode control is enabled. A timecode
// that is not a time of the day (Timecode::secondsOfDay) skips the check. May clear
// MidnightRollover once the timecode has passed midnight.
TTimecodeAction CheckSampleTimecode(TThreadTimecodeControl &control, bool waitingForStart, const QString &timeCode);

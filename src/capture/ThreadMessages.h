#pragma once

// The numbers the logging worker and the main window exchange outside the datagrams:
// the status reports the worker posts and the commands the window sends it. Both
// sides must use these and nothing else, so they live here once.

// Status reports, worker to window. Several are the worker's state numbers, which the
// worker reports as they are whenever it "reports the current state".
namespace ThreadReport {
enum Code : int {
    Connecting = 1,
    Connected = 3,
    Idle = 4,           // state 4: connecting or link lost
    Ready = 5,          // state 5: connected, not logging
    LoggingStarted = 6, // the start sequence reached the instrument
    LoggingStopped = 7, // the receive loop ended
    Logging = 8,        // state 8
    Closed = 9,         // state 9, also sent when the worker is destroyed
    Timeout = 10,       // state 10: no text within the receive time-out
    NoLoginResponse = 11,
    LoginRefused = 12,
    PortNotOpened = 16,
    NoInstrument = 17,
    NotLoggingCapable = 18,
    // A text-command instrument did not start: no reply to the start command, or no
    // valid initialization line after it.
    StartFailed = 19,
    // The network link dropped before a session began (connected, or starting).
    LinkLost = 20,
    InstrumentInSetup = 21, // setup menu or quick start guide on screen
    WaitingForStartTC = 22, // state 22
    WaitingForStopTC = 23,
    Paused = 24,
    WaitingForTC = 25, // the timecode did not advance
};
} // namespace ThreadReport

// Commands, window to worker.
namespace ThreadCommand {
enum Code : int {
    StartLogging = 104,
    StopLogging = 105,
    Disconnect = 110,
    ReloadTimecodeControl = 112,
    TogglePause = 113,
};
} // namespace ThreadCommand

#pragma once

// The main window's timecode control settings, kept as text; the logging worker keeps
// its own copy in seconds.

#include <QString>

struct TTimecodeControl
{
    // The feature is offered at all.
    bool OptionEnabled = false;
    // Switched on (the logging page's check box).
    bool Enabled = false;
    bool EnabledStart = false;
    bool EnabledStop = false;
    // Set the instrument's clock when connecting.
    bool SyncRTC = true;
    QString TCStart = QStringLiteral("00:00:00:00");
    QString TCStop = QStringLiteral("00:00:00:00");
    // Where logging last paused or stalled; not stored.
    QString TCPaused = QStringLiteral("00:00:00:00");

    friend bool operator==(const TTimecodeControl &, const TTimecodeControl &) = default;
};

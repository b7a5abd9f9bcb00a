#pragma once

// Runs an export command of the window to its end: the writer runs on a thread of its
// own, and the command has ended once it gives the window back.

#include "ui/commands/ExportCommands.h"

#include <QSignalSpy>

#include <functional>

namespace ExportCommandRun {

// False when the export did not end within a minute.
inline bool toEnd(TExportCommands &commands, const std::function<void()> &command)
{
    QSignalSpy ended(&commands, &TExportCommands::finished);
    command();
    return !ended.isEmpty() || ended.wait(60000);
}

} // namespace ExportCommandRun

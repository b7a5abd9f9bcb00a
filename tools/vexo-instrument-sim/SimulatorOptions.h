#pragma once

#include "SimulatorConfig.h"

#include <QStringList>

#include <optional>

namespace SimulatorOptions {

// Reads the command line; prints the help, the version or the error and gives
// nothing when the program should stop (exitCode tells how).
std::optional<SimulatorConfig> parse(const QStringList &arguments, int &exitCode);

} // namespace SimulatorOptions

#pragma once

// The profile the station judges its sessions by when none is named: the charts draw
// its target band and true-peak limit, and the session report judges by it.

#include "verdict/LoudnessProfile.h"

struct TSettings;

namespace LoudnessProfiles {

LoudnessProfile station(const TSettings &settings);

} // namespace LoudnessProfiles

#pragma once

// The profile the station judges its sessions by when none is named: the charts draw
// its target band and true-peak limit.

#include "verdict/LoudnessProfile.h"

struct TSettings;

namespace LoudnessProfiles {

LoudnessProfile station(const TSettings &settings);

} // namespace LoudnessProfiles

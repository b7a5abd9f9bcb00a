#pragma once

// The serial link's fixed waits cut down for tests against the simulator, which
// answers within milliseconds: a silent instrument is given up on in a fraction of a
// second, while one that answers still has ample time under load.

#include "instrument/ksMeterCOM.h"

inline TksMeterComTimings quickSerialTimings()
{
    TksMeterComTimings timings;
    timings.commandModeAttempts = 2;
    timings.statusRounds = 30;
    timings.versionRounds = 30;
    timings.eepromRounds = 30;
    timings.ackRounds = 30;
    timings.readRounds = 30;
    return timings;
}

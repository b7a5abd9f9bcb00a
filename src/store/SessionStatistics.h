#pragma once

// The statistics of a loaded session: the extremes of the peak level, the short-term
// loudness and the integrated loudness, the final integrated value and the number of
// peaks, each extreme with the timecode of the sample where it occurred.
//
// The trackers start at -100 (highest) and +100 (lowest) with an empty timecode and
// compare strictly, so of equal extremes the earliest sample keeps its timecode and a
// session that never passes a start value shows that value without a timecode. Every
// tracker runs whatever the statistics selection shows. A level a row did not store
// is passed over: it is no 0.0.

#include "settings/DataSelection.h"

#include <QString>

class TSessionSamples;

struct TStatisticValue
{
    double fValue = 0.0;
    QString sTimeCode;
    // No sample held a value for it (every one was NULL), or for the final integrated
    // value the last sample held none: fValue is then no level of the session.
    bool bMissing = false;
};

struct TSessionStatistics
{
    TStatisticValue rPeakMax{-100.0, {}};
    TStatisticValue rPeakMin{100.0, {}};
    TStatisticValue rShortTermMax{-100.0, {}};
    TStatisticValue rShortTermMin{100.0, {}};
    // The integrated loudness of the last sample.
    TStatisticValue rIntegratingFinal;
    TStatisticValue rIntegratingMax{-100.0, {}};
    TStatisticValue rIntegratingMin{100.0, {}};
    // Samples whose peak channel is above 0.
    int iPeakCount = 0;

    static TSessionStatistics Compute(const TSessionSamples &samples);

    // The value of a statistics row other than the peak count.
    const TStatisticValue &value(DataSelection::Statistic kind) const;
};

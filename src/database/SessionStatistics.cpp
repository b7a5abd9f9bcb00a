/*
 * Scans a session's samples once. For each statistic it keeps the extreme value and the timecode
 * where that value first occurred, along with the peak count and the last row's integrating
 * loudness. value maps a statistic kind to its tracker.
 */
#include "database/SessionStatistics.h"

#include "database/SessionSamples.h"

namespace {

void raise(TStatisticValue &tracker, double value, QStringView sTimeCode)
{
    // Only a strictly greater value replaces the tracker, so a tie keeps the earlier timecode.
    if (value > tracker.fValue) {
        tracker.fValue = value;
        tracker.sTimeCode = sTimeCode.toString();
    }
}

void lower(TStatisticValue &tracker, double value, QStringView sTimeCode)
{
    if (value < tracker.fValue) {
        tracker.fValue = value;
        tracker.sTimeCode = sTimeCode.toString();
    }
}

} // namespace

TSessionStatistics TSessionStatistics::Compute(const TSessionSamples &samples)
{
    TSessionStatistics s;
    for (int row = 0; row < samples.size(); ++row) {
        const TSessionSample &sample = samples.at(row);
        const QStringView sTimeCode = samples.timeCode(row);
        // A peak counts when the row names a peak channel, any number above 0.
        if (sample.iPeakChannel > 0)
            ++s.iPeakCount;
        raise(s.rPeakMax, sample.fInstantaneousPeak, sTimeCode);
        lower(s.rPeakMin, sample.fInstantaneousPeak, sTimeCode);
        // The short-term maximum comes from fLoudnessHi and its minimum from fLoudnessLo; the
        // integrating maximum and minimum both come from fLoudnessInt.
        raise(s.rShortTermMax, sample.fLoudnessHi, sTimeCode);
        lower(s.rShortTermMin, sample.fLoudnessLo, sTimeCode);
        raise(s.rIntegratingMax, sample.fLoudnessInt, sTimeCode);
        lower(s.rIntegratingMin, sample.fLoudnessInt, sTimeCode);
    }
    // With no samples, rIntegratingFinal keeps its default.
    if (!samples.isEmpty()) {
        const int last = samples.size() - 1;
        s.rIntegratingFinal = {samples.at(last).fLoudnessInt, samples.timeCode(last).toString()};
    }
    return s;
}

const TStatisticValue &TSessionStatistics::value(DataSelection::Statistic kind) const
{
    using DataSelection::Statistic;
    switch (kind) {
    case Statistic::PeakMax:
        return rPeakMax;
    case Statistic::PeakMin:
        return rPeakMin;
    case Statistic::ShortTermMax:
        return rShortTermMax;
    case Statistic::ShortTermMin:
        return rShortTermMin;
    case Statistic::IntegratingMax:
        return rIntegratingMax;
    case Statistic::IntegratingMin:
        return rIntegratingMin;
    case Statistic::PeakCount:
        Q_ASSERT_X(false, "TSessionStatistics::value", "the peak count is a count, read iPeakCount");
        break;
    // IntegratingFinal leaves the switch and reaches the final value below.
    case Statistic::IntegratingFinal:
        break;
    }
    return rIntegratingFinal;
}

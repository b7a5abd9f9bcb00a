/*
 * Computes a loaded session's statistics in one pass over its samples, and hands out the value for
 * a statistics row. Each row's missing-level mask decides which trackers see its levels. A union
 * of the levels that were stored then marks the extremes that no row ever fed. The helpers replace
 * a tracker only on a strict pass, so the earliest sample reaching an extreme keeps its timecode.
 */
#include "store/SessionStatistics.h"

#include "store/SessionSamples.h"

namespace {

void raise(TStatisticValue &tracker, double value, QStringView sTimeCode)
{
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
    // The levels some sample stored.
    quint8 iStored = 0;
    for (int row = 0; row < samples.size(); ++row) {
        const TSessionSample &sample = samples.at(row);
        const QStringView sTimeCode = samples.timeCode(row);
        const quint8 iMissing = samples.missing(row);
        // The complement of a row's missing mask sets the bits of the levels it stored. Or'ed over
        // all rows, a bit stays clear only when no row stored that level.
        iStored |= quint8(~iMissing);
        if (sample.iPeakChannel > 0)
            ++s.iPeakCount;
        if (!(iMissing & mlInstantaneousPeak)) {
            raise(s.rPeakMax, sample.fInstantaneousPeak, sTimeCode);
            lower(s.rPeakMin, sample.fInstantaneousPeak, sTimeCode);
        }
        if (!(iMissing & mlLoudnessHi))
            raise(s.rShortTermMax, sample.fLoudnessHi, sTimeCode);
        if (!(iMissing & mlLoudnessLo))
            lower(s.rShortTermMin, sample.fLoudnessLo, sTimeCode);
        if (!(iMissing & mlLoudnessInt)) {
            raise(s.rIntegratingMax, sample.fLoudnessInt, sTimeCode);
            lower(s.rIntegratingMin, sample.fLoudnessInt, sTimeCode);
        }
    }
    if (!samples.isEmpty()) {
        const int last = samples.size() - 1;
        // The final value is taken from the last row even when its integrated level is missing.
        // The flag records that case.
        s.rIntegratingFinal = {samples.at(last).fLoudnessInt, samples.timeCode(last).toString(),
                               (samples.missing(last) & mlLoudnessInt) != 0};
        // With no samples these flags stay false and every tracker keeps its start value.
        s.rPeakMax.bMissing = s.rPeakMin.bMissing = !(iStored & mlInstantaneousPeak);
        s.rShortTermMax.bMissing = !(iStored & mlLoudnessHi);
        s.rShortTermMin.bMissing = !(iStored & mlLoudnessLo);
        s.rIntegratingMax.bMissing = s.rIntegratingMin.bMissing = !(iStored & mlLoudnessInt);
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
    // The peak count has no TStatisticValue. When the assertion is compiled out, this case falls
    // to the return below and yields rIntegratingFinal.
    case Statistic::PeakCount:
        Q_ASSERT_X(false, "TSessionStatistics::value", "the peak count is a count, read iPeakCount");
        break;
    case Statistic::IntegratingFinal:
        break;
    }
    return rIntegratingFinal;
}

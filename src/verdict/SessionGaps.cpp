/*
 * Finds stretches of unlogged seconds between samples by comparing the seconds of the day their
 * timecodes name. Find walks the stored samples once. A record that grows sample by sample uses
 * SecondOfDay, MissingBetween and add itself. add keeps the total and the longest gap in step with
 * the list.
 */
#include "verdict/SessionGaps.h"

#include "store/SessionSamples.h"
#include "text/Timecode.h"

#include <optional>

namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

} // namespace

std::optional<int> SessionGaps::SecondOfDay(QStringView sTimeCode)
{
    return Timecode::secondsOfDay(sTimeCode);
}

int SessionGaps::MissingBetween(int iBefore, int iAfter)
{
    // Adding a day before the modulo wraps midnight: 86399 then 0 gives (0 - 86399 + 86400) %
    // 86400 = 1, no gap; 10 then 14 gives 4, so 3 seconds are missing.
    const int step = (iAfter - iBefore + kSecondsPerDay) % kSecondsPerDay;
    // Equal seconds or a one-second step give 0; a step backwards wraps forward to nearly a whole
    // day.
    return step > 1 ? step - 1 : 0;
}

void SessionGaps::add(const SessionGap &gap)
{
    gaps.append(gap);
    iMissingSeconds += gap.iMissingSeconds;
    iLongestSeconds = qMax(iLongestSeconds, gap.iMissingSeconds);
}

SessionGaps SessionGaps::Find(const TSessionSamples &samples)
{
    SessionGaps found;
    std::optional<int> previous;
    int previousRow = -1;
    for (int row = 0; row < samples.size(); ++row) {
        const std::optional<int> now = SecondOfDay(samples.timeCode(row));
        if (!now)
            continue;
        // A filter may have left samples out between two rows: their seconds are no gap.
        const bool bNothingLeftOut = previousRow >= 0
                                     && samples.at(row).iNumber - samples.at(previousRow).iNumber
                                            == quint32(row - previousRow);
        // Rows 3 and 5 numbered 103 and 105 qualify, an unreadable row 4 between them included;
        // numbers 103 and 140 do not, and neither does the first row with a time.
        if (previous && bNothingLeftOut) {
            if (const int missing = MissingBetween(*previous, *now); missing > 0)
                found.add({row, samples.timeCode(previousRow).toString(), samples.timeCode(row).toString(), missing});
        }
        previous = now;
        previousRow = row;
    }
    return found;
}

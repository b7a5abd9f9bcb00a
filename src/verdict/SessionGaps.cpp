#include "verdict/SessionGaps.h"

#include "store/SessionSamples.h"

#include <optional>

namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

// ASCII digits only: a timecode has no others, and the test is the cost of a pass.
int twoDigits(QStringView text, qsizetype at)
{
    const char16_t tens = text.at(at).unicode();
    const char16_t ones = text.at(at + 1).unicode();
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
        return -1;
    return (tens - u'0') * 10 + (ones - u'0');
}

} // namespace

// Read in place: a day of samples is 86,400 timecodes and loading must stay quick.
std::optional<int> SessionGaps::SecondOfDay(QStringView sTimeCode)
{
    if (sTimeCode.size() < 8)
        return std::nullopt;
    const int hours = twoDigits(sTimeCode, 0);
    const int minutes = twoDigits(sTimeCode, 3);
    const int seconds = twoDigits(sTimeCode, 6);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    return (hours * 60 + minutes) * 60 + seconds;
}

int SessionGaps::MissingBetween(int iBefore, int iAfter)
{
    const int step = (iAfter - iBefore + kSecondsPerDay) % kSecondsPerDay;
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
        if (previous && bNothingLeftOut) {
            if (const int missing = MissingBetween(*previous, *now); missing > 0)
                found.add({row, samples.timeCode(previousRow).toString(), samples.timeCode(row).toString(), missing});
        }
        previous = now;
        previousRow = row;
    }
    return found;
}

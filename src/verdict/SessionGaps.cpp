#include "verdict/SessionGaps.h"

#include "database/SessionSamples.h"

namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

int twoDigits(QStringView text, qsizetype at)
{
    const QChar tens = text.at(at);
    const QChar ones = text.at(at + 1);
    if (!tens.isDigit() || !ones.isDigit())
        return -1;
    return tens.digitValue() * 10 + ones.digitValue();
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

int SessionGaps::MissingBetween(int iSecondBefore, int iSecondAfter)
{
    const int step = (iSecondAfter - iSecondBefore + kSecondsPerDay) % kSecondsPerDay;
    return qMax(0, step - 1);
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
        if (previous) {
            const int missing = MissingBetween(*previous, *now);
            if (missing > 0) {
                found.gaps.append(
                    {row, samples.timeCode(previousRow).toString(), samples.timeCode(row).toString(), missing});
                found.iMissingSeconds += missing;
                found.iLongestSeconds = qMax(found.iLongestSeconds, missing);
            }
        }
        previous = now;
        previousRow = row;
    }
    return found;
}

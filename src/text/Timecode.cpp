/*
 * Splits "hh:mm:ss:ff" timecodes into two-character parts by position and turns texts or parts
 * into seconds since midnight. The three-part static secondsOfDay does all the checking: part()
 * accepts one digit-only part, and the allowance decides one-digit parts and values past the day.
 */
#include "text/Timecode.h"

#include <utility>

namespace {

// Parts are 0 to 99, so -1 can never be mistaken for a real value.
constexpr int kNotAPart = -1;

// ASCII digits only: a timecode has no others, and the test is the cost of a pass.
int part(QStringView text, bool bOneDigit)
{
    const qsizetype size = text.size();
    if (size != 2 && !(bOneDigit && size == 1))
        return kNotAPart;
    int value = 0;
    for (const QChar c : text) {
        const char16_t digit = c.unicode();
        if (digit < u'0' || digit > u'9')
            return kNotAPart;
        value = value * 10 + (digit - u'0');
    }
    return value;
}

} // namespace

Timecode::Timecode(QStringView text)
    : Timecode(text.mid(0, 2).toString(), text.mid(3, 2).toString(), text.mid(6, 2).toString())
{
}

Timecode::Timecode(QString sHours, QString sMinutes, QString sSeconds)
    : m_sHours(std::move(sHours))
    , m_sMinutes(std::move(sMinutes))
    , m_sSeconds(std::move(sSeconds))
{
}

Timecode Timecode::fromEdits(const QString &sHours, const QString &sMinutes, const QString &sSeconds)
{
    // "7" becomes "07", "123" becomes "23" and an empty edit becomes "00".
    const auto two = [](const QString &text) { return text.rightJustified(2, u'0').right(2); };
    return Timecode(two(sHours), two(sMinutes), two(sSeconds));
}

QString Timecode::text() const
{
    return m_sHours + u':' + m_sMinutes + u':' + m_sSeconds + QStringLiteral(":00");
}

std::optional<int> Timecode::secondsOfDay() const
{
    // Parts must have two digits here, so a Timecode built from a short text is refused.
    return secondsOfDay(m_sHours, m_sMinutes, m_sSeconds, {.bPastTheDay = true});
}

std::optional<int> Timecode::secondsOfDay(QStringView sTimecode, TimecodeAllowance allow)
{
    if (sTimecode.size() < 8)
        return std::nullopt;
    return secondsOfDay(sTimecode.sliced(0, 2), sTimecode.sliced(3, 2), sTimecode.sliced(6, 2), allow);
}

std::optional<int> Timecode::secondsOfDay(QStringView sHours, QStringView sMinutes, QStringView sSeconds,
                                          TimecodeAllowance allow)
{
    const int hours = part(sHours, allow.bOneDigitParts);
    const int minutes = part(sMinutes, allow.bOneDigitParts);
    const int seconds = part(sSeconds, allow.bOneDigitParts);
    if (hours == kNotAPart || minutes == kNotAPart || seconds == kNotAPart)
        return std::nullopt;
    if (!allow.bPastTheDay && (hours > 23 || minutes > 59 || seconds > 59))
        return std::nullopt;
    // "12:34:56:10" gives (12 * 60 + 34) * 60 + 56 = 45296; past the day, "99:99:99" gives 362439,
    // well inside an int.
    return (hours * 60 + minutes) * 60 + seconds;
}

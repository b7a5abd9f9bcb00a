#include "text/Timecode.h"

#include <utility>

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
    const auto two = [](const QString &text) { return text.rightJustified(2, u'0').right(2); };
    return Timecode(two(sHours), two(sMinutes), two(sSeconds));
}

QString Timecode::text() const
{
    return m_sHours + u':' + m_sMinutes + u':' + m_sSeconds + QStringLiteral(":00");
}

std::optional<int> Timecode::secondsOfDay() const
{
    bool hoursOk = false;
    bool minutesOk = false;
    bool secondsOk = false;
    const int hours = m_sHours.toInt(&hoursOk, 10);
    const int minutes = m_sMinutes.toInt(&minutesOk, 10);
    const int seconds = m_sSeconds.toInt(&secondsOk, 10);
    if (!hoursOk || !minutesOk || !secondsOk)
        return std::nullopt;
    return hours * 3600 + minutes * 60 + seconds;
}

#include "text/JulianDate.h"

#include <cmath>

namespace JulianDate {

namespace {
constexpr double kMsPerDay = 86400000.0;
}

double fromDateTime(const QDateTime &localDateTime)
{
    // Only the wall-clock reading counts, so a time given in another zone is read
    // as local time first.
    const QDateTime local = localDateTime.toLocalTime();
    const double dayNumber = static_cast<double>(local.date().toJulianDay());
    const double msOfDay = local.time().msecsSinceStartOfDay();
    return dayNumber - 0.5 + msOfDay / kMsPerDay;
}

QDateTime toDateTime(double julianDate)
{
    const double shifted = julianDate + 0.5;
    qint64 dayNumber = static_cast<qint64>(std::floor(shifted));
    qint64 msOfDay = std::llround((shifted - static_cast<double>(dayNumber)) * kMsPerDay);
    if (msOfDay >= static_cast<qint64>(kMsPerDay)) {
        ++dayNumber;
        msOfDay -= static_cast<qint64>(kMsPerDay);
    }
    return QDateTime(QDate::fromJulianDay(dayNumber), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay)));
}

double now()
{
    return fromDateTime(QDateTime::currentDateTime());
}

} // namespace JulianDate

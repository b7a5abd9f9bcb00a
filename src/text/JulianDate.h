#pragma once

// Session and sample time stamps are astronomical Julian Dates of the local
// wall-clock time: local midnight falls on a fraction of one half.

#include <QDateTime>

namespace JulianDate {

double fromDateTime(const QDateTime &localDateTime);
// The local date and time of a Julian Date, to the millisecond.
QDateTime toDateTime(double julianDate);
double now();

} // namespace JulianDate

/*
 * Turns the operator's search form into a filter on the session list, and reads typed times for
 * its bounds. Filter starts from a condition that is always there and appends one AND clause per
 * filled field. Each value is appended right after its own "?", so the values stay in the order of
 * their placeholders.
 */
#include "store/SessionSearch.h"

#include "text/JulianDate.h"
#include "text/Timecode.h"

#include <QDateTime>

namespace SessionSearch {

namespace {

void addText(TSqlFilter &filter, const char *column, const QString &sText)
{
    if (sText.isEmpty())
        return;
    filter.sCondition += QStringLiteral(" AND (%1 LIKE ?)").arg(QLatin1String(column));
    // The text is wrapped in "%" so LIKE finds it anywhere in the field: "news" is bound as
    // "%news%".
    filter.values.append(QLatin1Char('%') + sText + QLatin1Char('%'));
}

void addBound(TSqlFilter &filter, const char *comparison, const QDate &date, bool bTime, const QTime &time)
{
    // A bound whose time is off or invalid falls back to midnight, the start of its date.
    const QDateTime bound(date, bTime && time.isValid() ? time : QTime(0, 0));
    filter.sCondition += QStringLiteral(" AND (dtDateTime%1?)").arg(QLatin1String(comparison));
    filter.values.append(JulianDate::fromDateTime(bound));
}

} // namespace

TSqlFilter Filter(const TSessionSearch &search)
{
    TSqlFilter filter;
    filter.sCondition = QStringLiteral("(nId>0)");
    addText(filter, "sTitle", search.sTitle);
    addText(filter, "sNo", search.sNumber);
    addText(filter, "sOperator", search.sOperator);
    addText(filter, "sFormat", search.sFormat);
    addText(filter, "sNotes", search.sNotes);
    if (search.bDateStart)
        addBound(filter, ">=", search.dStart, search.bTimeStart, search.tStart);
    if (search.bDateEnd)
        addBound(filter, "<=", search.dEnd, search.bTimeEnd, search.tEnd);
    return filter;
}

QTime ParseTime(const QString &sHours, const QString &sMinutes, const QString &sSeconds)
{
    const std::optional<int> seconds = Timecode::secondsOfDay(sHours, sMinutes, sSeconds, {.bOneDigitParts = true});
    // One-digit parts pass, so "9", "5", "0" gives 32700 seconds, 09:05:00. A failed parse gives
    // an invalid QTime.
    return seconds ? QTime::fromMSecsSinceStartOfDay(*seconds * 1000) : QTime();
}

} // namespace SessionSearch

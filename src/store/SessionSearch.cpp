#include "store/SessionSearch.h"

#include "text/JulianDate.h"

#include <QDateTime>

namespace SessionSearch {

namespace {

void addText(TSqlFilter &filter, const char *column, const QString &sText)
{
    if (sText.isEmpty())
        return;
    filter.sCondition += QStringLiteral(" AND (%1 LIKE ?)").arg(QLatin1String(column));
    filter.values.append(QLatin1Char('%') + sText + QLatin1Char('%'));
}

void addBound(TSqlFilter &filter, const char *comparison, const QDate &date, bool bTime, const QTime &time)
{
    const QDateTime bound(date, bTime && time.isValid() ? time : QTime(0, 0));
    filter.sCondition += QStringLiteral(" AND (dtDateTime%1?)").arg(QLatin1String(comparison));
    filter.values.append(JulianDate::fromDateTime(bound));
}

int twoDigits(const QString &sText, int iLimit)
{
    if (sText.isEmpty() || sText.size() > 2)
        return -1;
    for (const QChar c : sText) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    const int value = sText.toInt();
    return value < iLimit ? value : -1;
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
    const int hours = twoDigits(sHours, 24);
    const int minutes = twoDigits(sMinutes, 60);
    const int seconds = twoDigits(sSeconds, 60);
    if (hours < 0 || minutes < 0 || seconds < 0)
        return {};
    return QTime(hours, minutes, seconds);
}

} // namespace SessionSearch

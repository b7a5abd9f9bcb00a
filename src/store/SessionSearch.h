#pragma once

// What the operator searches the session list for: texts that must occur in the five
// operator fields and a range of the sessions' time stamps. Turned into a filter on
// kst_sessions whose values are bound, never written into the statement.

#include "store/dbSqlFilter.h"

#include <QDate>
#include <QString>
#include <QTime>

struct TSessionSearch
{
    // Each text, when not empty, must occur in its field, ignoring the case of ASCII
    // letters; "%" and "_" in it are the wildcards of SQL's LIKE.
    QString sTitle;
    QString sNumber;
    QString sOperator;
    QString sFormat;
    QString sNotes;

    // Each bound counts when its date is on; without its time it is midnight at the
    // start of its date (so an end bound without a time leaves out later sessions of
    // that day). Both bounds are inclusive.
    bool bDateStart = false;
    QDate dStart;
    bool bTimeStart = false;
    QTime tStart;
    bool bDateEnd = false;
    QDate dEnd;
    bool bTimeEnd = false;
    QTime tEnd;
};

namespace SessionSearch {

// "(nId>0)" and one condition per text and bound, in that order.
TSqlFilter Filter(const TSessionSearch &search);

// A time of day typed as hours, minutes and seconds of one or two digits each; an
// invalid QTime for anything else.
QTime ParseTime(const QString &sHours, const QString &sMinutes, const QString &sSeconds);

} // namespace SessionSearch

/*
 * Decides from an SQLSTATE whether a write's refusal is for good: "23505" is, "40001" is not.
 */
#include "postgres/ServerRefusal.h"

namespace ServerRefusal {

bool isForGood(const QString &sSqlState)
{
    const QStringView sClass = QStringView(sSqlState).left(2);
    return sSqlState.size() == 5
           && (sClass == u"22" || sClass == u"23" || sClass == u"P0" || sSqlState == QLatin1String("40002"));
}

} // namespace ServerRefusal

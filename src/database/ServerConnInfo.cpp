/*
 * Adds connect_timeout=kConnectTimeoutS to a connection string unless its text mentions
 * connect_timeout anywhere, after ? or & for a URL and after a space otherwise.
 */
#include "database/ServerConnInfo.h"

namespace ServerConnInfo {

QString WithConnectTimeout(const QString &sConnInfo)
{
    if (sConnInfo.contains(QLatin1String("connect_timeout")))
        return sConnInfo;
    const QString setting = QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutS);
    // Example: "host=db" becomes "host=db connect_timeout=10".
    if (sConnInfo.startsWith(QLatin1String("postgresql://")) || sConnInfo.startsWith(QLatin1String("postgres://")))
        return sConnInfo + (sConnInfo.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + setting;
    return sConnInfo + QLatin1Char(' ') + setting;
}

} // namespace ServerConnInfo

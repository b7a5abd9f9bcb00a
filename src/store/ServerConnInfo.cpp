/*
 * Parses the connection string with libpq only to learn which keywords it already sets. It then
 * appends each of the six time-out and keepalive settings that the string leaves out, in URL query
 * form or in keyword=value form.
 */
#include "store/ServerConnInfo.h"

#include <postgresql/libpq-fe.h>

#include <QSet>

#include <utility>

namespace ServerConnInfo {

QString WithConnectTimeout(const QString &sConnInfo)
{
    PQconninfoOption *options = PQconninfoParse(sConnInfo.toUtf8().constData(), nullptr);
    if (!options)
        return sConnInfo;
    QSet<QByteArray> given;
    for (const PQconninfoOption *option = options; option->keyword; ++option) {
        // libpq's parse result lists every keyword it knows, so only those carrying a value count
        // as given.
        if (option->val)
            given.insert(option->keyword);
    }
    PQconninfoFree(options);

    const std::pair<const char *, int> waits[] = {
        {"connect_timeout", kConnectTimeoutS},  {"keepalives", 1},
        {"keepalives_idle", kKeepalivesIdleS},  {"keepalives_interval", kKeepalivesIntervalS},
        {"keepalives_count", kKeepalivesCount}, {"tcp_user_timeout", kUnacknowledgedTimeoutMs},
    };
    const bool bUrl = sConnInfo.startsWith(QLatin1String("postgresql://"))
                      || sConnInfo.startsWith(QLatin1String("postgres://"));
    QString sResult = sConnInfo;
    bool bHasQuery = sConnInfo.contains(QLatin1Char('?'));
    for (const auto &[keyword, value] : waits) {
        if (given.contains(keyword))
            continue;
        const QString setting = QStringLiteral("%1=%2").arg(QLatin1String(keyword)).arg(value);
        if (bUrl) {
            sResult += (std::exchange(bHasQuery, true) ? QLatin1Char('&') : QLatin1Char('?')) + setting;
        } else {
            sResult += QLatin1Char(' ') + setting;
        }
    }
    return sResult;
}

} // namespace ServerConnInfo

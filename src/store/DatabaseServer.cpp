#include "store/DatabaseServer.h"

#include "settings/SettingsFile.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

const QString kScheme = QStringLiteral("postgresql");
// The short scheme the client library reads too.
const QString kShortScheme = QStringLiteral("postgres");
const QString kSslModeKey = QStringLiteral("sslmode");

// Values with a blank, a quote or a backslash, and empty ones, are quoted; inside the
// quotes a quote and a backslash are escaped with a backslash.
QString quoted(const QString &sValue)
{
    // For example, "db1" stays as is, "my pass" becomes 'my pass', "it's" becomes 'it\'s', and an
    // empty value becomes ''.
    const bool bPlain = !sValue.isEmpty() && std::none_of(sValue.begin(), sValue.end(), [](QChar c) {
        return c.isSpace() || c == u'\'' || c == u'\\';
    });
    if (bPlain)
        return sValue;
    QString sText = sValue;
    sText.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + sText + u'\'';
}

} // namespace

QStringList TDatabaseServer::SslModes()
{
    return {QStringLiteral("disable"), QStringLiteral("prefer"), QStringLiteral("require"),
            QStringLiteral("verify-full")};
}

QString TDatabaseServer::connectionString(int iConnectTimeoutS) const
{
    QStringList parts;
    const auto add = [&parts](const char *keyword, const QString &sValue) {
        parts.append(QLatin1String(keyword) + u'=' + quoted(sValue));
    };
    if (!sHost.isEmpty())
        add("host", sHost);
    // Port and sslmode are always written; host, database, user and password only when set.
    add("port", QString::number(iPort));
    if (!sDatabase.isEmpty())
        add("dbname", sDatabase);
    if (!sUser.isEmpty())
        add("user", sUser);
    if (!sPassword.isEmpty())
        add("password", sPassword);
    add("sslmode", sSslMode);
    // A timeout of 0 or less writes none. Host db1, port 5432, database x, sslmode prefer and
    // timeout 10 give "host=db1 port=5432 dbname=x sslmode=prefer connect_timeout=10".
    if (iConnectTimeoutS > 0)
        add("connect_timeout", QString::number(iConnectTimeoutS));
    return parts.join(u' ');
}

QString TDatabaseServer::url() const
{
    QUrl url;
    url.setScheme(kScheme);
    // An empty user would still write the "@".
    if (!sUser.isEmpty())
        url.setUserName(sUser);
    url.setHost(sHost);
    url.setPort(iPort);
    // Encoded here, so that a "/" in the name is no second path segment.
    url.setPath(u'/' + QString::fromLatin1(QUrl::toPercentEncoding(sDatabase)), QUrl::TolerantMode);
    QUrlQuery query;
    query.addQueryItem(kSslModeKey, sSslMode);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString TDatabaseServer::displayName() const
{
    // An IPv6 host is bracketed so its colons stay apart from the port: user "u", host "::1", port
    // 5432 and database "x" show as "u@[::1]:5432/x".
    const QString sHostText = sHost.contains(u':') ? u'[' + sHost + u']' : sHost;
    const QString sAddress = QStringLiteral("%1:%2/%3").arg(sHostText).arg(iPort).arg(sDatabase);
    return sUser.isEmpty() ? sAddress : sUser + u'@' + sAddress;
}

bool TDatabaseServer::fromUrl(const QString &sUrl, TDatabaseServer &server, QString &sError)
{
    const auto fail = [&sError](const QString &sWhy) {
        sError = sWhy;
        return false;
    };
    // StrictMode refuses malformed escapes and characters not allowed in a URL instead of mending
    // them.
    const QUrl url(sUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return fail(QStringLiteral("The server URL is no valid URL."));
    if (url.scheme() != kScheme && url.scheme() != kShortScheme)
        return fail(QStringLiteral("The server URL must begin with postgresql://."));
    if (!url.password().isEmpty())
        return fail(QStringLiteral("The server URL carries a password; give it in PGPASSWORD or ~/.pgpass instead."));
    if (!url.fragment().isNull())
        return fail(QStringLiteral("The server URL has a fragment (#), which names nothing on a server."));

    TDatabaseServer read;
    read.sHost = url.host(QUrl::FullyDecoded);
    read.iPort = url.port(kDefaultPort);
    if (read.iPort < 1)
        return fail(QStringLiteral("The server URL has no valid port."));
    read.sUser = url.userName(QUrl::FullyDecoded);
    // Split before decoding: an encoded "/" belongs to the name.
    QString sPath = url.path(QUrl::FullyEncoded);
    if (sPath.startsWith(u'/'))
        sPath.remove(0, 1);
    if (sPath.contains(u'/'))
        return fail(QStringLiteral("The server URL names more than one database."));
    // For example, "/a%2Fb" leaves "a%2Fb", which has no "/" and decodes to the name "a/b".
    read.sDatabase = QUrl::fromPercentEncoding(sPath.toLatin1());
    const QUrlQuery query(url);
    // Each sslmode item overwrites the one before, so the last wins; with none, read keeps its
    // default.
    for (const auto &[sKey, sValue] : query.queryItems(QUrl::FullyDecoded)) {
        if (sKey != kSslModeKey)
            return fail(QStringLiteral("The server URL has the parameter \"%1\", which is not used; only sslmode is.")
                            .arg(sKey));
        if (!SslModes().contains(sValue))
            return fail(QStringLiteral("The server URL's sslmode must be one of %1.")
                            .arg(SslModes().join(QStringLiteral(", "))));
        read.sSslMode = sValue;
    }
    // server is written only on success; on any failure the caller's value is left untouched.
    server = read;
    return true;
}

bool TDatabaseServer::fromSettings(const TSettings &settings, TDatabaseServer &server)
{
    // No URL set is a plain false with no error text; a malformed URL is false too, and its reason
    // is dropped.
    if (settings.sDatabaseServer.isEmpty())
        return false;
    QString sError;
    if (!fromUrl(settings.sDatabaseServer, server, sError))
        return false;
    server.sPassword = settings.sDatabaseServerPassword;
    return true;
}

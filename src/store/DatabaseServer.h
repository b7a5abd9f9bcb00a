#pragma once

// The connection settings of a PostgreSQL server that holds sessions, in the two forms
// the server's client library reads: its keyword=value connection string, and the URL
// postgresql://user@host:port/database?sslmode=mode that the settings file keeps and
// an operator or a script writes. The URL never carries the password: the settings
// file keeps it enciphered beside the URL, and on a command line it would be visible
// to every user of the computer, so a URL with one is refused (the client library takes
// it from PGPASSWORD or ~/.pgpass instead). Refusals never repeat the URL, which
// may hold one.

#include <QString>
#include <QStringList>

struct TSettings;

struct TDatabaseServer
{
    static constexpr int kDefaultPort = 5432;

    // An empty host is the client library's default: the server's socket on this
    // computer. An empty database is the one named as the user.
    QString sHost;
    int iPort = kDefaultPort;
    QString sDatabase;
    QString sUser;
    QString sPassword;
    // How the connection is encrypted, one of SslModes().
    QString sSslMode = QStringLiteral("prefer");

    // The TLS modes offered: none, TLS where the server has it, TLS always, TLS with a
    // server certificate that is valid for the host.
    static QStringList SslModes();

    // The connection string of the client library, each value quoted where it must
    // be, the password included; with iConnectTimeoutS above 0 the connection gives
    // up after that many seconds.
    QString connectionString(int iConnectTimeoutS = 0) const;

    // The URL form, without the password.
    QString url() const;

    // How an operator knows the server: user@host:port/database, decoded, an IPv6
    // host in brackets.
    QString displayName() const;

    // Reads the URL form into a server with an empty password; false with the reason
    // (in English, without the URL) when it is no such URL.
    static bool fromUrl(const QString &sUrl, TDatabaseServer &server, QString &sError);

    // The server the settings set up (sDatabaseServer), with its password; false when
    // none is, or its URL is not readable.
    static bool fromSettings(const TSettings &settings, TDatabaseServer &server);

    friend bool operator==(const TDatabaseServer &, const TDatabaseServer &) = default;
};

// A database server's connection settings in the client library's connection string
// and in the URL form the settings file and the command line use, both also read back
// by the client library's own parser; and the kind of failure its messages tell of.

#include "postgres/ServerFailure.h"
#include "store/DatabaseServer.h"
#include "store/ServerConnInfo.h"

#include <QMap>
#include <QTest>

#include <libpq-fe.h>

namespace {

TDatabaseServer server(const QString &sHost, int iPort, const QString &sDatabase, const QString &sUser,
                       const QString &sPassword, const QString &sSslMode)
{
    TDatabaseServer s;
    s.sHost = sHost;
    s.iPort = iPort;
    s.sDatabase = sDatabase;
    s.sUser = sUser;
    s.sPassword = sPassword;
    s.sSslMode = sSslMode;
    return s;
}

// The settings the client library reads from a connection string or URL.
QMap<QString, QString> readByClientLibrary(const QString &sText)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(sText.toUtf8().constData(), &error);
    if (!options) {
        const QString sError = QString::fromUtf8(error);
        PQfreemem(error);
        return {{QStringLiteral("error"), sError}};
    }
    QMap<QString, QString> read;
    for (const PQconninfoOption *option = options; option->keyword; ++option) {
        if (option->val)
            read.insert(QString::fromUtf8(option->keyword), QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    return read;
}

} // namespace

Q_DECLARE_METATYPE(TDatabaseServer)

class TestDatabaseServer : public QObject
{
    Q_OBJECT

private slots:
    void connectionString_data()
    {
        QTest::addColumn<TDatabaseServer>("server");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("defaults") << TDatabaseServer{} << 0 << "port=5432 sslmode=prefer";
        QTest::newRow("plain") << server("db.example", 5433, "archive", "logger", "pw", "require") << 0
                               << "host=db.example port=5433 dbname=archive user=logger password=pw sslmode=require";
        QTest::newRow("blank") << server("db", 5432, "loudness archive", "", "two words", "disable") << 0
                               << "host=db port=5432 dbname='loudness archive' password='two words' sslmode=disable";
        QTest::newRow("quote") << server("db", 5432, "", "o'brien", "it's", "prefer") << 0
                               << "host=db port=5432 user='o\\'brien' password='it\\'s' sslmode=prefer";
        QTest::newRow("backslash") << server("db", 5432, "", "", "a\\b\\'", "prefer") << 0
                                   << "host=db port=5432 password='a\\\\b\\\\\\'' sslmode=prefer";
        QTest::newRow("IPv6") << server("::1", 5432, "x", "", "", "verify-full") << 0
                              << "host=::1 port=5432 dbname=x sslmode=verify-full";
        QTest::newRow("time-out") << server("db", 5432, "", "", "", "prefer") << 5
                                  << "host=db port=5432 sslmode=prefer connect_timeout=5";
        // clang-format on
    }

    void connectionString()
    {
        QFETCH(TDatabaseServer, server);
        QFETCH(int, timeout);
        QFETCH(QString, expected);
        QCOMPARE(server.connectionString(timeout), expected);
    }

    void clientLibraryReadsBothForms_data()
    {
        QTest::addColumn<TDatabaseServer>("server");
        // clang-format off
        QTest::newRow("plain") << server("db.example", 5433, "archive", "logger", "pw", "require");
        QTest::newRow("blanks and quotes") << server("db.example", 5432, "loudness archive", "o'brien", " it's two words ", "prefer");
        QTest::newRow("backslashes") << server("db.example", 5432, "a\\b", "c\\", "\\'\\", "disable");
        QTest::newRow("IPv6") << server("2001:db8::7", 5432, "archive", "logger", "pw", "verify-full");
        QTest::newRow("URL characters") << server("db.example", 5432, "a/b?c#d=e&f", "ståff@x:y", "p@ss:w/rd", "prefer");
        QTest::newRow("defaults") << TDatabaseServer{};
        // clang-format on
    }

    // What the client library reads from the connection string is the server, password
    // and time-out included; from the URL, the same without the password.
    void clientLibraryReadsBothForms()
    {
        QFETCH(TDatabaseServer, server);
        QMap<QString, QString> expected;
        if (!server.sHost.isEmpty())
            expected.insert(QStringLiteral("host"), server.sHost);
        expected.insert(QStringLiteral("port"), QString::number(server.iPort));
        if (!server.sDatabase.isEmpty())
            expected.insert(QStringLiteral("dbname"), server.sDatabase);
        if (!server.sUser.isEmpty())
            expected.insert(QStringLiteral("user"), server.sUser);
        expected.insert(QStringLiteral("sslmode"), server.sSslMode);

        QMap<QString, QString> withPassword = expected;
        if (!server.sPassword.isEmpty())
            withPassword.insert(QStringLiteral("password"), server.sPassword);
        withPassword.insert(QStringLiteral("connect_timeout"), QStringLiteral("7"));
        QCOMPARE(readByClientLibrary(server.connectionString(7)), withPassword);
        QCOMPARE(readByClientLibrary(server.url()), expected);
    }

    void fromUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<TDatabaseServer>("expected");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("full") << "postgresql://logger@db.example:5433/archive?sslmode=require"
                              << server("db.example", 5433, "archive", "logger", "", "require") << "";
        QTest::newRow("defaults") << "postgres://db.example/archive"
                                  << server("db.example", 5432, "archive", "", "", "prefer") << "";
        QTest::newRow("IPv6") << "postgresql://logger@[2001:db8::7]:6543/archive"
                              << server("2001:db8::7", 6543, "archive", "logger", "", "prefer") << "";
        QTest::newRow("percent-encoded") << "postgresql://st%C3%A5ff%20a@db.example/sessions%202026?sslmode=verify-full"
                                         << server("db.example", 5432, "sessions 2026", "ståff a", "", "verify-full") << "";
        QTest::newRow("no database") << "postgresql://db.example" << server("db.example", 5432, "", "", "", "prefer") << "";
        QTest::newRow("other scheme") << "http://db.example/archive" << TDatabaseServer{} << "must begin with postgresql://";
        QTest::newRow("no URL") << "db.example:5432" << TDatabaseServer{} << "must begin with postgresql://";
        QTest::newRow("password") << "postgresql://logger:s3cret@db.example/archive" << TDatabaseServer{} << "carries a password";
        QTest::newRow("unknown mode") << "postgresql://db.example/archive?sslmode=sometimes" << TDatabaseServer{} << "sslmode must be one of disable, prefer, require, verify-full";
        QTest::newRow("other parameter") << "postgresql://db.example/archive?connect_timeout=3" << TDatabaseServer{} << "the parameter \"connect_timeout\"";
        QTest::newRow("bad port") << "postgresql://db.example:54x/archive" << TDatabaseServer{} << "no valid URL";
        QTest::newRow("port 0") << "postgresql://db.example:0/archive" << TDatabaseServer{} << "no valid port";
        QTest::newRow("two databases") << "postgresql://db.example/a/b" << TDatabaseServer{} << "more than one database";
        QTest::newRow("fragment") << "postgresql://db.example/a#b" << TDatabaseServer{} << "fragment";
        QTest::newRow("IPv6 without brackets") << "postgresql://2001:db8::7/archive" << TDatabaseServer{} << "no valid URL";
        // clang-format on
    }

    void fromUrl()
    {
        QFETCH(QString, url);
        QFETCH(TDatabaseServer, expected);
        QFETCH(QString, error);
        TDatabaseServer read;
        read.sPassword = QStringLiteral("kept apart");
        QString sError;
        const bool bRead = TDatabaseServer::fromUrl(url, read, sError);
        QVERIFY2(sError.contains(error), qPrintable(sError));
        QCOMPARE(bRead, error.isEmpty());
        if (bRead)
            QCOMPARE(read, expected);
        // A refusal never repeats what it refused, which may hold a password.
        QVERIFY(!sError.contains(QStringLiteral("s3cret")));
    }

    void urlReadsBack_data()
    {
        QTest::addColumn<TDatabaseServer>("server");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("plain") << server("db.example", 5433, "archive", "logger", "", "require")
                               << "postgresql://logger@db.example:5433/archive?sslmode=require"
                               << "logger@db.example:5433/archive";
        QTest::newRow("IPv6") << server("::1", 5432, "archive", "logger", "", "prefer")
                              << "postgresql://logger@[::1]:5432/archive?sslmode=prefer"
                              << "logger@[::1]:5432/archive";
        QTest::newRow("characters") << server("db.example", 5432, "a/b?c#d e", "ståff@x:y", "", "disable")
                                    << "postgresql://st%C3%A5ff%40x%3Ay@db.example:5432/a%2Fb%3Fc%23d%20e?sslmode=disable"
                                    << "ståff@x:y@db.example:5432/a/b?c#d e";
        QTest::newRow("no user") << server("db.example", 5432, "archive", "", "", "prefer")
                                 << "postgresql://db.example:5432/archive?sslmode=prefer"
                                 << "db.example:5432/archive";
        // clang-format on
    }

    // The URL written names the same server, without its password, as does the name
    // the operator sees.
    void urlReadsBack()
    {
        QFETCH(TDatabaseServer, server);
        QFETCH(QString, url);
        QFETCH(QString, name);
        TDatabaseServer withPassword = server;
        withPassword.sPassword = QStringLiteral("never in the URL");
        QCOMPARE(withPassword.url(), url);
        QCOMPARE(withPassword.displayName(), name);
        TDatabaseServer read;
        QString sError;
        QVERIFY2(TDatabaseServer::fromUrl(url, read, sError), qPrintable(sError));
        QCOMPARE(read, server);
    }

    // Every connection of the program's stores waits for a server that vanished no
    // longer than its own settings say, in either form of the string, and keeps what
    // the string sets itself.
    void serverWaitsAreAddedUnlessGiven_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QStringList>("expected");
        const QStringList defaults{"10", "1", "15", "5", "3", "30000"};
        // clang-format off
        QTest::newRow("keywords") << "host=db dbname=archive" << defaults;
        QTest::newRow("URL") << "postgresql://logger@db/archive" << defaults;
        QTest::newRow("URL with a query") << "postgresql://logger@db/archive?sslmode=disable" << defaults;
        QTest::newRow("keywords set") << "host=db dbname=archive connect_timeout=3 keepalives_idle=60"
                                      << QStringList{"3", "1", "60", "5", "3", "30000"};
        QTest::newRow("URL sets") << "postgres://db/archive?tcp_user_timeout=1000&keepalives=0"
                                  << QStringList{"10", "0", "15", "5", "3", "1000"};
        QTest::newRow("unreadable") << "host='unclosed" << QStringList();
        // clang-format on
    }

    void serverWaitsAreAddedUnlessGiven()
    {
        QFETCH(QString, given);
        QFETCH(QStringList, expected);
        const QString sWithWaits = ServerConnInfo::WithConnectTimeout(given);
        if (expected.isEmpty()) {
            QCOMPARE(sWithWaits, given);
            return;
        }
        const QMap<QString, QString> read = readByClientLibrary(sWithWaits);
        QStringList waits;
        for (const char *keyword : {"connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval",
                                    "keepalives_count", "tcp_user_timeout"})
            waits << read.value(QLatin1String(keyword));
        QCOMPARE(waits, expected);
        QCOMPARE(read.value(QStringLiteral("dbname")), QStringLiteral("archive"));
    }

    // The client library's and the store's words for a failure, as the operator is told
    // of it.
    void failuresAreToldByKind_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<ServerFailure::Kind>("kind");
        using K = ServerFailure::Kind;
        // clang-format off
        QTest::newRow("refused")      << "connection to server at \"127.0.0.1\", port 5432 failed: Connection refused\n\tIs the server running on that host and accepting TCP/IP connections?" << K::Unreachable;
        QTest::newRow("unknown host") << "could not translate host name \"archive\" to address: Name or service not known" << K::Unreachable;
        QTest::newRow("connect time") << "connection to server at \"127.0.0.1\", port 5432 failed: timeout expired" << K::NoAnswer;
        QTest::newRow("silent")       << "The server did not answer within 30 s." << K::NoAnswer;
        QTest::newRow("dropped")      << "server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally" << K::NoAnswer;
        QTest::newRow("password")     << "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication failed for user \"vexo\"" << K::Login;
        QTest::newRow("no password")  << "connection to server at \"127.0.0.1\", port 5432 failed: fe_sendauth: no password supplied" << K::Login;
        QTest::newRow("lock")         << "ERROR:  canceling statement due to lock timeout" << K::Other;
        QTest::newRow("permission")   << "ERROR:  permission denied for table kst_sessions" << K::Other;
        // clang-format on
    }
    void failuresAreToldByKind()
    {
        QFETCH(QString, message);
        QFETCH(ServerFailure::Kind, kind);
        QCOMPARE(ServerFailure::classify(message), kind);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseServer)
#include "tst_databaseserver.moc"

#pragma once

// A PostgreSQL 15 server of the test's own (tests/postgres-cluster): a throw-away cluster
// on 127.0.0.1 and a free port, made when the object is and removed with it. Should the
// test crash or be killed first, the script's watchdog removes it. Each test case takes
// a fresh database of its own (createDatabase), so cases never see each other's rows.
//
// The suite that uses it calls vexo_use_postgres(<suite>) in tests/CMakeLists.txt.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <pqxx/pqxx>

class PostgresCluster
{
public:
    PostgresCluster()
    {
        QProcess script;
        script.start(QStringLiteral(VEXO_POSTGRES_CLUSTER),
                     {QStringLiteral("start"), QString::number(QCoreApplication::applicationPid())});
        // initdb on a busy machine takes a few seconds.
        if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
            m_sFailure = QStringLiteral("the cluster did not start: ") + script.errorString() + QLatin1Char(' ')
                         + QString::fromLocal8Bit(script.readAllStandardError());
            return;
        }
        const QStringList lines = QString::fromUtf8(script.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            const QString key = line.left(equals);
            const QString value = line.mid(equals + 1);
            if (key == QLatin1String("folder"))
                m_sFolder = value;
            else if (key == QLatin1String("port"))
                m_iPort = value.toInt();
            else if (key == QLatin1String("conninfo"))
                m_sConnInfo = value;
        }
        if (m_sFolder.isEmpty() || m_iPort == 0 || m_sConnInfo.isEmpty())
            m_sFailure = QStringLiteral("the cluster script printed no folder, port and conninfo");
    }

    ~PostgresCluster()
    {
        if (!m_sFolder.isEmpty())
            QProcess::execute(QStringLiteral(VEXO_POSTGRES_CLUSTER), {QStringLiteral("stop"), m_sFolder});
    }

    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    // Empty when the server runs; else why it does not.
    QString failure() const { return m_sFailure; }
    int port() const { return m_iPort; }
    // The superuser's keyword=value connection string for the database "postgres".
    QString connInfo() const { return m_sConnInfo; }

    // The connection string with one keyword replaced (dbname, password, ...), its value
    // quoted as libpq reads it.
    QString connInfoWith(const QString &sKeyword, const QString &sValue) const
    {
        QString quoted = sValue;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        QStringList parts = m_sConnInfo.split(QLatin1Char(' '));
        for (QString &part : parts) {
            if (part.startsWith(sKeyword + QLatin1Char('=')))
                part = sKeyword + QStringLiteral("='") + quoted + QLatin1Char('\'');
        }
        return parts.join(QLatin1Char(' '));
    }

    // A new empty database (dropped first when a case before made it) and the
    // connection string that reaches it. Throws pqxx's exception on failure.
    QString createDatabase(const QString &sName) const
    {
        pqxx::connection connection(m_sConnInfo.toStdString());
        pqxx::nontransaction work(connection);
        const std::string name = connection.quote_name(sName.toStdString());
        work.exec0("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
        work.exec0("CREATE DATABASE " + name);
        return connInfoWith(QStringLiteral("dbname"), sName);
    }

    // Runs pg_ctl on the cluster ("stop", "-m", "fast" or "start"); true when it succeeded.
    bool pgCtl(const QStringList &arguments) const
    {
        return QProcess::execute(QStringLiteral(VEXO_POSTGRES_CLUSTER),
                                 QStringList{QStringLiteral("pg_ctl"), m_sFolder} + arguments)
               == 0;
    }

private:
    QString m_sFolder;
    int m_iPort = 0;
    QString m_sConnInfo;
    QString m_sFailure;
};

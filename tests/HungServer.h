#pragma once

// A server whose processes hang, as a test's PostgresCluster plays it: the postmaster
// and every process it started are stopped (SIGSTOP), so connections stay open, the
// kernel still acknowledges what is sent, and nothing answers. They go on (SIGCONT)
// when the object goes, whatever the test did meanwhile. Linux only (it reads /proc).

#include "PostgresCluster.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <csignal>
#include <sys/types.h>

class HungServer
{
public:
    // sConnInfo reaches a database of the cluster as its superuser.
    explicit HungServer(const QString &sConnInfo)
    {
        qint64 iPostmaster = 0;
        {
            pqxx::connection connection(sConnInfo.toStdString());
            pqxx::nontransaction work(connection);
            iPostmaster = parentOf(work.exec1("SELECT pg_backend_pid()")[0].as<qint64>());
        }
        if (iPostmaster <= 1)
            return;
        // The postmaster first, so that it starts no process once its children are counted.
        m_processes << iPostmaster;
        ::kill(pid_t(iPostmaster), SIGSTOP);
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &sEntry : entries) {
            bool bNumber = false;
            const qint64 iProcess = sEntry.toLongLong(&bNumber);
            if (bNumber && parentOf(iProcess) == iPostmaster) {
                m_processes << iProcess;
                ::kill(pid_t(iProcess), SIGSTOP);
            }
        }
    }
    ~HungServer() { resume(); }
    HungServer(const HungServer &) = delete;
    HungServer &operator=(const HungServer &) = delete;

    // The postmaster and its children were found and stopped.
    bool hangs() const { return m_processes.size() > 1; }
    void resume()
    {
        for (const qint64 iProcess : std::as_const(m_processes))
            ::kill(pid_t(iProcess), SIGCONT);
        m_processes.clear();
    }

private:
    static qint64 parentOf(qint64 iProcess)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(iProcess));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
    }

    QList<qint64> m_processes;
};

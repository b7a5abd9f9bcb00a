#pragma once

// Whether the database server in use answers, kept current: a connection is tried on
// a thread of the pool (ServerConnectionProbe, never on the caller's thread) when the
// server is watched, each interval after the last try ended, and at once on check()
// (a statement failed, so the answer may have changed). changed() reports each change
// of the answer, the first one too; nothing is tried while no server is watched.

#include "store/DatabaseServer.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

class ServerConnectionProbe;

class ServerReachability : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kInterval{5};

    explicit ServerReachability(QObject *parent = nullptr);

    // Watches the server from now on (its first try at once), or nothing.
    void watch(const std::optional<TDatabaseServer> &server);
    // Tries again now, unless a try is under way.
    void check();
    // Only tests shorten it.
    void setInterval(std::chrono::milliseconds interval) { m_timer.setInterval(interval); }

signals:
    void changed(bool bReachable, const QString &sText);

private:
    void tried(bool bConnected, const QString &sText);

    ServerConnectionProbe *m_probe;
    QTimer m_timer;
    std::optional<TDatabaseServer> m_server;
    std::optional<bool> m_bReachable;
};

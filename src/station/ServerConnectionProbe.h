#pragma once

// Tries once whether a database server takes a connection with given settings,
// as the server connection dialog's "Test connection" does. The attempt runs on
// a thread of the pool, never on the caller's, and gives up after
// ServerConnInfo::kProbeConnectTimeoutS seconds per address of the host (a host
// name the resolver does not answer for may take longer). Its outcome arrives as finished() on
// the caller's thread. One attempt at a time: a new start() or abandon() drops
// the one running, whose outcome is then never announced (the attempt itself
// ends on its own, within its time-out).

#include "store/DatabaseServer.h"

#include <QObject>
#include <QPointer>

template <typename T>
class QFutureWatcher;

struct TServerProbeResult
{
    bool bConnected = false;
    // The server's version ("15.18") after a connection, else the client
    // library's account of the failure.
    QString sText;
};

class ServerConnectionProbe : public QObject
{
    Q_OBJECT

public:
    explicit ServerConnectionProbe(QObject *parent = nullptr);
    ~ServerConnectionProbe() override;

    void start(const TDatabaseServer &server);
    void abandon();
    bool isRunning() const { return !m_watcher.isNull(); }

signals:
    void finished(bool bConnected, const QString &sText);

private:
    QPointer<QFutureWatcher<TServerProbeResult>> m_watcher;
};

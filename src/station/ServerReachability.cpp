/*
 * Polls a server with one ServerConnectionProbe and a single-shot timer. The timer restarts only
 * when a try ends, in tried, so tries never overlap and each interval counts from the end of the
 * last one. m_bReachable starts empty after every watch, so the first answer is always emitted.
 */
#include "station/ServerReachability.h"

#include "station/ServerConnectionProbe.h"

ServerReachability::ServerReachability(QObject *parent)
    : QObject(parent)
    , m_probe(new ServerConnectionProbe(this))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kInterval);
    connect(&m_timer, &QTimer::timeout, this, &ServerReachability::check);
    connect(m_probe, &ServerConnectionProbe::finished, this, &ServerReachability::tried);
}

void ServerReachability::watch(const std::optional<TDatabaseServer> &server)
{
    m_probe->abandon();
    m_timer.stop();
    m_server = server;
    m_bReachable.reset();
    if (m_server)
        check();
}

void ServerReachability::check()
{
    if (!m_server || m_probe->isRunning())
        return;
    m_timer.stop();
    m_probe->start(*m_server);
}

void ServerReachability::tried(bool bConnected, const QString &sText)
{
    m_timer.start();
    if (m_bReachable == bConnected)
        return;
    m_bReachable = bConnected;
    emit changed(bConnected, sText);
}

/*
 * Runs one connection attempt on the global thread pool and reports it through a QFutureWatcher
 * that this object owns. The pool task shares only the promise, never this object. abandon
 * disconnects and drops the current watcher so that a late result goes nowhere. A non-null
 * m_watcher is what isRunning reports.
 */
#include "station/ServerConnectionProbe.h"

#include "store/ServerConnInfo.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <pqxx/pqxx>

#include <memory>
#include <string>

namespace {

TServerProbeResult connectOnce(const std::string &sConnection)
{
    TServerProbeResult result;
    try {
        pqxx::connection connection(sConnection);
        // Encoded as major * 10000 + minor since version 10.
        const int iVersion = connection.server_version();
        result.bConnected = true;
        // Splits the encoded number, e.g. 150018 gives "15.18".
        result.sText = QStringLiteral("%1.%2").arg(iVersion / 10000).arg(iVersion % 10000);
    } catch (const std::exception &failure) {
        // Any failure, the time-out included, becomes the text, collapsed onto one line by
        // simplified().
        result.sText = QString::fromLocal8Bit(failure.what()).simplified();
    }
    return result;
}

} // namespace

ServerConnectionProbe::ServerConnectionProbe(QObject *parent)
    : QObject(parent)
{
}

ServerConnectionProbe::~ServerConnectionProbe()
{
    abandon();
}

void ServerConnectionProbe::start(const TDatabaseServer &server)
{
    abandon();
    auto promise = std::make_shared<QPromise<TServerProbeResult>>();
    auto *watcher = new QFutureWatcher<TServerProbeResult>(this);
    m_watcher = watcher;
    // m_watcher is cleared before the emit, so a slot that calls start() again does not find a try
    // still running.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const TServerProbeResult result = watcher->result();
        watcher->deleteLater();
        m_watcher = nullptr;
        emit finished(result.bConnected, result.sText);
    });
    // The future is attached before the task is queued, so the watcher is in place before any
    // result can arrive.
    watcher->setFuture(promise->future());
    promise->start();
    // The attempt holds nothing of this object, which may be gone when it ends.
    QThreadPool::globalInstance()->start(
        [promise, sConnection = server.connectionString(ServerConnInfo::kProbeConnectTimeoutS).toStdString()] {
            promise->addResult(connectOnce(sConnection));
            promise->finish();
        });
}

void ServerConnectionProbe::abandon()
{
    if (QFutureWatcher<TServerProbeResult> *watcher = m_watcher.data()) {
        // Disconnecting from this removes the finished lambda, so this watcher's outcome is never
        // emitted.
        watcher->disconnect(this);
        watcher->deleteLater();
        m_watcher = nullptr;
    }
}

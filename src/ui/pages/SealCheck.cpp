#include "ui/pages/SealCheck.h"

#include "access/StoreSealCheck.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>

SealCheck::SealCheck(QObject *parent)
    : QObject(parent)
{
    m_launch.setSingleShot(true);
    m_launch.setInterval(0);
    connect(&m_launch, &QTimer::timeout, this, &SealCheck::launch);
}

void SealCheck::start(const StoreLocation &location, const QString &sReportID)
{
    cancel();
    m_location = location;
    m_sReportID = sReportID;
    m_launch.start();
}

void SealCheck::launch()
{
    const StoreLocation location = m_location;
    const QString sReportID = m_sReportID;
    // The task holds nothing of this object: it may outlive it, and the pool is waited
    // for when the program ends.
    auto promise = std::make_shared<QPromise<Outcome>>();
    m_pending = new QFutureWatcher<Outcome>(this);
    connect(m_pending, &QFutureWatcher<Outcome>::finished, this, [this, watcher = m_pending, sReportID] {
        const Outcome outcome = watcher->future().result();
        watcher->deleteLater();
        m_pending = nullptr;
        emit checked(sReportID, outcome);
    });
    m_pending->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, location, sReportID] {
        promise->addResult(StoreSealCheck::verify(location, sReportID));
        promise->finish();
    });
}

void SealCheck::cancel()
{
    m_launch.stop();
    // A watcher gone reports nothing: the dropped check's result goes with its task.
    delete m_pending;
    m_pending = nullptr;
}

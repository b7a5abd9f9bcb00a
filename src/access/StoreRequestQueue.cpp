#include "access/StoreRequestQueue.h"

#include "access/SessionStoreFactory.h"
#include "store/dbSQLite.h"

// The queue's connection, touched on its thread only.
struct StoreRequestQueue::Connection
{
    std::unique_ptr<SessionStore> store;
    StoreLocation location;

    SessionStore *to(const StoreLocation &wanted, QString &sError)
    {
        if (store && wanted == location)
            return store.get();
        store.reset();
        location = wanted;
        if (wanted.isServer()) {
            store = SessionStoreFactory::open(wanted, sError);
        } else {
            // As the window's store on the file: kept even when the file did not open.
            auto file = std::make_unique<TdbSQLite>();
            file->OpenSQLiteDB(wanted.sFile);
            store = std::move(file);
        }
        return store.get();
    }
};

StoreRequestQueue::StoreRequestQueue(QObject *parent)
    : QObject(parent)
    , m_runner(new QObject)
    , m_connection(std::make_shared<Connection>())
    , m_generation(std::make_shared<std::atomic<quint64>>(0))
{
    m_thread.setObjectName(QStringLiteral("Store requests"));
    m_runner->moveToThread(&m_thread);
    m_thread.start();
}

StoreRequestQueue::~StoreRequestQueue()
{
    drop();
    m_thread.quit();
    m_thread.wait();
    delete m_runner;
}

void StoreRequestQueue::enqueue(const StoreLocation &location, Job job)
{
    if (m_iPending++ == 0)
        emit busyChanged(true);
    const quint64 iGeneration = m_generation->load();
    QMetaObject::invokeMethod(
        m_runner,
        [this, connection = m_connection, current = m_generation, location, job = std::move(job), iGeneration] {
            Delivery delivery;
            if (iGeneration == current->load()) {
                QString sError;
                SessionStore *store = location.isEmpty() ? nullptr : connection->to(location, sError);
                delivery = job(store, sError);
            }
            // This object outlives the thread: its destructor waits for it.
            QMetaObject::invokeMethod(
                this, [this, iGeneration, delivery = std::move(delivery)] { finished(iGeneration, delivery); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void StoreRequestQueue::finished(quint64 iGeneration, const Delivery &delivery)
{
    // Handled before the count goes down, so a result that asks for more keeps the
    // queue busy without a moment idle.
    if (delivery && iGeneration == m_generation->load())
        delivery();
    if (--m_iPending == 0)
        emit busyChanged(false);
}

void StoreRequestQueue::drop()
{
    ++*m_generation;
}

/*
 * Keeps the current SessionStore and its location, and replaces them only through use(), which
 * emits changed(). openFile() and clear() swap the store at once. openInBackground() hands the
 * opening to a pool task through a QPromise; a QFutureWatcher owned by this object watches its
 * future, and the watcher's finished handler either installs the new store or reports the failure.
 * Each of these entry points first calls abandonOpening(), so only the latest watcher stays
 * connected.
 */
#include "access/CurrentStore.h"

#include "access/SessionStoreFactory.h"
#include "store/dbSQLite.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

// What an opening on the pool hands back: the connected store, or why there is none.
struct StoreOpening
{
    std::unique_ptr<SessionStore> store;
    QString sError;
};

CurrentStore::CurrentStore(QObject *parent)
    : QObject(parent)
    , m_store(std::make_unique<TdbSQLite>())
{
}

CurrentStore::~CurrentStore()
{
    abandonOpening();
}

bool CurrentStore::openFile(const QString &sFile)
{
    abandonOpening();
    auto file = std::make_unique<TdbSQLite>();
    const bool bOpened = file->OpenSQLiteDB(sFile);
    // The store is replaced even when bOpened is false.
    use(std::move(file), StoreLocation::file(sFile));
    return bOpened;
}

void CurrentStore::clear()
{
    abandonOpening();
    use(std::make_unique<TdbSQLite>(), StoreLocation());
}

void CurrentStore::use(std::unique_ptr<SessionStore> store, const StoreLocation &location)
{
    m_store = std::move(store);
    m_location = location;
    emit changed();
}

void CurrentStore::openInBackground(const StoreLocation &location)
{
    abandonOpening();
    using Watcher = QFutureWatcher<std::shared_ptr<StoreOpening>>;
    auto promise = std::make_shared<QPromise<std::shared_ptr<StoreOpening>>>();
    auto *watcher = new Watcher(this);
    m_opening = watcher;
    m_openingLocation = location;
    // The handler is connected before setFuture(), so a task that finishes at once still reaches
    // it.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, location] {
        const std::shared_ptr<StoreOpening> opening = watcher->result();
        // The watcher is the sender of the signal being handled, so it is deleted later, not here.
        watcher->deleteLater();
        // Cleared before openFailed() or use() emit, so slots on those signals see isOpening()
        // false.
        m_opening = nullptr;
        m_openingLocation = {};
        if (!opening->store) {
            emit openFailed(location, opening->sError);
            return;
        }
        use(std::move(opening->store), location);
        emit openedInBackground();
    });
    watcher->setFuture(promise->future());
    promise->start();
    // The task holds nothing of this object, which may be gone when it ends; a store
    // nobody waits for any more closes with the task's last reference.
    QThreadPool::globalInstance()->start([promise, location] {
        auto opening = std::make_shared<StoreOpening>();
        opening->store = SessionStoreFactory::open(location, opening->sError);
        promise->addResult(opening);
        promise->finish();
    });
}

void CurrentStore::abandonOpening()
{
    if (auto *watcher = m_opening.data()) {
        // Cutting only the link to this object keeps the task running untouched; its outcome is
        // simply never handled.
        watcher->disconnect(this);
        watcher->deleteLater();
    }
    m_opening = nullptr;
    m_openingLocation = {};
}

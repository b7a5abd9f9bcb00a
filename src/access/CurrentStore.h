#pragma once

// The store the window shows and logs into, and where it is: the one owner of both, so
// the browser, the logging side and the database dialog always agree on it. Before a
// store is chosen (and after the one in use was removed) it holds an SQLite store on no
// file, whose statements fail as a closed file's do.
//
// A file opens at once. A server may take up to its connect time-out to answer, so it
// is opened on a thread of the pool: the store in use stays until the new one is
// connected, then takes its place (changed(), openedInBackground()); a server that
// cannot be reached leaves it as it was (openFailed()). Choosing anything else
// meanwhile drops the opening under way, whose outcome then never arrives.

#include "store/SessionStore.h"
#include "store/StoreLocation.h"

#include <QObject>
#include <QPointer>

#include <memory>

template <typename T>
class QFutureWatcher;
struct StoreOpening;

class CurrentStore : public QObject
{
    Q_OBJECT

public:
    explicit CurrentStore(QObject *parent = nullptr);
    ~CurrentStore() override;

    SessionStore &store() { return *m_store; }
    const SessionStore &store() const { return *m_store; }
    const StoreLocation &location() const { return m_location; }

    // Makes the file the current store; false when it could not be opened (the file is
    // the location all the same, its statements failing until it can be).
    bool openFile(const QString &sFile);
    // No store: the one in use was removed from the list.
    void clear();
    // Opens the location off this thread; see above.
    void openInBackground(const StoreLocation &location);
    bool isOpening() const { return !m_opening.isNull(); }
    // The location being opened in the background; empty when none is.
    const StoreLocation &opening() const { return m_openingLocation; }

signals:
    // Another store (or none) is current.
    void changed();
    // The store opened in the background is current now.
    void openedInBackground();
    void openFailed(const StoreLocation &location, const QString &sError);

private:
    void use(std::unique_ptr<SessionStore> store, const StoreLocation &location);
    void abandonOpening();

    std::unique_ptr<SessionStore> m_store;
    StoreLocation m_location;
    QPointer<QFutureWatcher<std::shared_ptr<StoreOpening>>> m_opening;
    StoreLocation m_openingLocation;
};

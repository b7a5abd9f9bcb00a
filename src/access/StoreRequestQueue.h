#pragma once

// Statements on a store run one after another on a thread of their own, on a
// connection of their own to the location each request names, so the thread that asks
// never waits for the store: not for a server that takes its connect time-out to be
// found gone, a lock held by another connection, or a file another program keeps busy.
//
// The connection is opened at the first request and again for a request that names
// another location, or after the server could not be reached; a server's connection
// that was lost is opened again by its next statement. A file that cannot be opened
// fails each statement as the window's own store on it does.
//
// Each request's result comes back on the queue's thread, in the order the requests
// were made. drop() forgets the requests made before it: those not started are not
// run, and no result of any of them arrives. The destructor waits for the statement
// under way, which the store's own time-outs bound.

#include "store/StoreLocation.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class SessionStore;

class StoreRequestQueue : public QObject
{
    Q_OBJECT

public:
    explicit StoreRequestQueue(QObject *parent = nullptr);
    ~StoreRequestQueue() override;

    // Runs work on the queue's connection to the location; done gets what it returned.
    // When no connection could be opened, done gets a default Result whose sError (a
    // QString member every Result has) says why.
    template <typename Result>
    void run(const StoreLocation &location, std::function<Result(SessionStore &)> work,
             std::function<void(Result)> done)
    {
        enqueue(location, [work = std::move(work), done = std::move(done)](SessionStore *store, const QString &sError) {
            Result result;
            if (store)
                result = work(*store);
            else
                result.sError = sError;
            return Delivery([done, result = std::move(result)]() mutable { done(std::move(result)); });
        });
    }

    // Runs work on the queue's thread in order with the other requests, without a
    // connection: for local files read alongside the store's results, also while no store
    // is in use or the server cannot be reached.
    template <typename Result>
    void run(std::function<Result()> work, std::function<void(Result)> done)
    {
        enqueue({}, [work = std::move(work), done = std::move(done)](SessionStore *, const QString &) {
            return Delivery([done, result = work()]() mutable { done(std::move(result)); });
        });
    }

    // Forgets the requests made so far (the store they were for is no longer in use).
    void drop();
    // A request is waiting or under way, or its result has not been handled yet.
    bool isBusy() const { return m_iPending > 0; }

signals:
    // The queue became busy, or went idle after the last result was handled.
    void busyChanged(bool bBusy);

private:
    struct Connection;
    // What a request hands back to the queue's thread.
    using Delivery = std::function<void()>;
    // A request as the connection's thread runs it: given the store, or no store and
    // why, it returns the delivery of its result.
    using Job = std::function<Delivery(SessionStore *store, const QString &sError)>;

    void enqueue(const StoreLocation &location, Job job);
    void finished(quint64 iGeneration, const Delivery &delivery);

    QThread m_thread;
    // Lives on m_thread; every request is run through it.
    QObject *m_runner;
    std::shared_ptr<Connection> m_connection;
    // Raised by drop(); a request carries the value it was made under.
    std::shared_ptr<std::atomic<quint64>> m_generation;
    int m_iPending = 0;
};

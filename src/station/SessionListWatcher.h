#pragma once

// Tells a window browsing the station's server when its session list changed: any
// connection that stores, ends, edits or removes a session header announces it
// (ServerArchiveLayout), and this watcher hears it on a connection of its own.
//
// It never polls and never holds the thread: connecting and listening run on libpq's
// socket in the event loop. When the server goes away, or cannot be reached, it tries
// again after a wait that doubles from firstRetryMs up to lastRetryMs; each time it is
// listening again it says so, as changes made meanwhile were not heard.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QSocketNotifier;

class SessionListWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLastRetryMs = 60000;

    explicit SessionListWatcher(QObject *parent = nullptr);
    ~SessionListWatcher() override;

    // Listens on the server of this libpq connection string (keyword=value or a
    // postgresql:// URL), from now until stop() or the next watch(). Connecting gives
    // up after the string's connect_timeout, else ServerConnInfo::kConnectTimeoutS.
    void watch(const QString &sConnInfo);
    void stop();
    bool isListening() const { return m_state == State::Listening; }
    // The waits between attempts to reach the server (tests shorten them).
    void setRetryWaits(int iFirstMs, int iLastMs);

signals:
    // Listening (again): changes made before now were not heard, so the list should be
    // read anew.
    void listening();
    // The report ids of sessions stored, changed or removed, as they came in together.
    void sessionsChanged(const QStringList &reportIds);
    // The connection failed or was lost; the next attempt follows by itself.
    void connectionLost(const QString &sMessage);

private:
    enum class State { Stopped, Connecting, Subscribing, Listening, Waiting };

    struct Link;

    void connectNow();
    void advanceConnect();
    void readSocket();
    void watchSocket(bool bRead, bool bWrite);
    void fail(const QString &sMessage);

    QString m_sConnInfo;
    std::unique_ptr<Link> m_link;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable;
    QTimer m_retry;
    QTimer m_connectTimeout;
    State m_state = State::Stopped;
    int m_iFirstRetryMs = kFirstRetryMs;
    int m_iLastRetryMs = kLastRetryMs;
    int m_iRetryMs = kFirstRetryMs;
    int m_iConnectTimeoutS = 0;
};

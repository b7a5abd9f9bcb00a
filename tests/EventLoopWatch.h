#pragma once

// The longest time the event loop of the thread that makes it went without running a
// timer that wants to run every 10 ms: whatever holds that thread shows as a gap.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class EventLoopWatch : public QObject
{
public:
    EventLoopWatch()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = qMax(m_longest, m_clock.restart());
            ++m_ticks;
        });
        m_clock.start();
        m_timer.start();
    }
    // The gap still open counts too: the thread may be held right now.
    qint64 longestGapMs() const { return qMax(m_longest, m_clock.elapsed()); }
    // How often the timer ran, so a test can see the watch running before it starts.
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

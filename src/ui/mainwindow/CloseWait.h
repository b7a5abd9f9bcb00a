#pragma once

// Closing the window while a session is logged: the operator agreed, the session was
// told to stop, and its end arrives through the event loop. Meanwhile nothing may be
// started on the window, which shows the wait cursor; the window closes when logging
// has ended (the session ended and stored, or the worker closed) or when the wait is
// over, whichever comes first.
//
// Apart from the window so that the wait, its cursor and its time-out have one owner.

#include <QObject>

#include <chrono>

class QMainWindow;
class QTimer;
class TLoggingController;

class CloseWait : public QObject
{
    Q_OBJECT

public:
    CloseWait(QMainWindow &window, const TLoggingController &controller);
    ~CloseWait() override;

    // The longest wait; only tests shorten it.
    void setWait(std::chrono::milliseconds wait) { m_wait = wait; }
    // Holds the window and starts the wait.
    void start();
    bool isWaiting() const { return m_bWaiting; }

private:
    // Gives the window back and closes it.
    void end();

    QMainWindow &m_window;
    QTimer *m_timer;
    std::chrono::milliseconds m_wait{5010};
    bool m_bWaiting = false;
};

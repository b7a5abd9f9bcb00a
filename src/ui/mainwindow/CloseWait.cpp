#include "ui/mainwindow/CloseWait.h"

#include "capture/LoggingController.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

CloseWait::CloseWait(QMainWindow &window, const TLoggingController &controller)
    : QObject(&window)
    , m_window(window)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CloseWait::end);
    // Queued: the window must not go while the controller is still handling the report.
    connect(&controller, &TLoggingController::loggingEnded, this, &CloseWait::end, Qt::QueuedConnection);
}

CloseWait::~CloseWait()
{
    if (m_bWaiting)
        QApplication::restoreOverrideCursor();
}

void CloseWait::start()
{
    m_bWaiting = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Nothing may be started on a window that is going.
    m_window.centralWidget()->setEnabled(false);
    m_window.menuBar()->setEnabled(false);
    m_timer->start(m_wait);
}

void CloseWait::end()
{
    if (!m_bWaiting)
        return;
    m_bWaiting = false;
    m_timer->stop();
    QApplication::restoreOverrideCursor();
    m_window.centralWidget()->setEnabled(true);
    m_window.menuBar()->setEnabled(true);
    m_window.close();
}

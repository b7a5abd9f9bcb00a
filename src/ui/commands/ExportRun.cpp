/*
 * Runs a writer function on a thread of its own, keeping the window disabled under the wait
 * indicator through m_busy, and shows a progress window if the writer is still running once the
 * delay timer fires. The writer reports through a progress callback that stores its counts in
 * atomics and reads the stop flag. Two timers on this object's thread show the progress window and
 * then refresh it from those atomics. When the thread finishes, writerReturned stops both timers,
 * joins the thread, deletes the progress window and emits finished with the result.
 */
#include "ui/commands/ExportRun.h"

#include "ui/dialogs/ExportProgressWindow.h"
#include "ui/dialogs/FormWaitIndicator.h"

#include <QThread>

ExportRun::ExportRun(QWidget &window, TfrmWaitIndicator &indicator, const QString &sText, const QString &sPartText,
                     int iLNG, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_indicator(indicator)
    , m_sText(sText)
    , m_sPartText(sPartText)
    , m_iLNG(iLNG)
    , m_busy(window, indicator, sText, iLNG, BusyWindow::Appearance::FadeIn)
{
    m_tmrDelay.setSingleShot(true);
    connect(&m_tmrDelay, &QTimer::timeout, this, &ExportRun::showProgress);
    m_tmrRefresh.setInterval(kRefreshMs);
    connect(&m_tmrRefresh, &QTimer::timeout, this, &ExportRun::refresh);
}

ExportRun::~ExportRun()
{
    // The writer only sees m_bStop through its progress callback, so it returns at its next
    // report. It writes m_result into this object, so it must be waited for before the object
    // goes.
    if (m_thread) {
        m_bStop = true;
        m_thread->wait();
    }
    // If the window is already gone, the QPointer is null and this delete does nothing.
    delete m_progressWindow;
}

void ExportRun::start(Writer writer, int iProgressDelayMs)
{
    // The callback runs on the writer's thread, so it touches only atomics. Returning false tells
    // the writer to stop.
    const ExportProgress progress = [this](int iDone, int iTotal) {
        m_iDone = iDone;
        m_iTotal = iTotal;
        return !m_bStop;
    };
    m_thread.reset(QThread::create([this, writer = std::move(writer), progress] { m_result = writer(progress); }));
    // Delivered on this object's thread once the writer's thread has ended, so the
    // result is complete when it is read.
    connect(m_thread.get(), &QThread::finished, this, &ExportRun::writerReturned);
    m_thread->start();
    // If the writer returns before the delay, writerReturned stops this timer and no progress
    // window is ever made.
    m_tmrDelay.start(iProgressDelayMs);
}

void ExportRun::showProgress()
{
    m_indicator.CloseWait();
    m_progressWindow = new ExportProgressWindow(m_window, m_sText, m_sPartText, m_iLNG);
    connect(m_progressWindow, &ExportProgressWindow::stopRequested, this, [this] { m_bStop = true; });
    refresh();
    m_progressWindow->show();
    m_tmrRefresh.start();
}

void ExportRun::refresh()
{
    if (m_progressWindow)
        m_progressWindow->showProgress(m_iDone, m_iTotal);
}

void ExportRun::writerReturned()
{
    m_tmrDelay.stop();
    m_tmrRefresh.stop();
    // finished is emitted just before the thread ends, so wait() makes sure the thread is over
    // before the QThread is destroyed.
    m_thread->wait();
    m_thread.reset();
    delete m_progressWindow;
    emit finished(m_result);
}

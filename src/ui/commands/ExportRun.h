#pragma once

// One export written on a thread of its own, so that the window keeps painting and
// the operator can stop it. For the life of the object the window cannot be used: the
// wait indicator shows the text over it, and once the export has taken longer than
// the progress delay a progress window takes the indicator's place with how far the
// writer is and Cancel, which stops the writer at its next part. finished() comes on
// the window's thread once the writer has returned; destroying the object gives the
// window back (a writer still running is stopped and waited for first).
//
// The writer must not touch the window or anything the window may change meanwhile:
// it gets copies of what it writes.

#include "export/ExportProgress.h"
#include "export/ExportResult.h"
#include "ui/dialogs/BusyWindow.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class ExportProgressWindow;
class QThread;

class ExportRun : public QObject
{
    Q_OBJECT

public:
    using Writer = std::function<ExportResult(const ExportProgress &progress)>;

    // How long an export runs before it shows its progress.
    static constexpr int kProgressDelayMs = 500;
    // How often the progress window follows the writer.
    static constexpr int kRefreshMs = 100;

    // sPartText is the "%1 of %2" form the progress window shows ("Page %1 of %2").
    ExportRun(QWidget &window, TfrmWaitIndicator &indicator, const QString &sText, const QString &sPartText, int iLNG,
              QObject *parent = nullptr);
    ~ExportRun() override;
    ExportRun(const ExportRun &) = delete;
    ExportRun &operator=(const ExportRun &) = delete;

    void start(Writer writer, int iProgressDelayMs = kProgressDelayMs);

signals:
    void finished(const ExportResult &result);

private:
    void showProgress();
    void refresh();
    void writerReturned();

    QWidget &m_window;
    TfrmWaitIndicator &m_indicator;
    const QString m_sText;
    const QString m_sPartText;
    const int m_iLNG;
    BusyWindow m_busy;
    QTimer m_tmrDelay;
    QTimer m_tmrRefresh;
    QPointer<ExportProgressWindow> m_progressWindow;
    std::unique_ptr<QThread> m_thread;
    ExportResult m_result;
    std::atomic<int> m_iDone{0};
    std::atomic<int> m_iTotal{0};
    std::atomic<bool> m_bStop{false};
};

/*
 * Progress dialog over the owner window. It starts as a busy bar and becomes a bar with a range
 * once a positive total arrives. Cancel, Escape and the close box all go through reject, which
 * emits stopRequested instead of closing the dialog. The dialog stays up until its owner deletes
 * it.
 */
#include "ui/dialogs/ExportProgressWindow.h"

#include "text/MessageCatalogue.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ExportProgressWindow::ExportProgressWindow(QWidget &owner, const QString &sText, const QString &sPartText, int iLNG)
    : QDialog(&owner)
    , m_sPartText(sPartText)
    , m_lblPart(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_btnCancel(new QPushButton(Catalogue::DialogWord(Catalogue::DialogWordId::Cancel, iLNG), this))
{
    setObjectName(QStringLiteral("ExportProgressWindow"));
    setWindowTitle(owner.windowTitle());
    // WindowModal blocks input to the owner without needing exec(), so the caller's event loop
    // keeps running.
    setWindowModality(Qt::WindowModal);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_lblPart->setObjectName(QStringLiteral("lblPart"));
    // A range of 0 to 0 shows a busy bar until showProgress gets a positive total.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMinimumWidth(320);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(sText, this));
    layout->addWidget(m_progress);
    layout->addWidget(m_lblPart);
    layout->addWidget(m_btnCancel, 0, Qt::AlignRight);
    connect(m_btnCancel, &QPushButton::clicked, this, &ExportProgressWindow::reject);
    // The owner is disabled while it waits, and that reaches this window too; a
    // window of its own may be enabled on its own.
    setEnabled(true);
}

void ExportProgressWindow::showProgress(int iDone, int iTotal)
{
    // A total of zero or less keeps the busy bar. Once stopping has begun, later refreshes no
    // longer overwrite the stopping message.
    if (iTotal <= 0 || m_bStopping)
        return;
    m_progress->setRange(0, iTotal);
    m_progress->setValue(iDone);
    // With sPartText "Page %1 of %2", iDone 3 and iTotal 40, this gives "Page 3 of 40".
    m_lblPart->setText(m_sPartText.arg(iDone).arg(iTotal));
}

void ExportProgressWindow::reject()
{
    // The guard makes repeated presses emit stopRequested only once. QDialog::reject is never
    // called, so the dialog does not hide.
    if (m_bStopping)
        return;
    m_bStopping = true;
    m_btnCancel->setEnabled(false);
    m_lblPart->setText(tr("Stopping; no file will be written..."));
    emit stopRequested();
}

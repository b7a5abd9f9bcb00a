#pragma once

// The window over the main window while a long export is written: what is written,
// how far it is ("Page 3 of 40") on a bar, and Cancel. It blocks the window it belongs
// to without an event loop of its own; Cancel, Escape and the close box only ask for
// the export to stop (the window stays up, saying so, until its owner closes it).

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class ExportProgressWindow : public QDialog
{
    Q_OBJECT

public:
    // sPartText is the "%1 of %2" form of a part ("Page %1 of %2").
    ExportProgressWindow(QWidget &owner, const QString &sText, const QString &sPartText, int iLNG);

    void showProgress(int iDone, int iTotal);

    void reject() override;

signals:
    void stopRequested();

private:
    QString m_sPartText;
    QLabel *m_lblPart;
    QProgressBar *m_progress;
    QPushButton *m_btnCancel;
    bool m_bStopping = false;
};

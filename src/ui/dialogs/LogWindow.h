#pragma once

// The program's log as the operator reads it (Help > Show Log): the log file's lines,
// read only, the newest last and more coming in while the window is open, with the
// file's path and a button that opens its folder on the desktop.

#include "ui/platform/TranslatedTexts.h"

#include <QDialog>

class ApplicationLog;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class LogWindow : public QDialog
{
    Q_OBJECT

public:
    // log outlives the window.
    explicit LogWindow(ApplicationLog &log, QWidget *parent = nullptr);

    // Reads the log again: the file's lines where the log keeps a file, or else the
    // lines the log holds in memory; the lines written after it follow until the window
    // closes.
    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    void openFolder();

    ApplicationLog &m_log;
    TranslatedTexts m_texts{"LogWindow"};
    QLineEdit *m_editFile;
    QPlainTextEdit *m_txtLog;
    QPushButton *m_btnOpenFolder;
    QPushButton *m_btnClose;
    bool m_bFollowing = false;
};

/*
 * Shows the ApplicationLog's contents read-only. refresh() loads the log file, or the lines held
 * in memory when there is no file or it cannot be opened, then scrolls to the end and starts
 * following. While following, each lineAdded line is appended. Finishing the dialog stops
 * following and clears the text. The widget texts are bound through TranslatedTexts and applied
 * again when the language changes.
 */
#include "ui/dialogs/LogWindow.h"

#include "core/ApplicationLog.h"
#include "ui/platform/DesktopSeam.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

LogWindow::LogWindow(ApplicationLog &log, QWidget *parent)
    : QDialog(parent)
    , m_log(log)
    , m_editFile(new QLineEdit(this))
    , m_txtLog(new QPlainTextEdit(this))
    , m_btnOpenFolder(new QPushButton(this))
    , m_btnClose(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmLog"));
    m_editFile->setObjectName(QStringLiteral("editFile"));
    m_txtLog->setObjectName(QStringLiteral("txtLog"));
    m_btnOpenFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_editFile->setReadOnly(true);
    m_txtLog->setReadOnly(true);
    // With no wrapping and a monospace font, columns in the log lines stay aligned.
    m_txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtLog->setFont(QFont(QStringLiteral("monospace")));
    m_btnClose->setDefault(true);

    auto *lblFile = new QLabel(this);
    lblFile->setBuddy(m_editFile);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(lblFile);
    fileRow->addWidget(m_editFile, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnOpenFolder);
    buttons->addStretch();
    buttons->addWidget(m_btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(m_txtLog, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    m_texts.bindTitle(this, QT_TRANSLATE_NOOP("LogWindow", "Log"));
    m_texts.bind(lblFile, QT_TRANSLATE_NOOP("LogWindow", "Log &file:"));
    m_texts.bind(m_btnOpenFolder, QT_TRANSLATE_NOOP("LogWindow", "&Open Folder"));
    m_texts.bind(m_btnClose, QT_TRANSLATE_NOOP("LogWindow", "&Close"));

    connect(m_btnOpenFolder, &QPushButton::clicked, this, &LogWindow::openFolder);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Lines that arrive before refresh() or after the window closes are dropped. refresh() reads
    // them again from the file or from memory.
    connect(&m_log, &ApplicationLog::lineAdded, this, [this](const QString &line) {
        if (m_bFollowing)
            m_txtLog->appendPlainText(line);
    });
    // A closed window holds no copy of a log that goes on growing.
    connect(this, &QDialog::finished, this, [this] {
        m_bFollowing = false;
        m_txtLog->clear();
    });
}

void LogWindow::refresh()
{
    const QString sFile = m_log.filePath();
    m_editFile->setText(QDir::toNativeSeparators(sFile));
    // An empty path leaves no folder to open.
    m_btnOpenFolder->setEnabled(!sFile.isEmpty());
    QFile file(sFile);
    if (!sFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(file.readAll());
        // Dropping one trailing newline avoids an empty last block, which would put a blank line
        // before the first line appended later.
        if (text.endsWith(u'\n'))
            text.chop(1);
        m_txtLog->setPlainText(text);
    } else {
        // This is used when the log has no file or the file cannot be opened.
        m_txtLog->setPlainText(m_log.lines().join(u'\n'));
    }
    // Scrolling to the maximum puts the newest lines in view.
    m_txtLog->verticalScrollBar()->setValue(m_txtLog->verticalScrollBar()->maximum());
    m_bFollowing = true;
}

void LogWindow::changeEvent(QEvent *event)
{
    // apply() writes every bound text again in the newly loaded language.
    if (event->type() == QEvent::LanguageChange)
        m_texts.apply();
    QDialog::changeEvent(event);
}

void LogWindow::openFolder()
{
    // This opens the folder that holds the log file; the button is disabled when there is no path.
    DesktopSeam::openDocument(QFileInfo(m_log.filePath()).absolutePath());
}

/*
 * Runs modal dialogs, message boxes and file and colour choosers. Each one goes through an
 * answerer held in a file-level static when that answerer is set, and through the Qt dialog
 * otherwise. ScopedAnswerers swaps all four answerers in and puts the previous ones back when
 * destroyed. execDialog prepares field names, first focus and mnemonics before running a dialog,
 * and returns the focus afterwards. showMessage builds a QMessageBox from the request's button
 * bits and maps the clicked button back to its bit. chooseFile resolves the start folder from the
 * last-folder field and stores the chosen file's folder back into it.
 */
#include "ui/platform/DialogSeam.h"

#include "ui/platform/FieldFocus.h"
#include "ui/platform/Mnemonics.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace DialogSeam {

namespace {

// Only the user-interface thread runs dialogs, so plain statics suffice.
MessageAnswerer g_message;
DialogAnswerer g_dialog;
FileAnswerer g_file;
ColorAnswerer g_color;

QMessageBox::Icon iconOf(TMsgDlgType kind)
{
    switch (kind) {
    case TMsgDlgType::Warning:
        return QMessageBox::Warning;
    case TMsgDlgType::Error:
        return QMessageBox::Critical;
    case TMsgDlgType::Information:
        return QMessageBox::Information;
    case TMsgDlgType::Confirmation:
        return QMessageBox::Question;
    // Custom, like any unlisted value, falls through to no icon.
    case TMsgDlgType::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int execDialog(QDialog &dialog)
{
    // QPointer turns null if the widget is deleted while the dialog runs, so the focus is then not
    // handed back to it.
    const QPointer<QWidget> opener = QApplication::focusWidget();
    // Names, first focus and mnemonic letters are set before the run, so the answerer sees the
    // dialog as the operator would. Mnemonics::keep also gives the letters again on each later
    // showing or language change.
    FieldFocus::NameFields(dialog);
    FieldFocus::FocusFirstField(dialog);
    Mnemonics::keep(dialog);
    const int result = g_dialog ? g_dialog(dialog) : dialog.exec();
    // A widget that was hidden meanwhile does not take the focus back.
    if (opener && opener->isVisible()) {
        opener->activateWindow();
        opener->setFocus(Qt::ActiveWindowFocusReason);
    }
    return result;
}

int showMessage(QWidget *parent, const TMessageRequest &request)
{
    if (g_message)
        return g_message(request);

    // The box starts without buttons; only the requested ones are added, with the caller's
    // captions.
    QMessageBox box(iconOf(request.kind), request.sCaption, request.sText, QMessageBox::NoButton, parent);
    if (!request.sDetails.isEmpty())
        box.setDetailedText(request.sDetails);
    // The order on the dialog: Yes, No, OK, Cancel.
    struct Choice
    {
        int button;
        QMessageBox::ButtonRole role;
        const QString *caption;
    };
    const Choice choices[] = {
        {mbYes, QMessageBox::YesRole, &request.sYes},
        {mbNo, QMessageBox::NoRole, &request.sNo},
        {mbOK, QMessageBox::AcceptRole, &request.sOK},
        {mbCancel, QMessageBox::RejectRole, &request.sCancel},
    };
    QList<QPair<QAbstractButton *, int>> made;
    for (const Choice &choice : choices) {
        // Each requested bit adds one button. For example, buttons = mbYes | mbNo (3) adds Yes,
        // then No.
        if (request.buttons & choice.button)
            made.append({box.addButton(*choice.caption, choice.role), choice.button});
    }
    for (const auto &[button, value] : made) {
        // A defaultButton that matches no added button is ignored, and the toolkit then chooses.
        if (value == request.defaultButton)
            box.setDefaultButton(qobject_cast<QPushButton *>(button));
    }
    Mnemonics::assign(box);
    box.exec();
    for (const auto &[button, value] : made) {
        if (box.clickedButton() == button)
            return value;
    }
    // This is reached when none of the added buttons was clicked, and it returns mbCancel even
    // when no Cancel button was offered.
    return mbCancel;
}

namespace {

QString runFileChooser(QWidget *parent, const TFileRequest &request)
{
    // The answerer gets the request with the start folder already resolved by chooseFile.
    if (g_file)
        return g_file(request);
    // These options matter only to save choosers; the open chooser below is called without them.
    const QFileDialog::Options options = request.bConfirmOverwrite ? QFileDialog::Options()
                                                                   : QFileDialog::DontConfirmOverwrite;
    // A QFileDialog object is needed here because the static save call can set neither a default
    // suffix nor a selected file.
    if (request.bSave && (!request.sFileName.isEmpty() || !request.sDefaultSuffix.isEmpty())) {
        QFileDialog dialog(parent, request.sCaption, request.sDirectory, request.sFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOptions(options);
        dialog.setDefaultSuffix(request.sDefaultSuffix);
        dialog.selectFile(request.sFileName);
        // Cancelling or accepting with no selection both give an empty text, as the static calls
        // do on cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }
    if (request.bSave)
        return QFileDialog::getSaveFileName(parent, request.sCaption, request.sDirectory, request.sFilter, nullptr,
                                            options);
    return QFileDialog::getOpenFileName(parent, request.sCaption, request.sDirectory, request.sFilter);
}

} // namespace

QString chooseFile(QWidget *parent, const TFileRequest &request)
{
    // Working on a copy leaves the caller's request untouched.
    TFileRequest started = request;
    // A folder that has gone since would open the chooser in the working folder.
    if (started.sDirectory.isEmpty() && started.pLastFolder && QFileInfo(*started.pLastFolder).isDir())
        started.sDirectory = *started.pLastFolder;
    const QString sChosen = runFileChooser(parent, started);
    // The folder is stored through the original pointer, also when an answerer chose the file. For
    // example, "/data/out/a.pdf" stores "/data/out". An empty result leaves the folder as it was.
    if (!sChosen.isEmpty() && request.pLastFolder)
        *request.pLastFolder = QFileInfo(sChosen).absolutePath();
    return sChosen;
}

QColor chooseColor(QWidget *parent, const QColor &initial, const QString &sCaption)
{
    // The answerer gets only the initial colour, not the parent or the caption.
    if (g_color)
        return g_color(initial);
    return QColorDialog::getColor(initial, parent, sCaption);
}

// Each std::exchange installs the new answerer and keeps the old one. An empty std::function tests
// false, so that kind keeps its real dialog.
ScopedAnswerers::ScopedAnswerers(MessageAnswerer message, DialogAnswerer dialog, FileAnswerer file, ColorAnswerer color)
    : m_previousMessage(std::exchange(g_message, std::move(message)))
    , m_previousDialog(std::exchange(g_dialog, std::move(dialog)))
    , m_previousFile(std::exchange(g_file, std::move(file)))
    , m_previousColor(std::exchange(g_color, std::move(color)))
{
}

// Scopes must end in reverse order of creation for every answerer to come back as it was;
// automatic objects do this by themselves.
ScopedAnswerers::~ScopedAnswerers()
{
    g_message = std::move(m_previousMessage);
    g_dialog = std::move(m_previousDialog);
    g_file = std::move(m_previousFile);
    g_color = std::move(m_previousColor);
}

} // namespace DialogSeam

#pragma once

// Every modal dialog, message box and file or colour chooser of the program is run
// through this seam. In the application it simply runs them; a test installs
// answerers that reply in their place, so no widget test ever blocks on a modal loop.

#include <QColor>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace DialogSeam {

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };

// The buttons of a message; a set is an or-combination, the result one of them.
enum TMsgDlgBtn : int { mbNone = 0, mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };

struct TMessageRequest
{
    QString sCaption;
    QString sText;
    TMsgDlgType kind = TMsgDlgType::Information;
    int buttons = mbOK;
    // The button Enter presses; mbNone leaves the choice to the toolkit.
    int defaultButton = mbNone;
    // Button captions in the operator's language, by button.
    QString sOK, sCancel, sYes, sNo;
    // The technical account behind the text (a server's own message), shown only on
    // request under the dialog's details; none when empty.
    QString sDetails;
};

struct TFileRequest
{
    bool bSave = false;
    QString sCaption;
    QString sDirectory;
    QString sFilter;
    // Save choosers: the proposed file name, and the suffix (without a point) added
    // when the operator types none.
    QString sFileName;
    QString sDefaultSuffix;
    // Save choosers: the chooser asks before an existing file is chosen; off for a
    // caller that asks in words of its own.
    bool bConfirmOverwrite = true;
    // The folder last chosen in for this kind of file (a settings field): the chooser
    // starts there when sDirectory is empty, and a chosen file's folder is kept in it.
    QString *pLastFolder = nullptr;
};

using MessageAnswerer = std::function<int(const TMessageRequest &)>;
// Gets the dialog shown (not yet executed) and returns its result code; it may fill
// the dialog's controls and call accept() or reject() first.
using DialogAnswerer = std::function<int(QDialog &)>;
// Returns the chosen path, or an empty text for a cancelled chooser. The request it
// gets has the folder the chooser starts in as sDirectory.
using FileAnswerer = std::function<QString(const TFileRequest &)>;
// Returns the chosen colour, or an invalid colour for a cancelled chooser.
using ColorAnswerer = std::function<QColor(const QColor &initial)>;

// Runs the dialog modally and returns its result code. The dialog opens with the
// focus on its first field (FieldFocus), and the widget that had the focus before gets
// it back when the dialog closes.
int execDialog(QDialog &dialog);
// Shows a message modally and returns the button pressed (mbCancel when closed).
int showMessage(QWidget *parent, const TMessageRequest &request);
QString chooseFile(QWidget *parent, const TFileRequest &request);
QColor chooseColor(QWidget *parent, const QColor &initial, const QString &sCaption);

// Installs answerers for as long as the object lives; the previous ones come back
// when it goes. Answerers that are not given leave the real dialogs in place.
class ScopedAnswerers
{
public:
    ScopedAnswerers(MessageAnswerer message, DialogAnswerer dialog = {}, FileAnswerer file = {},
                    ColorAnswerer color = {});
    ~ScopedAnswerers();
    ScopedAnswerers(const ScopedAnswerers &) = delete;
    ScopedAnswerers &operator=(const ScopedAnswerers &) = delete;

private:
    MessageAnswerer m_previousMessage;
    DialogAnswerer m_previousDialog;
    FileAnswerer m_previousFile;
    ColorAnswerer m_previousColor;
};

} // namespace DialogSeam

/*
 * Parses an edit's text through DecimalInput and reports a failure to parse in an error message
 * dialog.
 */
#include "ui/dialogs/DecimalEdit.h"

#include "text/DecimalInput.h"
#include "ui/dialogs/MessageDialog.h"

#include <QLineEdit>

namespace DecimalEdit {

bool Read(QWidget *parent, QLineEdit &edit, const QString &sError, int iLNG, double &fOut)
{
    const DecimalInput::TParsed parsed = DecimalInput::Parse(edit.text());
    if (!parsed.value) {
        ShowMessageDialog(parent, sError, DialogSeam::TMsgDlgType::Error, DialogSeam::mbOK, iLNG);
        return false;
    }
    // The edit is written back with the parser's text before the value is handed out.
    edit.setText(parsed.sText);
    fOut = *parsed.value;
    return true;
}

} // namespace DecimalEdit

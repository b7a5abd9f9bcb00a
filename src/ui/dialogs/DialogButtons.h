#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// The OK and Cancel buttons every dialog of the program ends with: OK is the default
// button, both carry the object names the tests look for, and they sit at the right
// of a row the dialog adds to its layout. The filter dialogs put a Reset button at
// the row's left; it never takes Return from OK.
struct TDialogButtons
{
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnReset; // null unless asked for
    QHBoxLayout *row;
};

TDialogButtons MakeOkCancelButtons(QDialog *dialog);
TDialogButtons MakeOkCancelResetButtons(QDialog *dialog);

// The captions in the language; a null button is passed over.
void SetDialogButtonTexts(int iLNG, QPushButton *btnOK, QPushButton *btnCancel, QPushButton *btnReset = nullptr);

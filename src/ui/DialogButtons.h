#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// The OK and Cancel buttons every dialog of the program ends with: OK is the default
// button, both carry the object names the tests look for, and they sit at the right
// of a row the dialog adds to its layout. Captions are the dialog's to set.
struct TDialogButtons
{
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QHBoxLayout *row;
};

TDialogButtons MakeOkCancelButtons(QDialog *dialog);

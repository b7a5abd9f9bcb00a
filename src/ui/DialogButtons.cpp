/*
 * Builds the shared OK and Cancel buttons, parented to the dialog, along with an unparented row
 * that the caller must place in its own layout.
 */
#include "DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

TDialogButtons MakeOkCancelButtons(QDialog *dialog)
{
    auto *btnOK = new QPushButton(dialog);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is pressed by Enter anywhere in the dialog.
    btnOK->setDefault(true);
    auto *btnCancel = new QPushButton(dialog);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    return {btnOK, btnCancel, row};
}

/*
 * Builds the standard button row: the buttons are parented to the dialog, and the row is returned
 * without a parent so the dialog can put it into its own layout. SetDialogButtonTexts then fills
 * in the captions from the catalogue.
 */
#include "ui/dialogs/DialogButtons.h"

#include "text/MessageCatalogue.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include <utility>

TDialogButtons MakeOkCancelButtons(QDialog *dialog)
{
    auto *btnOK = new QPushButton(dialog);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto *btnCancel = new QPushButton(dialog);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // The row has no parent here. Whoever adds it to a layout takes ownership of it.
    auto *row = new QHBoxLayout;
    // The stretch comes first, so OK and Cancel are pushed to the right.
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    return {btnOK, btnCancel, nullptr, row};
}

TDialogButtons MakeOkCancelResetButtons(QDialog *dialog)
{
    TDialogButtons buttons = MakeOkCancelButtons(dialog);
    buttons.btnReset = new QPushButton(dialog);
    buttons.btnReset->setObjectName(QStringLiteral("btnReset"));
    buttons.btnReset->setAutoDefault(false);
    // Index 0 is before the stretch, which puts Reset at the far left of the row.
    buttons.row->insertWidget(0, buttons.btnReset);
    // Tab reads the row as it stands: Reset, OK, Cancel.
    QWidget::setTabOrder(buttons.btnReset, buttons.btnOK);
    QWidget::setTabOrder(buttons.btnOK, buttons.btnCancel);
    return buttons;
}

void SetDialogButtonTexts(int iLNG, QPushButton *btnOK, QPushButton *btnCancel, QPushButton *btnReset)
{
    // Each button is paired with its catalogue word, so a null button is skipped without
    // disturbing the others.
    const std::pair<QPushButton *, Catalogue::DialogWordId> captions[] = {
        {btnOK, Catalogue::DialogWordId::OK},
        {btnCancel, Catalogue::DialogWordId::Cancel},
        {btnReset, Catalogue::DialogWordId::Reset},
    };
    for (const auto &[button, word] : captions) {
        if (button)
            button->setText(Catalogue::DialogWord(word, iLNG));
    }
}

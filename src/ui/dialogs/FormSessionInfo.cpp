/*
 * Runs a reused dialog for the five operator texts of a session, in start mode or edit mode, with
 * m_iTag holding both the mode and whether OK was pressed. RunStartMode() and RunEditMode() set
 * the tag, show the dialog and read the outcome back from the tag, and btnOKClick() advances it.
 * showEvent() fills the edits from the grid texts in edit mode and writes the title for the
 * current mode. TakeSessionTexts() cleans the edits and copies them into a session record.
 */
#include "ui/dialogs/FormSessionInfo.h"

#include "ui/dialogs/DialogButtons.h"

#include "settings/SettingsFile.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "text/SessionTextCleaning.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/platform/DialogSeam.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Tags below kTagEdit are start mode and choose the start title. An accepted tag is always its
// mode's value plus one.
enum : int { kTagStart = 0, kTagStartAccepted = 1, kTagEdit = 2, kTagEditAccepted = 3 };

} // namespace

bool VerifyStringField(QLineEdit &edit)
{
    QString sText = edit.text();
    // The edit is rewritten only when the check reports that something was removed, so an edit
    // that passes is left untouched.
    if (VerifyStringField(sText))
        return true;
    edit.setText(sText);
    return false;
}

TfrmSessionInfo::TfrmSessionInfo(const TSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("frmSessionInfo"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    grpSessionInfo = new QGroupBox(this);
    grpSessionInfo->setObjectName(QStringLiteral("grpSessionInfo"));
    auto *form = new QFormLayout(grpSessionInfo);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const auto addRow = [&](QLabel *&label, QLineEdit *&edit, const char *labelName, const char *editName) {
        label = new QLabel(grpSessionInfo);
        label->setObjectName(QLatin1String(labelName));
        edit = new QLineEdit(grpSessionInfo);
        edit->setObjectName(QLatin1String(editName));
        edit->setMinimumWidth(320);
        label->setBuddy(edit);
        form->addRow(label, edit);
    };
    addRow(lblShowTitle, editShowTitle, "lblShowTitle", "editShowTitle");
    addRow(lblShowNumber, editShowNumber, "lblShowNumber", "editShowNumber");
    addRow(lblOperatorName, editOperatorName, "lblOperatorName", "editOperatorName");
    addRow(lblFormat, editFormat, "lblFormat", "editFormat");
    addRow(lblNotes, editNotes, "lblNotes", "editNotes");

    const TDialogButtons dialogButtons = MakeOkCancelButtons(this);
    btnOK = dialogButtons.btnOK;
    btnCancel = dialogButtons.btnCancel;
    QHBoxLayout *buttons = dialogButtons.row;
    connect(btnOK, &QPushButton::clicked, this, &TfrmSessionInfo::btnOKClick);
    // Cancel closes and leaves the tag as the caller set it.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpSessionInfo);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    UpdateTexts(m_settings.iLNG);
}

void TfrmSessionInfo::UpdateTexts(int iLNG)
{
    setWindowTitle(
        Catalogue::Text(m_iTag < kTagEdit ? Catalogue::StartNewSession : Catalogue::EditSessionInformationTitle, iLNG));
    grpSessionInfo->setTitle(Catalogue::Text(Catalogue::SessionInformationTitle, iLNG));
    lblShowTitle->setText(Catalogue::Text(Catalogue::ShowTitleLabel, iLNG));
    lblShowNumber->setText(Catalogue::Text(Catalogue::ShowNumberLabel, iLNG));
    lblOperatorName->setText(Catalogue::Text(Catalogue::OperatorNameLabel, iLNG));
    lblFormat->setText(Catalogue::Text(Catalogue::FormatLabel, iLNG));
    lblNotes->setText(Catalogue::Text(Catalogue::NotesLabel, iLNG));
    SetDialogButtonTexts(iLNG, btnOK, btnCancel);
}

bool TfrmSessionInfo::RunStartMode()
{
    m_iTag = kTagStart;
    m_pEditedSession = nullptr;
    DialogSeam::execDialog(*this);
    // The result comes from the tag, not from exec: Cancel, Esc and closing the window all leave
    // it at kTagStart.
    return m_iTag == kTagStartAccepted;
}

bool TfrmSessionInfo::RunEditMode(const QStringList &slGridColumn1, TSessionInfo &rSelectedSessionInfo)
{
    m_iTag = kTagEdit;
    m_slGridColumn1 = slGridColumn1;
    m_pEditedSession = &rSelectedSessionInfo;
    DialogSeam::execDialog(*this);
    const bool bAccepted = m_iTag == kTagEditAccepted;
    m_pEditedSession = nullptr;
    // Resetting the tag afterwards means the next show uses the start-mode title and does not
    // refill the edits from the grid.
    m_iTag = kTagStart;
    return bAccepted;
}

void TfrmSessionInfo::TakeSessionTexts(TSessionInfo &session)
{
    bool bClean = true;
    for (QLineEdit *edit : {editShowTitle, editShowNumber, editOperatorName, editFormat, editNotes})
        bClean = VerifyStringField(*edit) && bClean;
    if (!bClean)
        ShowMessageDialog(this, IllegalCharacterMessage(m_settings.iLNG), DialogSeam::TMsgDlgType::Error,
                          DialogSeam::mbOK, m_settings.iLNG);
    session.sShowTitle = editShowTitle->text();
    session.sShowNumber = editShowNumber->text();
    session.sOperatorName = editOperatorName->text();
    session.sFormat = editFormat->text();
    session.sNotes = editNotes->text();
}

void TfrmSessionInfo::btnOKClick()
{
    // Only tags 0 and 2 advance. accept() closes the dialog in every case, and the caller learns
    // the outcome from the tag.
    if (m_iTag == kTagStart) {
        m_iTag = kTagStartAccepted;
    } else if (m_iTag == kTagEdit && m_pEditedSession) {
        TakeSessionTexts(*m_pEditedSession);
        m_iTag = kTagEditAccepted;
    }
    accept();
}

void TfrmSessionInfo::showEvent(QShowEvent *event)
{
    if (m_iTag >= kTagEdit) {
        // QStringList::value() gives an empty string for a missing row, so a short list blanks the
        // remaining edits. Rows 5 and 6 are not used.
        editShowTitle->setText(m_slGridColumn1.value(1));
        editShowNumber->setText(m_slGridColumn1.value(2));
        editOperatorName->setText(m_slGridColumn1.value(3));
        editFormat->setText(m_slGridColumn1.value(4));
        editNotes->setText(m_slGridColumn1.value(7));
    }
    // This runs on each show, so the title follows the mode set just before; for example, tag 2
    // gives the edit title.
    UpdateTexts(m_settings.iLNG);
    QDialog::showEvent(event);
}

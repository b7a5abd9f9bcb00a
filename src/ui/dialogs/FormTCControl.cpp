/*
 * Edits the start and stop timecodes of the settings, each side with a checkbox that enables it.
 * makeSide() builds each side's group of hour, minute and second edits plus a fixed frame edit.
 * showEvent() loads the checkboxes, times and enabled states from m_settings.TCCtrl, and
 * setVisible() then places the caret. Run() shows the dialog and, only after OK, writes the
 * checkboxes and times back into the settings and emits reloadRequested().
 */
#include "ui/dialogs/FormTCControl.h"

#include "ui/dialogs/DialogButtons.h"

#include "settings/SettingsFile.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "text/Timecode.h"
#include "ui/platform/DialogSeam.h"
#include "ui/widgets/TimeEditChain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTCControl::TfrmTCControl(TSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("frmTCControl"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_start = makeSide(QStringLiteral("Start"), QStringLiteral("lblTCStart"));
    m_stop = makeSide(QStringLiteral("Stop"), QStringLiteral("lblTCEnd"));
    m_start.grp->setObjectName(QStringLiteral("grpTimeStart"));
    m_stop.grp->setObjectName(QStringLiteral("grpTimeStop"));

    const TDialogButtons dialogButtons = MakeOkCancelButtons(this);
    btnOK = dialogButtons.btnOK;
    btnCancel = dialogButtons.btnCancel;
    QHBoxLayout *buttons = dialogButtons.row;
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_start.grp);
    layout->addWidget(m_stop.grp);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // One chain runs across all six time edits, start side first and then stop side. It is
    // parented to the dialog, which owns it.
    new TimeEditChain({m_start.editHr, m_start.editMin, m_start.editSec, m_stop.editHr, m_stop.editMin, m_stop.editSec},
                      this);

    for (Side *side : {&m_start, &m_stop}) {
        // clicked fires only on the operator's click, not on setChecked(). The loads in Run() and
        // showEvent() therefore never reach this handler, which is why showEvent() sets the
        // enabled state itself.
        connect(side->chkEnabled, &QCheckBox::clicked, this, [this, side](bool bChecked) {
            enableSide(*side, bChecked);
            if (bChecked)
                focusHours(*side);
        });
    }
    UpdateTexts(m_settings.iLNG);
}

TfrmTCControl::Side TfrmTCControl::makeSide(const QString &sName, const QString &sTimeLabel)
{
    Side side;
    side.grp = new QGroupBox(this);
    side.chkEnabled = new QCheckBox(side.grp);
    side.chkEnabled->setObjectName(QStringLiteral("chkEnabled") + sName);
    side.lblTime = new QLabel(side.grp);
    side.lblTime->setObjectName(sTimeLabel);
    side.editHr = TimeEditChain::CreateEdit(QStringLiteral("editTC%1Hr").arg(sName), side.grp);
    side.editMin = TimeEditChain::CreateEdit(QStringLiteral("editTC%1Min").arg(sName), side.grp);
    side.editSec = TimeEditChain::CreateEdit(QStringLiteral("editTC%1Sec").arg(sName), side.grp);
    side.editFrame = TimeEditChain::CreateEdit(QStringLiteral("editTC%1Frame").arg(sName), side.grp);
    // The frame edit always shows 00 and stays disabled; enableSide() leaves it alone and Run()
    // does not read it.
    side.editFrame->setText(QStringLiteral("00"));
    side.editFrame->setEnabled(false);

    auto *row = new QHBoxLayout;
    row->addWidget(side.lblTime);
    const QList<QLineEdit *> edits{side.editHr, side.editMin, side.editSec, side.editFrame};
    // A colon goes before every edit but the first, so the four edits get three colons, which are
    // kept in colons for enableSide().
    for (int i = 0; i < edits.size(); ++i) {
        if (i > 0) {
            auto *colon = new QLabel(QStringLiteral(":"), side.grp);
            side.colons.append(colon);
            row->addWidget(colon);
        }
        row->addWidget(edits.at(i));
    }
    row->addStretch();

    auto *layout = new QVBoxLayout(side.grp);
    layout->addWidget(side.chkEnabled);
    layout->addLayout(row);
    return side;
}

void TfrmTCControl::UpdateTexts(int iLNG)
{
    setWindowTitle(tr("Timecode Control."));
    for (const Side *side : {&m_start, &m_stop})
        side->lblTime->setText(tr("Time :"));
    m_start.grp->setTitle(Catalogue::Text(Catalogue::StartTime, iLNG));
    m_stop.grp->setTitle(Catalogue::Text(Catalogue::StopTime, iLNG));
    m_start.chkEnabled->setText(Catalogue::Text(Catalogue::Enabled, iLNG));
    m_stop.chkEnabled->setText(Catalogue::Text(Catalogue::Enabled, iLNG));
    SetDialogButtonTexts(iLNG, btnOK, btnCancel);
}

bool TfrmTCControl::Run()
{
    setResult(QDialog::Accepted);
    const TTimecodeControl &tc = m_settings.TCCtrl;
    // The checkbox states are loaded before the dialog is shown; showEvent() loads them again
    // together with the times.
    m_start.chkEnabled->setChecked(tc.EnabledStart);
    m_stop.chkEnabled->setChecked(tc.EnabledStop);
    if (DialogSeam::execDialog(*this) != QDialog::Accepted)
        return false;

    TTimecodeControl &edited = m_settings.TCCtrl;
    edited.EnabledStart = m_start.chkEnabled->isChecked();
    // Times are stored even for a disabled side, so its edits keep and save the last time shown or
    // typed.
    edited.TCStart = Timecode::fromEdits(m_start.editHr->text(), m_start.editMin->text(), m_start.editSec->text()).text();
    edited.EnabledStop = m_stop.chkEnabled->isChecked();
    edited.TCStop = Timecode::fromEdits(m_stop.editHr->text(), m_stop.editMin->text(), m_stop.editSec->text()).text();
    // The signal is sent only after the settings have been written, so receivers see the new
    // values.
    emit reloadRequested();
    return true;
}

void TfrmTCControl::loadSide(Side &side, const QString &sTimecode)
{
    // The hours, minutes and seconds parts of the parsed timecode go into the three edits; the
    // frame edit is not loaded.
    const Timecode timecode(sTimecode);
    side.editHr->setText(timecode.hours());
    side.editMin->setText(timecode.minutes());
    side.editSec->setText(timecode.seconds());
}

void TfrmTCControl::enableSide(Side &side, bool bEnabled)
{
    // Neither the checkbox nor the frame edit is touched here, so a disabled side can always be
    // enabled again.
    side.lblTime->setEnabled(bEnabled);
    for (QLabel *colon : side.colons)
        colon->setEnabled(bEnabled);
    side.editHr->setEnabled(bEnabled);
    side.editMin->setEnabled(bEnabled);
    side.editSec->setEnabled(bEnabled);
}

void TfrmTCControl::focusHours(Side &side)
{
    side.editHr->setFocus(Qt::OtherFocusReason);
    // Focusing can select the whole text. Deselecting and moving the caret to 0 lets typing start
    // at the first digit.
    side.editHr->deselect();
    side.editHr->setCursorPosition(0);
}

void TfrmTCControl::showEvent(QShowEvent *event)
{
    // This runs on every show, so reopening the dialog discards unsaved edits from a cancelled
    // visit.
    const TTimecodeControl &tc = m_settings.TCCtrl;
    UpdateTexts(m_settings.iLNG);
    m_start.chkEnabled->setChecked(tc.EnabledStart);
    m_stop.chkEnabled->setChecked(tc.EnabledStop);
    loadSide(m_start, tc.TCStart);
    loadSide(m_stop, tc.TCStop);
    enableSide(m_start, tc.EnabledStart);
    enableSide(m_stop, tc.EnabledStop);
    QDialog::showEvent(event);
}

void TfrmTCControl::setVisible(bool bVisible)
{
    QDialog::setVisible(bVisible);
    // After showing: the dialog's own focus handling selects the whole text of the
    // focused edit, and the caret belongs at the start.
    if (!bVisible)
        return;
    // The first enabled side gets the caret; if neither side is enabled, OK takes the focus.
    if (m_start.chkEnabled->isChecked())
        focusHours(m_start);
    else if (m_stop.chkEnabled->isChecked())
        focusHours(m_stop);
    else
        btnOK->setFocus(Qt::OtherFocusReason);
}

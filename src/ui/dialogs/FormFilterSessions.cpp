/*
 * Builds and runs the session search dialog: five free-text fields, and a start group and an end
 * group, each with a date switch, a date picker, a time switch and an hh:mm:ss row. A date switch
 * enables its picker and its time switch, and a time switch enables its time row. The pickers keep
 * the end from falling before the start: moving the start past the end drags the end along, and
 * when the end sits on or before a switched-on start date, AdjustEndDate puts it on the start date
 * at 23:59:59. OK checks both times and stores them as HH:mm:ss text. Search turns that text back
 * into QTime values and returns it with the fields, switches and dates.
 */
#include "ui/dialogs/FormFilterSessions.h"

#include "text/CatalogueRows.h"
#include "text/LanguageLocale.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/platform/DialogSeam.h"
#include "ui/widgets/TimeEditChain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only btnOKClick sets kTagOK; Run and Reset set the tag back to kTagCancel.
enum : int { kTagCancel = 0, kTagOK = 1 };

QDateEdit *makeDatePicker(const QString &sName, const QDate &date, QWidget *parent)
{
    auto *picker = new QDateEdit(date, parent);
    picker->setObjectName(sName);
    // With the calendar popup, the picker opens a drop-down calendar as well as taking typed
    // dates.
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

TfrmFilterSessions::TfrmFilterSessions(int iLNG, QWidget *parent)
    : QDialog(parent)
    , m_iLNG(iLNG)
{
    setObjectName(QStringLiteral("frmFilterSessions"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    grpSessionInfo = new QGroupBox(this);
    auto *form = new QFormLayout(grpSessionInfo);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The labels start empty and UpdateTexts fills them. setBuddy makes a label's shortcut letter
    // move focus to its edit.
    const auto addText = [&](QLabel *&label, QLineEdit *&edit, const char *editName) {
        label = new QLabel(grpSessionInfo);
        edit = new QLineEdit(grpSessionInfo);
        edit->setObjectName(QLatin1String(editName));
        edit->setMinimumWidth(260);
        label->setBuddy(edit);
        form->addRow(label, edit);
    };
    addText(lblShowTitle, editShowTitle, "editShowTitle");
    addText(lblShowNumber, editShowNumber, "editShowNumber");
    addText(lblOperatorName, editOperatorName, "editOperatorName");
    addText(lblFormat, editFormat, "editFormat");
    addText(lblNotes, editNotes, "editNotes");

    // The end picker starts a day after the start picker, both at the time of creation.
    const QDateTime now = QDateTime::currentDateTime();
    // The time edits of the end side are named with "Stop" (editTCStopHr), while its switches,
    // picker and row label use "End" (chkDateEnd, dtEnd, lblTCEnd).
    const auto makeDateGroup = [&](QGroupBox *&group, QCheckBox *&chkDate, QDateEdit *&picker, QCheckBox *&chkTime,
                                   TimeRow &row, const QString &sSide, const QDate &date) {
        group = new QGroupBox(this);
        chkDate = new QCheckBox(group);
        chkDate->setObjectName(QStringLiteral("chkDate") + sSide);
        picker = makeDatePicker(QStringLiteral("dt") + sSide, date, group);
        chkTime = new QCheckBox(group);
        chkTime->setObjectName(QStringLiteral("chkTime") + sSide);
        auto *layout = new QGridLayout(group);
        layout->addWidget(chkDate, 0, 0);
        layout->addWidget(picker, 0, 1);
        layout->addWidget(chkTime, 1, 0);
        layout->addWidget(
            makeTimeRow(row, QStringLiteral("lblTC") + sSide,
                        sSide == QLatin1String("Start") ? QStringLiteral("Start") : QStringLiteral("Stop")),
            1, 1);
        layout->setColumnStretch(2, 1);
    };
    // Both pickers get their dates before any signal is connected, so no handler runs during
    // construction. With the end a day after the start, the start is already before the end.
    makeDateGroup(grpStartDate, chkDateStart, dtStart, chkTimeStart, m_start, QStringLiteral("Start"), now.date());
    makeDateGroup(grpEndDate, chkDateEnd, dtEnd, chkTimeEnd, m_end, QStringLiteral("End"), now.date().addDays(1));
    editTCStartHr = m_start.editHr;
    editTCStartMin = m_start.editMin;
    editTCStartSec = m_start.editSec;
    editTCStopHr = m_end.editHr;
    editTCStopMin = m_end.editMin;
    editTCStopSec = m_end.editSec;
    new TimeEditChain({editTCStartHr, editTCStartMin, editTCStartSec, editTCStopHr, editTCStopMin, editTCStopSec},
                      this);

    const TDialogButtons dialogButtons = MakeOkCancelResetButtons(this);
    btnOK = dialogButtons.btnOK;
    btnCancel = dialogButtons.btnCancel;
    btnReset = dialogButtons.btnReset;

    auto *dates = new QHBoxLayout;
    dates->addWidget(grpStartDate);
    dates->addWidget(grpEndDate);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpSessionInfo);
    layout->addLayout(dates);
    layout->addLayout(dialogButtons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Changing dtStart runs dtStartChange, which may move dtEnd; that move fires dtEnd's
    // dateChanged, which runs AdjustEndDate. For example, with the start date on, moving the start
    // two days past the end sets the end to the start's date and its time to 23:59:59.
    connect(chkDateStart, &QCheckBox::clicked, this, &TfrmFilterSessions::chkDateStartClick);
    connect(chkTimeStart, &QCheckBox::clicked, this, &TfrmFilterSessions::chkTimeStartClick);
    connect(chkDateEnd, &QCheckBox::clicked, this, &TfrmFilterSessions::chkDateEndClick);
    connect(chkTimeEnd, &QCheckBox::clicked, this, &TfrmFilterSessions::chkTimeEndClick);
    connect(dtStart, &QDateEdit::dateChanged, this, &TfrmFilterSessions::dtStartChange);
    connect(dtEnd, &QDateEdit::dateChanged, this, &TfrmFilterSessions::AdjustEndDate);
    // When a typed start equals the end, dtStartChange's setDate does not change dtEnd, so no
    // dateChanged follows. editingFinished is what then brings AdjustEndDate.
    connect(dtStart, &QDateEdit::editingFinished, this, &TfrmFilterSessions::AdjustEndDate);
    connect(dtEnd, &QDateEdit::editingFinished, this, &TfrmFilterSessions::AdjustEndDate);
    connect(btnOK, &QPushButton::clicked, this, &TfrmFilterSessions::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_iTag = kTagCancel;
        reject();
    });
    connect(btnReset, &QPushButton::clicked, this, &TfrmFilterSessions::btnResetClick);

    // Nothing is narrowed until the operator switches it on.
    for (QWidget *off : std::initializer_list<QWidget *>{dtStart, chkTimeStart, dtEnd, chkTimeEnd})
        off->setEnabled(false);
    // The row widgets were created enabled, so they are disabled here along with their edits.
    setTimeEnabled(m_start, false);
    setTimeEnabled(m_end, false);
    UpdateTexts(iLNG);
}

QWidget *TfrmFilterSessions::makeTimeRow(TimeRow &row, const QString &sLabelName, const QString &sSide)
{
    // The row itself stands for the label drawing the colons between the edits.
    auto *time = new QWidget(this);
    time->setObjectName(sLabelName);
    row.lblTime = time;
    row.editHr = TimeEditChain::CreateEdit(QStringLiteral("editTC%1Hr").arg(sSide), time);
    row.editMin = TimeEditChain::CreateEdit(QStringLiteral("editTC%1Min").arg(sSide), time);
    row.editSec = TimeEditChain::CreateEdit(QStringLiteral("editTC%1Sec").arg(sSide), time);
    auto *layout = new QHBoxLayout(time);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row.editHr);
    layout->addWidget(new QLabel(QStringLiteral(":"), time));
    layout->addWidget(row.editMin);
    layout->addWidget(new QLabel(QStringLiteral(":"), time));
    layout->addWidget(row.editSec);
    layout->addStretch();
    return time;
}

void TfrmFilterSessions::UpdateTexts(int iLNG)
{
    m_iLNG = iLNG;
    const auto text = [iLNG](int entry) { return Catalogue::Text(entry, iLNG); };
    setWindowTitle(text(Catalogue::FilterSessionsTitle));
    grpSessionInfo->setTitle(text(Catalogue::SessionInformationTitle));
    lblShowTitle->setText(text(Catalogue::ShowTitleLabel));
    lblShowNumber->setText(text(Catalogue::ShowNumberLabel));
    lblOperatorName->setText(text(Catalogue::OperatorNameLabel));
    lblFormat->setText(text(Catalogue::FormatLabel));
    lblNotes->setText(text(Catalogue::NotesLabel));
    grpStartDate->setTitle(text(Catalogue::StartDate));
    grpEndDate->setTitle(text(Catalogue::EndDate));
    chkDateStart->setText(text(Catalogue::DateCheck));
    chkDateEnd->setText(text(Catalogue::DateCheck));
    chkTimeStart->setText(text(Catalogue::TimeCheck));
    chkTimeEnd->setText(text(Catalogue::TimeCheck));
    // The pickers and their calendars name the months in the interface language.
    for (QDateEdit *picker : {dtStart, dtEnd}) {
        // This runs on every UpdateTexts, so a language change also updates the month names and
        // the date format.
        picker->setLocale(LanguageLocale::forLanguage(iLNG));
        picker->setDisplayFormat(LanguageLocale::dateFormat(iLNG));
    }
    SetDialogButtonTexts(iLNG, btnOK, btnCancel, btnReset);
}

bool TfrmFilterSessions::Run()
{
    // The tag is reset before each showing, so an earlier OK cannot make a cancelled run return
    // true.
    m_iTag = kTagCancel;
    UpdateTexts(m_iLNG);
    DialogSeam::execDialog(*this);
    return m_iTag == kTagOK;
}

TSessionSearch TfrmFilterSessions::Search() const
{
    TSessionSearch search;
    search.sTitle = editShowTitle->text();
    search.sNumber = editShowNumber->text();
    search.sOperator = editOperatorName->text();
    search.sFormat = editFormat->text();
    search.sNotes = editNotes->text();
    search.bDateStart = chkDateStart->isChecked();
    search.dStart = dtStart->date();
    search.bTimeStart = chkTimeStart->isChecked();
    // The times come from the text btnOKClick stored, in the same HH:mm:ss format, not from the
    // edits. The dates come straight from the pickers, and each is returned even when its switch
    // is off.
    search.tStart = QTime::fromString(m_sTCStart, QStringLiteral("HH:mm:ss"));
    search.bDateEnd = chkDateEnd->isChecked();
    search.dEnd = dtEnd->date();
    search.bTimeEnd = chkTimeEnd->isChecked();
    search.tEnd = QTime::fromString(m_sTCEnd, QStringLiteral("HH:mm:ss"));
    return search;
}

void TfrmFilterSessions::setTimeEnabled(const TimeRow &row, bool bEnabled)
{
    row.lblTime->setEnabled(bEnabled);
    for (QLineEdit *edit : {row.editHr, row.editMin, row.editSec})
        edit->setEnabled(bEnabled);
}

void TfrmFilterSessions::focusHours(QLineEdit *edit)
{
    // The caret goes to the start of the hour edit with nothing selected.
    edit->setFocus(Qt::OtherFocusReason);
    edit->deselect();
    edit->setCursorPosition(0);
}

void TfrmFilterSessions::chkDateStartClick()
{
    // clicked is emitted after the state changes, so isChecked gives the new state.
    const bool bChecked = chkDateStart->isChecked();
    dtStart->setEnabled(bChecked);
    chkTimeStart->setEnabled(bChecked);
    if (!bChecked) {
        chkTimeStart->setChecked(false);
        // A time without its date narrows nothing, so its edits go with it.
        setTimeEnabled(m_start, false);
    }
    // A start date just switched on may sit on or after the end; AdjustEndDate then moves the end.
    AdjustEndDate();
}

void TfrmFilterSessions::chkTimeStartClick()
{
    const bool bChecked = chkTimeStart->isChecked();
    setTimeEnabled(m_start, bChecked);
    if (bChecked)
        focusHours(editTCStartHr);
}

void TfrmFilterSessions::chkDateEndClick()
{
    const bool bChecked = chkDateEnd->isChecked();
    dtEnd->setEnabled(bChecked);
    chkTimeEnd->setEnabled(bChecked);
    if (!bChecked)
        chkTimeEnd->setChecked(false);
    // With equal dates, AdjustEndDate sets the end time to 23:59:59 and the end time switch to
    // match the end date switch. It returns at once if the start date is off.
    if (dtEnd->date() == dtStart->date())
        AdjustEndDate();
    // The end time row is enabled only when both end switches are on, which covers the path where
    // AdjustEndDate did not run.
    setTimeEnabled(m_end, chkTimeEnd->isChecked() && chkDateEnd->isChecked());
}

void TfrmFilterSessions::chkTimeEndClick()
{
    const bool bChecked = chkTimeEnd->isChecked();
    // The end time switch is disabled whenever the end date switch is off, so the row stays
    // disabled then.
    setTimeEnabled(m_end, bChecked && chkTimeEnd->isEnabled());
    if (bChecked)
        focusHours(editTCStopHr);
}

void TfrmFilterSessions::dtStartChange()
{
    // Equal dates also go through setDate. For a date already shown, setDate changes nothing and
    // emits no dateChanged.
    if (dtStart->date() >= dtEnd->date())
        dtEnd->setDate(dtStart->date());
}

void TfrmFilterSessions::AdjustEndDate()
{
    // Equal dates go on as well. With the start date on and both pickers on the same day, the end
    // time becomes 23:59:59, so the search covers that whole day.
    if (dtStart->date() < dtEnd->date() || !chkDateStart->isChecked())
        return;
    // An end before the start would find nothing: the end becomes the last second of
    // the start date.
    dtEnd->setDate(dtStart->date());
    // setChecked does not emit clicked, so the enabled state is set on the last line. The end time
    // switch turns on only if the end date switch is on.
    chkTimeEnd->setChecked(chkDateEnd->isChecked());
    editTCStopHr->setText(QStringLiteral("23"));
    editTCStopMin->setText(QStringLiteral("59"));
    editTCStopSec->setText(QStringLiteral("59"));
    setTimeEnabled(m_end, chkTimeEnd->isChecked() && chkDateEnd->isChecked());
}

void TfrmFilterSessions::btnOKClick()
{
    const auto valid = [](const TimeRow &row) {
        // A row counts as valid when ParseTime returns a valid QTime for its three texts.
        return SessionSearch::ParseTime(row.editHr->text(), row.editMin->text(), row.editSec->text()).isValid();
    };
    // Both times are checked, also those whose check box is off.
    if (!valid(m_start)) {
        ShowMessageDialog(this, Catalogue::Text(Catalogue::InvalidStartTime, m_iLNG), DialogSeam::TMsgDlgType::Error,
                          DialogSeam::mbOK, m_iLNG);
        return;
    }
    if (!valid(m_end)) {
        ShowMessageDialog(this, Catalogue::Text(Catalogue::InvalidEndTime, m_iLNG), DialogSeam::TMsgDlgType::Error,
                          DialogSeam::mbOK, m_iLNG);
        return;
    }
    // The format HH:mm:ss writes two digits for each part, which is the format Search reads back.
    const auto timeText = [](const TimeRow &row) {
        return SessionSearch::ParseTime(row.editHr->text(), row.editMin->text(), row.editSec->text())
            .toString(QStringLiteral("HH:mm:ss"));
    };
    m_sTCStart = timeText(m_start);
    m_sTCEnd = timeText(m_end);
    m_iTag = kTagOK;
    accept();
}

void TfrmFilterSessions::btnResetClick()
{
    for (QLineEdit *edit : {editShowTitle, editShowNumber, editOperatorName, editFormat, editNotes})
        edit->clear();
    for (const TimeRow *row : {&m_start, &m_end}) {
        for (QLineEdit *edit : {row->editHr, row->editMin, row->editSec})
            edit->setText(QStringLiteral("00"));
        setTimeEnabled(*row, false);
    }
    // The switches are cleared before the dates are set. The dateChanged chain then reaches
    // AdjustEndDate with the start date off, so it returns at once and the end time stays
    // 00:00:00.
    for (QCheckBox *box : {chkDateStart, chkTimeStart, chkDateEnd, chkTimeEnd})
        box->setChecked(false);
    for (QWidget *off : std::initializer_list<QWidget *>{chkTimeStart, chkTimeEnd, dtStart, dtEnd})
        off->setEnabled(false);
    // Unlike construction, both pickers go to today, dtStart first. Its dateChanged may move dtEnd
    // before dtEnd is set here as well.
    const QDate today = QDate::currentDate();
    dtStart->setDate(today);
    dtEnd->setDate(today);
    // Reset does not close the dialog; the tag only makes sure it counts as cancelled unless OK
    // follows.
    m_iTag = kTagCancel;
}

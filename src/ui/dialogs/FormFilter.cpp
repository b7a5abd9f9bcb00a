/*
 * Builds and runs the data filter dialog: a timecode row for each end of the interval and four
 * level groups, each with an above and a below bound made of a switch, an edit and a unit label. A
 * switch's clicked handler enables its edits and moves focus into them. showEvent derives every
 * enabled state from the switches again, and refills the time edits from the stored timecode
 * strings. OK reads each switched-on level in a fixed check order and stops at the first one that
 * fails; only when all pass does it turn the time edits into stored timecodes and set the tag that
 * Run returns. Settings and LoadSettings copy the switches, the stored timecodes and the level
 * texts to and from TFilterSettings without checking them.
 */
#include "ui/dialogs/FormFilter.h"

#include "store/SampleFilter.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "text/Timecode.h"
#include "ui/dialogs/DecimalEdit.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/platform/DialogSeam.h"
#include "ui/widgets/TimeEditChain.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// m_iTag holds one of these. Only btnOKClick sets kTagOK, and Run resets the tag to kTagCancel
// before showing the dialog, so closing it any other way makes Run return false.
enum : int { kTagCancel = 0, kTagOK = 1 };

// Starting text of every "above" edit, and the text Reset puts back; the "below" edits get
// kBelowDefault. Both are plain text, read as numbers only when OK checks a switched-on bound.
const QString kAboveDefault = QStringLiteral("-80.0");
const QString kBelowDefault = QStringLiteral("0.0");

} // namespace

TfrmFilter::TfrmFilter(int iLNG, QWidget *parent)
    : QDialog(parent)
    , m_iLNG(iLNG)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    grpTimecode = new QGroupBox(this);
    chkTCStart = new QCheckBox(grpTimecode);
    chkTCStart->setObjectName(QStringLiteral("chkTCStart"));
    chkTCEnd = new QCheckBox(grpTimecode);
    chkTCEnd->setObjectName(QStringLiteral("chkTCEnd"));
    auto *timecode = new QGridLayout(grpTimecode);
    timecode->addWidget(chkTCStart, 0, 0);
    // makeTimeRow fills m_start and m_end through the reference, so the public edit pointers
    // copied below are set only after these two calls.
    timecode->addWidget(makeTimeRow(m_start, QStringLiteral("Start")), 0, 1);
    timecode->addWidget(chkTCEnd, 1, 0);
    timecode->addWidget(makeTimeRow(m_end, QStringLiteral("Stop")), 1, 1);
    timecode->setColumnStretch(2, 1);
    m_start.lblTime->setObjectName(QStringLiteral("lblTCStart"));
    m_end.lblTime->setObjectName(QStringLiteral("lblTCEnd"));
    editTCStartHr = m_start.editHr;
    editTCStartMin = m_start.editMin;
    editTCStartSec = m_start.editSec;
    editTCStartFrame = m_start.editFrame;
    editTCStopHr = m_end.editHr;
    editTCStopMin = m_end.editMin;
    editTCStopSec = m_end.editSec;
    editTCStopFrame = m_end.editFrame;
    // The chain gets the hour, minute and second edits of both rows, start before stop, and no
    // frame edits. The dialog is its parent, so it lives as long as the dialog.
    new TimeEditChain({editTCStartHr, editTCStartMin, editTCStartSec, editTCStopHr, editTCStopMin, editTCStopSec},
                      this);

    // Made in the order they stand, row by row, which Tab follows.
    m_peak = makeLevelGroup(QStringLiteral("Peak"));
    m_int = makeLevelGroup(QStringLiteral("Int"));
    m_loudHi = makeLevelGroup(QStringLiteral("LoudHi"));
    m_loudLo = makeLevelGroup(QStringLiteral("LoudLo"));
    // The public pointers alias widgets held in the group structs; both names reach the same
    // widget.
    chkPeakOver = m_peak.above.chk;
    chkPeakUnder = m_peak.below.chk;
    editPeakOver = m_peak.above.edit;
    editPeakUnder = m_peak.below.edit;
    chkLoudHiOver = m_loudHi.above.chk;
    chkLoudHiUnder = m_loudHi.below.chk;
    editLoudHiOver = m_loudHi.above.edit;
    editLoudHiUnder = m_loudHi.below.edit;
    chkLoudLoOver = m_loudLo.above.chk;
    chkLoudLoUnder = m_loudLo.below.chk;
    editLoudLoOver = m_loudLo.above.edit;
    editLoudLoUnder = m_loudLo.below.edit;
    chkIntOver = m_int.above.chk;
    chkIntUnder = m_int.below.chk;
    editIntOver = m_int.above.edit;
    editIntUnder = m_int.below.edit;
    // Only the peak units are fixed here. The three loudness groups show what SetScaleName last
    // gave them, and nothing until it is called.
    for (QLabel *unit : {m_peak.above.lblUnit, m_peak.below.lblUnit})
        unit->setText(QStringLiteral("dBFS."));

    const TDialogButtons dialogButtons = MakeOkCancelResetButtons(this);
    btnOK = dialogButtons.btnOK;
    btnCancel = dialogButtons.btnCancel;
    btnReset = dialogButtons.btnReset;

    auto *levels = new QGridLayout;
    levels->addWidget(m_peak.grp, 0, 0);
    levels->addWidget(m_int.grp, 0, 1);
    levels->addWidget(m_loudHi.grp, 1, 0);
    levels->addWidget(m_loudLo.grp, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpTimecode);
    layout->addLayout(levels);
    layout->addLayout(dialogButtons.row);
    // SetFixedSize holds the dialog at its layout's size hint, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each row's switch enables that row and puts the caret at the start of its hour edit, with
    // nothing selected. row points at a member, which stays valid as long as the dialog.
    for (const TimeRow *row : {&m_start, &m_end}) {
        QCheckBox *box = row == &m_start ? chkTCStart : chkTCEnd;
        connect(box, &QCheckBox::clicked, this, [this, row](bool bChecked) {
            setTimeEnabled(*row, bChecked);
            if (bChecked) {
                row->editHr->setFocus(Qt::OtherFocusReason);
                row->editHr->deselect();
                row->editHr->setCursorPosition(0);
            }
        });
    }
    // bound is a copy of three pointers, so capturing it by value is enough. Switching a bound on
    // selects its whole edit, so typing replaces the default; switching it off only disables the
    // edit and unit, and the text stays in Settings.
    for (const LevelBound &bound : boundsInCheckOrder()) {
        connect(bound.chk, &QCheckBox::clicked, this, [this, bound](bool bChecked) {
            setBoundEnabled(bound, bChecked);
            if (bChecked) {
                bound.edit->setFocus(Qt::OtherFocusReason);
                bound.edit->selectAll();
            }
        });
    }
    connect(btnOK, &QPushButton::clicked, this, &TfrmFilter::btnOKClick);
    // Cancel leaves the switches and level texts as they stand. Only the time edits go back,
    // because showEvent refills them from the stored timecodes on the next show.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_iTag = kTagCancel;
        reject();
    });
    connect(btnReset, &QPushButton::clicked, this, &TfrmFilter::btnResetClick);
    UpdateTexts(iLNG);
}

QWidget *TfrmFilter::makeTimeRow(TimeRow &row, const QString &sSide)
{
    // The row stands for the label drawing the colons between the edits.
    auto *time = new QWidget(this);
    row.lblTime = time;
    row.editHr = TimeEditChain::CreateEdit(QStringLiteral("editTC%1Hr").arg(sSide), time);
    row.editMin = TimeEditChain::CreateEdit(QStringLiteral("editTC%1Min").arg(sSide), time);
    row.editSec = TimeEditChain::CreateEdit(QStringLiteral("editTC%1Sec").arg(sSide), time);
    row.editFrame = TimeEditChain::CreateEdit(QStringLiteral("editTC%1Frame").arg(sSide), time);
    auto *layout = new QHBoxLayout(time);
    layout->setContentsMargins(0, 0, 0, 0);
    const QList<QLineEdit *> edits{row.editHr, row.editMin, row.editSec, row.editFrame};
    // A ":" label goes before every edit but the first, giving hh:mm:ss:ff.
    for (int i = 0; i < edits.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral(":"), time));
        // Every edit starts disabled; the frame edit stays so, as a bound has frame 00.
        edits.at(i)->setEnabled(false);
        layout->addWidget(edits.at(i));
    }
    layout->addStretch();
    // A disabled parent disables all its children, so setTimeEnabled has to enable this row widget
    // along with the hour, minute and second edits.
    time->setEnabled(false);
    return time;
}

TfrmFilter::LevelGroup TfrmFilter::makeLevelGroup(const QString &sName)
{
    LevelGroup group;
    group.grp = new QGroupBox(this);
    group.grp->setObjectName(QStringLiteral("grp") + sName);
    auto *layout = new QGridLayout(group.grp);
    // The lambda captures group and layout by reference and runs only inside this call. sName and
    // sSide build object names such as chkPeakOver or editIntUnder.
    const auto makeBound = [&](LevelBound &bound, const QString &sSide, const QString &sDefault, int row) {
        bound.chk = new QCheckBox(group.grp);
        bound.chk->setObjectName(QStringLiteral("chk%1%2").arg(sName, sSide));
        bound.edit = new QLineEdit(sDefault, group.grp);
        bound.edit->setObjectName(QStringLiteral("edit%1%2").arg(sName, sSide));
        // The fixed width fits the text "-000.00" plus 16 pixels. For example, if the font draws
        // that text 50 pixels wide, the edit is 66 pixels wide.
        bound.edit->setFixedWidth(bound.edit->fontMetrics().horizontalAdvance(QStringLiteral("-000.00")) + 16);
        bound.lblUnit = new QLabel(group.grp);
        layout->addWidget(bound.chk, row, 0);
        layout->addWidget(bound.edit, row, 1);
        layout->addWidget(bound.lblUnit, row, 2);
        // A new bound starts with its edit and unit disabled, matching its unchecked switch.
        setBoundEnabled(bound, false);
    };
    makeBound(group.above, QStringLiteral("Over"), kAboveDefault, 0);
    makeBound(group.below, QStringLiteral("Under"), kBelowDefault, 1);
    layout->setColumnStretch(2, 1);
    return group;
}

void TfrmFilter::UpdateTexts(int iLNG)
{
    // The language is kept so that Run and showEvent, which call this method again, use the last
    // one given.
    m_iLNG = iLNG;
    const auto text = [iLNG](int entry) { return Catalogue::Text(entry, iLNG); };
    setWindowTitle(text(Catalogue::FilterDataTitle));
    grpTimecode->setTitle(text(Catalogue::TimecodeInterval));
    chkTCStart->setText(text(Catalogue::IntervalStart));
    // The catalogue's row for this reads "End" in Danish too; the box says it in Danish.
    chkTCEnd->setText(tr("End"));
    m_peak.grp->setTitle(text(Catalogue::PeakLevelLabel));
    m_loudHi.grp->setTitle(text(Catalogue::LoudnessHigh));
    m_loudLo.grp->setTitle(text(Catalogue::LoudnessLow));
    m_int.grp->setTitle(text(Catalogue::IntegratingLabel));
    // Every group's switches get the same Above and Below texts.
    for (const LevelGroup *group : {&m_peak, &m_loudHi, &m_loudLo, &m_int}) {
        group->above.chk->setText(text(Catalogue::Above));
        group->below.chk->setText(text(Catalogue::Below));
    }
    SetDialogButtonTexts(iLNG, btnOK, btnCancel, btnReset);
}

void TfrmFilter::SetScaleName(const QString &sScaleName)
{
    // The peak group is left out, so its unit stays dBFS.
    for (const LevelGroup *group : {&m_loudHi, &m_loudLo, &m_int}) {
        group->above.lblUnit->setText(sScaleName);
        group->below.lblUnit->setText(sScaleName);
    }
}

QList<TfrmFilter::LevelBound> TfrmFilter::boundsInCheckOrder() const
{
    // The order is peak, loudness high, loudness low, integrated, each with above before below. It
    // differs from the grid on screen (peak and integrated, then high and low). btnOKClick pairs
    // it by index with SampleFilter::LevelBounds, so the two orders have to change together.
    return {m_peak.above,   m_peak.below,   m_loudHi.above, m_loudHi.below,
            m_loudLo.above, m_loudLo.below, m_int.above,    m_int.below};
}

TFilterSettings TfrmFilter::Settings() const
{
    TFilterSettings s;
    s.bEnableTCStart = chkTCStart->isChecked();
    s.bEnableTCEnd = chkTCEnd->isChecked();
    s.bEnablePeakOver = chkPeakOver->isChecked();
    s.bEnablePeakUnder = chkPeakUnder->isChecked();
    s.bEnableHiOver = chkLoudHiOver->isChecked();
    s.bEnableHiUnder = chkLoudHiUnder->isChecked();
    s.bEnableLoOver = chkLoudLoOver->isChecked();
    s.bEnableLoUnder = chkLoudLoUnder->isChecked();
    s.bEnableIntOver = chkIntOver->isChecked();
    s.bEnableIntUnder = chkIntUnder->isChecked();
    // The timecodes come from the stored strings, not from the edits, so times typed but never
    // confirmed with OK do not appear here.
    s.sTCStart = m_sTCStart;
    s.sTCEnd = m_sTCEnd;
    s.sPeakOver = editPeakOver->text();
    s.sHiOver = editLoudHiOver->text();
    s.sLoOver = editLoudLoOver->text();
    s.sIntOver = editIntOver->text();
    s.sPeakUnder = editPeakUnder->text();
    s.sHiUnder = editLoudHiUnder->text();
    s.sLoUnder = editLoudLoUnder->text();
    s.sIntUnder = editIntUnder->text();
    return s;
}

void TfrmFilter::LoadSettings(const TFilterSettings &s)
{
    // setChecked does not emit clicked, so the edits keep their enabled states until showEvent
    // derives them again. The timecodes reach the edits only through fillTimeEdits on the next
    // show.
    chkTCStart->setChecked(s.bEnableTCStart);
    chkTCEnd->setChecked(s.bEnableTCEnd);
    chkPeakOver->setChecked(s.bEnablePeakOver);
    chkPeakUnder->setChecked(s.bEnablePeakUnder);
    chkLoudHiOver->setChecked(s.bEnableHiOver);
    chkLoudHiUnder->setChecked(s.bEnableHiUnder);
    chkLoudLoOver->setChecked(s.bEnableLoOver);
    chkLoudLoUnder->setChecked(s.bEnableLoUnder);
    chkIntOver->setChecked(s.bEnableIntOver);
    chkIntUnder->setChecked(s.bEnableIntUnder);
    m_sTCStart = s.sTCStart;
    m_sTCEnd = s.sTCEnd;
    editPeakOver->setText(s.sPeakOver);
    editLoudHiOver->setText(s.sHiOver);
    editLoudLoOver->setText(s.sLoOver);
    editIntOver->setText(s.sIntOver);
    editPeakUnder->setText(s.sPeakUnder);
    editLoudHiUnder->setText(s.sHiUnder);
    editLoudLoUnder->setText(s.sLoUnder);
    editIntUnder->setText(s.sIntUnder);
}

bool TfrmFilter::Run()
{
    // The tag is reset before each showing, so a tag left at OK by an earlier run cannot make a
    // cancelled run return true.
    m_iTag = kTagCancel;
    UpdateTexts(m_iLNG);
    DialogSeam::execDialog(*this);
    return m_iTag == kTagOK;
}

void TfrmFilter::setTimeEnabled(const TimeRow &row, bool bEnabled)
{
    row.lblTime->setEnabled(bEnabled);
    // The frame edit is not in this list, so it stays disabled whatever the switch says.
    for (QLineEdit *edit : {row.editHr, row.editMin, row.editSec})
        edit->setEnabled(bEnabled);
}

void TfrmFilter::setBoundEnabled(const LevelBound &bound, bool bEnabled)
{
    bound.edit->setEnabled(bEnabled);
    bound.lblUnit->setEnabled(bEnabled);
}

void TfrmFilter::fillTimeEdits()
{
    // Each pair holds a pointer to a row and a copy of its stored timecode. Timecode splits the
    // string into hour, minute and second texts; the frame text is always written as 00, whatever
    // the string held.
    for (const auto &[row, sTimecode] : {std::pair{&m_start, m_sTCStart}, std::pair{&m_end, m_sTCEnd}}) {
        const Timecode timecode(sTimecode);
        row->editHr->setText(timecode.hours());
        row->editMin->setText(timecode.minutes());
        row->editSec->setText(timecode.seconds());
        row->editFrame->setText(QStringLiteral("00"));
    }
}

void TfrmFilter::showEvent(QShowEvent *event)
{
    // Texts first, then the edit values, then the enabled states; QDialog::showEvent comes last,
    // with everything in place.
    UpdateTexts(m_iLNG);
    fillTimeEdits();
    // The switches may come from the settings file: each edit follows its switch.
    setTimeEnabled(m_start, chkTCStart->isChecked());
    setTimeEnabled(m_end, chkTCEnd->isChecked());
    for (const LevelBound &bound : boundsInCheckOrder())
        setBoundEnabled(bound, bound.chk->isChecked());
    QDialog::showEvent(event);
}

void TfrmFilter::btnOKClick()
{
    // Both lists hold the eight bounds in the order they are checked, so the first
    // failing bound's message is the one shown.
    const QList<SampleFilter::TLevelBound> rules = SampleFilter::LevelBounds(Settings());
    const QList<LevelBound> bounds = boundsInCheckOrder();
    for (int i = 0; i < bounds.size(); ++i) {
        // A switched-off bound is not read, so text that is not a number behind an off switch does
        // not block OK.
        if (!bounds.at(i).chk->isChecked())
            continue;
        double fLevel = 0;
        // Read gets the message text of this bound's iInvalidEntry. When it returns false, focus
        // goes to the failing edit and the dialog stays open with nothing stored. fLevel only
        // receives the parsed number; Settings returns the texts, not numbers.
        if (!DecimalEdit::Read(this, *bounds.at(i).edit, Catalogue::Text(rules.at(i).iInvalidEntry, m_iLNG), m_iLNG,
                               fLevel)) {
            bounds.at(i).edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // The times are taken only after every level has passed, so a failed OK leaves the stored
    // timecodes as they were.
    m_sTCStart = Timecode::fromEdits(editTCStartHr->text(), editTCStartMin->text(), editTCStartSec->text()).text();
    m_sTCEnd = Timecode::fromEdits(editTCStopHr->text(), editTCStopMin->text(), editTCStopSec->text()).text();
    m_iTag = kTagOK;
    accept();
}

void TfrmFilter::btnResetClick()
{
    // setChecked does not emit clicked, so the enabled states are set directly below.
    chkTCStart->setChecked(false);
    chkTCEnd->setChecked(false);
    // Reset writes 00 into the time edits but leaves the stored timecodes alone. If the dialog is
    // then cancelled, the next show refills the edits from the old timecodes while the switches
    // stay off.
    for (const TimeRow *row : {&m_start, &m_end}) {
        for (QLineEdit *edit : {row->editHr, row->editMin, row->editSec})
            edit->setText(QStringLiteral("00"));
        setTimeEnabled(*row, false);
    }
    for (const LevelBound &bound : boundsInCheckOrder()) {
        bound.chk->setChecked(false);
        setBoundEnabled(bound, false);
    }
    for (const LevelGroup *group : {&m_peak, &m_loudHi, &m_loudLo, &m_int}) {
        // Every group goes back to the same two default texts; the switches above are already off.
        group->above.edit->setText(kAboveDefault);
        group->below.edit->setText(kBelowDefault);
    }
}

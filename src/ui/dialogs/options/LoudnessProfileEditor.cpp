/*
 * Builds a modal form for one loudness profile and turns its fields back into a LoudnessProfile
 * only when every entry passes its check. The constructor lays out the edits and three optional
 * limits; each limit's check box enables its edit and, for true peak and short term, its advisory
 * box. Run stores the ids already in use, clears the last result, fills the fields through load
 * and runs the dialog. OK calls read, which checks the fields top to bottom and stops at the first
 * bad one with a message and the focus on it, and accepts only when a profile came back.
 */
#include "ui/dialogs/options/LoudnessProfileEditor.h"

#include "text/DecimalInput.h"
#include "text/NumberText.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/platform/DialogSeam.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The context the bound texts are looked up in; the QT_TRANSLATE_NOOP marks below name the same
// context, so the translation tools file their strings under it.
const char *const kContext = "LoudnessProfileEditor";

QLineEdit *makeEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Lower-case words joined by hyphens: an id a script can pass without quoting.
bool isProfileId(const QString &sId)
{
    // Anchored at both ends and built once: "station-news" and "r128" match, while "Station",
    // "-news", "news--2", "news-" and an empty id do not.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    return pattern.match(sId).hasMatch();
}

} // namespace

LoudnessProfileEditor::LoudnessProfileEditor(int iLNG, QWidget *parent)
    : QDialog(parent)
    , m_iLNG(iLNG)
    , m_texts(kContext)
{
    setObjectName(QStringLiteral("frmLoudnessProfile"));
    // Hides the context-help button in the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_texts.bindTitle(this, QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Loudness Profile."));

    editProfileId = makeEdit(QStringLiteral("editProfileId"), this);
    editProfileName = makeEdit(QStringLiteral("editProfileName"), this);
    editProfileVersion = makeEdit(QStringLiteral("editProfileVersion"), this);
    editTargetLoudness = makeEdit(QStringLiteral("editTargetLoudness"), this);
    editDeviationBelow = makeEdit(QStringLiteral("editDeviationBelow"), this);
    editDeviationAbove = makeEdit(QStringLiteral("editDeviationAbove"), this);
    editProfileSource = makeEdit(QStringLiteral("editProfileSource"), this);
    editProfileSource->setMinimumWidth(360);

    auto *form = new QFormLayout;
    // Each caption is bound to its text, so a language change retranslates it, and is set as the
    // buddy of its field.
    const auto addRow = [this, form](const char *label, QWidget *field) {
        auto *caption = new QLabel(this);
        m_texts.bind(caption, label);
        caption->setBuddy(field);
        form->addRow(caption, field);
    };
    addRow(QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Id.:"), editProfileId);
    addRow(QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Name.:"), editProfileName);
    addRow(QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Version/Year.:"), editProfileVersion);
    addRow(QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Target (LUFS).:"), editTargetLoudness);
    addRow(QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Deviation Below (LU).:"), editDeviationBelow);
    addRow(QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Deviation Above (LU).:"), editDeviationAbove);
    // The check box stands as the row's label; toggling it enables or disables the edit beside it.
    const auto addLimit = [this, form](OptionalLimit &limit, const QString &name, const char *label) {
        limit.chk = new QCheckBox(this);
        limit.chk->setObjectName(QStringLiteral("chk") + name);
        m_texts.bind(limit.chk, label);
        limit.edit = makeEdit(QStringLiteral("edit") + name, this);
        connect(limit.chk, &QCheckBox::toggled, limit.edit, &QWidget::setEnabled);
        form->addRow(limit.chk, limit.edit);
    };
    // An advisory limit is reported when exceeded but does not fail the session.
    const auto addAdvisory = [this, form](OptionalLimit &limit, const QString &name) {
        limit.chkAdvisory = new QCheckBox(this);
        limit.chkAdvisory->setObjectName(QStringLiteral("chk") + name + QStringLiteral("Advisory"));
        m_texts.bind(limit.chkAdvisory,
                     QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Advisory: reported, does not fail the session"));
        connect(limit.chk, &QCheckBox::toggled, limit.chkAdvisory, &QWidget::setEnabled);
        form->addRow(QString(), limit.chkAdvisory);
    };
    addLimit(m_truePeak, QStringLiteral("MaxTruePeak"),
             QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Max. True Peak (dBTP).:"));
    addAdvisory(m_truePeak, QStringLiteral("MaxTruePeak"));
    addLimit(m_shortTerm, QStringLiteral("MaxShortTerm"),
             QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Max. Shortterm (LUFS).:"));
    addAdvisory(m_shortTerm, QStringLiteral("MaxShortTerm"));
    // The gap limit gets no advisory row, so its chkAdvisory stays null; load checks for that
    // before touching it.
    addLimit(m_maxGap, QStringLiteral("MaxGap"), QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Max. Gap (seconds).:"));
    addRow(QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Source.:"), editProfileSource);

    const TDialogButtons buttons = MakeOkCancelButtons(this);
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;
    // OK goes to btnOKClick rather than straight to accept, so the dialog closes only once read
    // has taken every field.
    connect(btnOK, &QPushButton::clicked, this, &LoudnessProfileEditor::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
}

void LoudnessProfileEditor::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_texts.apply();
    QDialog::changeEvent(event);
}

std::optional<LoudnessProfile> LoudnessProfileEditor::Run(const LoudnessProfile &start, const QStringList &sTakenIds)
{
    m_sTakenIds = sTakenIds;
    // Cleared so no profile from an earlier run of this editor lingers.
    m_result.reset();
    // The button texts come from the catalogue in language m_iLNG, set each time the dialog runs.
    SetDialogButtonTexts(m_iLNG, btnOK, btnCancel);
    load(start);
    if (DialogSeam::execDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return m_result;
}

void LoudnessProfileEditor::load(const LoudnessProfile &profile)
{
    editProfileId->setText(profile.sId);
    editProfileName->setText(profile.sName);
    editProfileVersion->setText(profile.sVersion);
    editTargetLoudness->setText(NumberText::fixedOne(profile.fTargetLoudness));
    editDeviationBelow->setText(NumberText::fixedOne(profile.fDeviationBelow));
    editDeviationAbove->setText(NumberText::fixedOne(profile.fDeviationAbove));
    const auto loadLimit = [](const OptionalLimit &limit, bool bHeld, const QString &sValue, bool bAdvisory) {
        limit.chk->setChecked(bHeld);
        // Set directly as well as through the check box: setChecked to the state a box already has
        // emits no toggled, so the edit would keep its old enabled state.
        limit.edit->setEnabled(bHeld);
        limit.edit->setText(sValue);
        if (limit.chkAdvisory) {
            limit.chkAdvisory->setEnabled(bHeld);
            limit.chkAdvisory->setChecked(bAdvisory);
        }
    };
    // An unset limit still puts a figure in its edit (-1.0 for true peak, -18.0 for short term, 0
    // for the gap), shown disabled until the box is checked.
    loadLimit(m_truePeak, profile.fMaxTruePeak.has_value(), NumberText::fixedOne(profile.fMaxTruePeak.value_or(-1.0)),
              profile.bTruePeakAdvisory);
    loadLimit(m_shortTerm, profile.fMaxShortTermLoudness.has_value(),
              NumberText::fixedOne(profile.fMaxShortTermLoudness.value_or(-18.0)), profile.bShortTermAdvisory);
    loadLimit(m_maxGap, profile.iMaxGapSeconds.has_value(), QString::number(profile.iMaxGapSeconds.value_or(0)), false);
    editProfileSource->setText(profile.sSource);
}

bool LoudnessProfileEditor::refuse(const char *message, QLineEdit *edit)
{
    ShowMessageDialog(this, m_texts.text(message), DialogSeam::TMsgDlgType::Error, DialogSeam::mbOK, m_iLNG);
    // Focuses and selects the bad field so the entry can be typed over at once; the result is
    // always false, and callers return none themselves.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
}

std::optional<LoudnessProfile> LoudnessProfileEditor::read()
{
    LoudnessProfile profile;
    // Trimmed before the check, so blanks around the id are not an error.
    profile.sId = editProfileId->text().trimmed();
    if (!isProfileId(profile.sId)) {
        refuse(QT_TRANSLATE_NOOP("LoudnessProfileEditor",
                                 "Please enter an id of lower-case letters and digits, words joined by hyphens "
                                 "(for example \"station-news\")."),
               editProfileId);
        return std::nullopt;
    }
    // The list comes from the caller; the page leaves out the profile's own current id, so keeping
    // the id while editing passes.
    if (m_sTakenIds.contains(profile.sId)) {
        refuse(QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Another profile already has this id. Please enter another."),
               editProfileId);
        return std::nullopt;
    }
    profile.sName = editProfileName->text().trimmed();
    if (profile.sName.isEmpty()) {
        refuse(QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Please enter a name for the profile."), editProfileName);
        return std::nullopt;
    }
    // Version and source may stay empty; they are taken without checks.
    profile.sVersion = editProfileVersion->text().trimmed();
    profile.sSource = editProfileSource->text().trimmed();

    // Each level with the range that makes sense for it.
    struct Level
    {
        QLineEdit *edit;
        double fMin;
        double fMax;
        const char *message;
    };
    const auto readLevel = [this](const Level &level) -> std::optional<double> {
        const DecimalInput::TParsed parsed = DecimalInput::Parse(level.edit->text());
        // Refuses an entry that does not parse or lies outside fMin..fMax; both ends are allowed,
        // so a target of -70.0 or 0.0 passes and 0.1 does not.
        if (!parsed.value || *parsed.value < level.fMin || *parsed.value > level.fMax) {
            refuse(level.message, level.edit);
            return std::nullopt;
        }
        // Writes the parsed text back, so the edit shows the entry in the form DecimalInput made
        // of it.
        level.edit->setText(parsed.sText);
        return parsed.value;
    };
    // The order of these reads decides which bad field gets the message first: target, below,
    // above, then the limits.
    const std::optional<double> target = readLevel(
        {editTargetLoudness, -70.0, 0.0,
         QT_TRANSLATE_NOOP("LoudnessProfileEditor", "Please enter a target loudness between -70.0 and 0.0 LUFS.")});
    if (!target)
        return std::nullopt;
    profile.fTargetLoudness = *target;
    const std::optional<double> below = readLevel(
        {editDeviationBelow, 0.0, 20.0,
         QT_TRANSLATE_NOOP("LoudnessProfileEditor",
                           "Please enter a permitted deviation below the target between 0.0 and 20.0 LU.")});
    if (!below)
        return std::nullopt;
    profile.fDeviationBelow = *below;
    const std::optional<double> above = readLevel(
        {editDeviationAbove, 0.0, 20.0,
         QT_TRANSLATE_NOOP("LoudnessProfileEditor",
                           "Please enter a permitted deviation above the target between 0.0 and 20.0 LU.")});
    if (!above)
        return std::nullopt;
    profile.fDeviationAbove = *above;
    // An unchecked limit is not read at all, so a bad figure left in its disabled edit does not
    // block OK, and the profile keeps the limit unset.
    if (m_truePeak.chk->isChecked()) {
        profile.fMaxTruePeak = readLevel(
            {m_truePeak.edit, -70.0, 6.0,
             QT_TRANSLATE_NOOP("LoudnessProfileEditor",
                               "Please enter a maximum true peak between -70.0 and 6.0 dBTP.")});
        if (!profile.fMaxTruePeak)
            return std::nullopt;
        profile.bTruePeakAdvisory = m_truePeak.chkAdvisory->isChecked();
    }
    if (m_shortTerm.chk->isChecked()) {
        profile.fMaxShortTermLoudness = readLevel(
            {m_shortTerm.edit, -70.0, 0.0,
             QT_TRANSLATE_NOOP("LoudnessProfileEditor",
                               "Please enter a maximum shortterm loudness between -70.0 and 0.0 LUFS.")});
        if (!profile.fMaxShortTermLoudness)
            return std::nullopt;
        profile.bShortTermAdvisory = m_shortTerm.chkAdvisory->isChecked();
    }
    if (m_maxGap.chk->isChecked()) {
        bool bNumber = false;
        // Whole seconds only: a blank entry or "2.5" fails toInt, a negative number is refused,
        // and 0 is allowed.
        const int iSeconds = m_maxGap.edit->text().trimmed().toInt(&bNumber);
        if (!bNumber || iSeconds < 0) {
            refuse(QT_TRANSLATE_NOOP("LoudnessProfileEditor",
                                     "Please enter the longest gap allowed as whole seconds, 0 or more."),
                   m_maxGap.edit);
            return std::nullopt;
        }
        profile.iMaxGapSeconds = iSeconds;
    }
    return profile;
}

void LoudnessProfileEditor::btnOKClick()
{
    // Stored even when none, so Run never returns a profile the last OK refused; the dialog stays
    // open until read succeeds.
    m_result = read();
    if (m_result)
        accept();
}

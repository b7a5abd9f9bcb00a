/*
 * Keeps a working copy of the station's own loudness profiles and the default id, and shows them
 * after the shipped profiles in one list and one combo box, both in the same order. load copies
 * from the settings and apply writes back; each add, edit, copy or delete changes m_profiles and
 * then calls showProfiles, which rebuilds both widgets, settles the default and reselects a row. A
 * list row maps to a profile by position: rows below shipped().size() are shipped, the rest index
 * m_profiles, so selected and selectedOwnIndex rely on showProfiles keeping that order. Each edit
 * runs a fresh LoudnessProfileEditor that is given every id in use except the profile's own.
 */
#include "ui/dialogs/options/LoudnessProfilesPage.h"

#include "settings/SettingsFile.h"
#include "text/NumberText.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/dialogs/options/LoudnessProfileEditor.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/TranslatedTexts.h"
#include "ui/widgets/ElidedItemDelegate.h"
#include "verdict/LoudnessProfiles.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Also the key of the binding in the constructor that rebuilds the list when the language changes.
const char *const kShippedMark = QT_TRANSLATE_NOOP("TfrmOptions", "%1 %2 (shipped, read-only)");
const char *const kOwnMark = QT_TRANSLATE_NOOP("TfrmOptions", "%1 %2");
const char *const kNotLimited = QT_TRANSLATE_NOOP("TfrmOptions", "not limited");

QPushButton *makeButton(TranslatedTexts &texts, const QString &sName, const char *caption, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(sName);
    texts.bind(button, caption);
    return button;
}

// The figure as NumberText::fixedOne writes it, a space, then the unit, as in the details text.
QString level(double fValue, const char *unit)
{
    return NumberText::fixedOne(fValue) + u' ' + QLatin1String(unit);
}

} // namespace

LoudnessProfilesPage::LoudnessProfilesPage(QWidget &window, TranslatedTexts &texts, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("pnlLoudnessProfiles"));

    auto *profiles = new QGroupBox(this);
    texts.bind(profiles, QT_TRANSLATE_NOOP("TfrmOptions", "Loudness Profiles."));
    lstProfiles = new QListWidget(profiles);
    lstProfiles->setObjectName(QStringLiteral("lstProfiles"));
    // A long profile name is cut, whole in its tool tip, rather than scrolled sideways.
    lstProfiles->setItemDelegate(new ElidedItemDelegate(ElidedItemDelegate::TWidth::OfView, lstProfiles));
    // With the delegate eliding long names, the list never needs to scroll sideways.
    lstProfiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    btnProfileAdd = makeButton(texts, QStringLiteral("btnProfileAdd"), QT_TRANSLATE_NOOP("TfrmOptions", "Add..."),
                               profiles);
    btnProfileEdit = makeButton(texts, QStringLiteral("btnProfileEdit"), QT_TRANSLATE_NOOP("TfrmOptions", "Edit..."),
                                profiles);
    btnProfileCopy = makeButton(texts, QStringLiteral("btnProfileCopy"), QT_TRANSLATE_NOOP("TfrmOptions", "Copy..."),
                                profiles);
    btnProfileDelete = makeButton(texts, QStringLiteral("btnProfileDelete"), QT_TRANSLATE_NOOP("TfrmOptions", "Delete"),
                                  profiles);
    lblProfileDetails = new QLabel(profiles);
    lblProfileDetails->setObjectName(QStringLiteral("lblProfileDetails"));
    lblProfileDetails->setWordWrap(true);
    lblProfileDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblProfileDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {btnProfileAdd, btnProfileEdit, btnProfileCopy, btnProfileDelete})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(lstProfiles, 1);
    listRow->addLayout(buttons);
    auto *profilesColumn = new QVBoxLayout(profiles);
    profilesColumn->addLayout(listRow, 1);
    profilesColumn->addWidget(lblProfileDetails);

    auto *station = new QGroupBox(this);
    texts.bind(station, QT_TRANSLATE_NOOP("TfrmOptions", "Station Default."));
    auto *lblDefaultProfile = new QLabel(station);
    texts.bind(lblDefaultProfile, QT_TRANSLATE_NOOP("TfrmOptions", "Judge sessions against.:"));
    cboDefaultProfile = new QComboBox(station);
    cboDefaultProfile->setObjectName(QStringLiteral("cboDefaultProfile"));
    lblDefaultProfile->setBuddy(cboDefaultProfile);
    auto *stationRow = new QHBoxLayout(station);
    stationRow->addWidget(lblDefaultProfile);
    stationRow->addWidget(cboDefaultProfile, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(profiles, 1);
    layout->addWidget(station);

    connect(lstProfiles, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
    // Only the station's own profiles open the editor on a double-click; shipped rows ignore it.
    connect(lstProfiles, &QListWidget::itemDoubleClicked, this, [this] {
        if (selectedOwnIndex() >= 0)
            btnProfileEditClick();
    });
    connect(btnProfileAdd, &QPushButton::clicked, this, &LoudnessProfilesPage::btnProfileAddClick);
    connect(btnProfileEdit, &QPushButton::clicked, this, &LoudnessProfilesPage::btnProfileEditClick);
    connect(btnProfileCopy, &QPushButton::clicked, this, &LoudnessProfilesPage::btnProfileCopyClick);
    connect(btnProfileDelete, &QPushButton::clicked, this, &LoudnessProfilesPage::btnProfileDeleteClick);
    // activated fires only on a choice made by the user, not on the clear, addItem and
    // setCurrentIndex calls in showProfiles, so rebuilding never overwrites m_sDefaultProfile.
    connect(cboDefaultProfile, &QComboBox::activated, this,
            [this] { m_sDefaultProfile = cboDefaultProfile->currentData().toString(); });
    // The list's own texts follow the language with the rest of the page.
    texts.bind(kShippedMark, [this](const QString &) {
        // The rebuild clears the list, so the selection is carried across by id.
        const LoudnessProfile *profile = selected();
        showProfiles(profile ? profile->sId : QString());
    });
}

void LoudnessProfilesPage::load(const TSettings &settings)
{
    // Kept for the shown names and for the editor and message dialogs.
    m_iLNG = settings.iLNG;
    m_profiles = settings.aLoudnessProfiles;
    // Takes the id of the profile LoudnessProfiles::stationDefault picks for these settings rather
    // than reading sDefaultProfile as it stands.
    m_sDefaultProfile = LoudnessProfiles::stationDefault(settings).sId;
    showProfiles(m_sDefaultProfile);
}

void LoudnessProfilesPage::apply(TSettings &settings) const
{
    // The whole list is replaced, so deletions done on the page take effect too.
    settings.aLoudnessProfiles = m_profiles;
    settings.sDefaultProfile = m_sDefaultProfile;
}

void LoudnessProfilesPage::showProfiles(const QString &sSelectId)
{
    const QList<LoudnessProfile> &shipped = LoudnessProfiles::shipped();
    {
        // Blocked so currentRowChanged does not call showSelected on a half-built list;
        // showSelected runs once at the end instead.
        const QSignalBlocker blocker(lstProfiles);
        lstProfiles->clear();
        cboDefaultProfile->clear();
        for (const LoudnessProfile &profile : shipped + m_profiles) {
            // The count taken before this row is added tells which half the profile comes from:
            // with 3 shipped profiles, rows 0 to 2 are shipped and row 3 is the first own one.
            const bool bShipped = lstProfiles->count() < shipped.size();
            auto *item = new QListWidgetItem(
                m_texts.text(bShipped ? kShippedMark : kOwnMark)
                    .arg(LoudnessProfiles::ShownName(profile, m_iLNG), LoudnessProfiles::ShownVersion(profile, m_iLNG)),
                lstProfiles);
            if (bShipped)
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            // The combo gets the same profiles in the same order, with the id as item data, so a
            // combo index equals a list row.
            cboDefaultProfile->addItem(QStringLiteral("%1 %2").arg(LoudnessProfiles::ShownName(profile, m_iLNG),
                                                                   LoudnessProfiles::ShownVersion(profile, m_iLNG)),
                                       profile.sId);
        }
    }
    // The default goes back to the program's when its profile was deleted.
    int iDefault = cboDefaultProfile->findData(m_sDefaultProfile);
    if (iDefault < 0) {
        m_sDefaultProfile = QLatin1String(LoudnessProfiles::kDefaultId);
        // Should that id be missing as well, iDefault stays -1 and the combo shows no choice.
        iDefault = cboDefaultProfile->findData(m_sDefaultProfile);
    }
    cboDefaultProfile->setCurrentIndex(iDefault);
    // The row is found through the combo, whose indexes match the list's; an empty or unknown id
    // selects row 0.
    const int iSelect = cboDefaultProfile->findData(sSelectId);
    lstProfiles->setCurrentRow(iSelect >= 0 ? iSelect : 0);
    showSelected();
}

const LoudnessProfile *LoudnessProfilesPage::selected() const
{
    const int row = lstProfiles->currentRow();
    const QList<LoudnessProfile> &shipped = LoudnessProfiles::shipped();
    if (row < 0)
        return nullptr;
    if (row < shipped.size())
        return &shipped.at(row);
    const int own = row - int(shipped.size());
    // An own index past the end of m_profiles gives null instead of reading outside the list.
    return own < m_profiles.size() ? &m_profiles.at(own) : nullptr;
}

int LoudnessProfilesPage::selectedOwnIndex() const
{
    // Negative for any shipped row and for no selection, where currentRow is -1.
    const int own = lstProfiles->currentRow() - int(LoudnessProfiles::shipped().size());
    return own >= 0 && own < m_profiles.size() ? own : -1;
}

void LoudnessProfilesPage::showSelected()
{
    const LoudnessProfile *profile = selected();
    const bool bOwn = selectedOwnIndex() >= 0;
    // Edit and delete are for the station's own profiles; any profile, shipped ones included, can
    // be copied.
    btnProfileEdit->setEnabled(bOwn);
    btnProfileDelete->setEnabled(bOwn);
    btnProfileCopy->setEnabled(profile != nullptr);
    lblProfileDetails->setText(profile ? detailsText(*profile) : QString());
}

QString LoudnessProfilesPage::detailsText(const LoudnessProfile &profile) const
{
    const QString sNotLimited = m_texts.text(kNotLimited);
    const QString sAdvisory = m_texts.text(QT_TRANSLATE_NOOP("TfrmOptions", "%1 (advisory)"));
    const auto limit = [&](const std::optional<double> &value, const char *unit, bool bAdvisory) {
        if (!value)
            return sNotLimited;
        return bAdvisory ? sAdvisory.arg(level(*value, unit)) : level(*value, unit);
    };
    // The tolerance reads as the target level followed by the deviations as -below/+above in LU.
    const QString sTolerance = QStringLiteral("%1, -%2/+%3 LU")
                                   .arg(level(profile.fTargetLoudness, "LUFS"),
                                        NumberText::fixedOne(profile.fDeviationBelow),
                                        NumberText::fixedOne(profile.fDeviationAbove));
    const QStringList lines{
        m_texts.text(QT_TRANSLATE_NOOP("TfrmOptions", "Id: %1")).arg(profile.sId),
        m_texts.text(QT_TRANSLATE_NOOP("TfrmOptions", "Target: %1")).arg(sTolerance),
        m_texts.text(QT_TRANSLATE_NOOP("TfrmOptions", "Max. true peak: %1"))
            .arg(limit(profile.fMaxTruePeak, "dBTP", profile.bTruePeakAdvisory)),
        m_texts.text(QT_TRANSLATE_NOOP("TfrmOptions", "Max. shortterm: %1"))
            .arg(limit(profile.fMaxShortTermLoudness, "LUFS", profile.bShortTermAdvisory)),
        m_texts.text(QT_TRANSLATE_NOOP("TfrmOptions", "Max. gap: %1"))
            .arg(profile.iMaxGapSeconds ? QStringLiteral("%1 s").arg(*profile.iMaxGapSeconds) : sNotLimited),
        m_texts.text(QT_TRANSLATE_NOOP("TfrmOptions", "Source: %1")).arg(profile.sSource),
    };
    return lines.join(u'\n');
}

QStringList LoudnessProfilesPage::takenIds(const QString &sExcept) const
{
    QStringList ids;
    for (const LoudnessProfile &profile : LoudnessProfiles::shipped() + m_profiles) {
        // Shipped ids count as taken too; an empty sExcept excludes nothing the editor would
        // accept, as its pattern refuses an empty id.
        if (profile.sId != sExcept)
            ids.append(profile.sId);
    }
    return ids;
}

std::optional<LoudnessProfile> LoudnessProfilesPage::edit(const LoudnessProfile &start, const QString &sOwnId)
{
    // Made for each edit, so it shows in the language of the moment.
    LoudnessProfileEditor editor(m_iLNG, this);
    return editor.Run(start, takenIds(sOwnId));
}

void LoudnessProfilesPage::btnProfileAddClick()
{
    // A starting point that passes the checks: the figures of the program's default.
    LoudnessProfile start = *LoudnessProfiles::find(QLatin1String(LoudnessProfiles::kDefaultId));
    start.sId.clear();
    start.sName.clear();
    start.sVersion.clear();
    start.sSource.clear();
    const std::optional<LoudnessProfile> added = edit(start, QString());
    if (!added)
        return;
    // Appended after all others, so it becomes the last row, which showProfiles selects by its id.
    m_profiles.append(*added);
    showProfiles(added->sId);
}

void LoudnessProfilesPage::btnProfileEditClick()
{
    const int own = selectedOwnIndex();
    if (own < 0)
        return;
    const QString sOldId = m_profiles.at(own).sId;
    const std::optional<LoudnessProfile> edited = edit(m_profiles.at(own), sOldId);
    if (!edited)
        return;
    // Replaced at the same index, so the profile keeps its place in the list.
    m_profiles[own] = *edited;
    // A renamed default stays the default.
    if (m_sDefaultProfile == sOldId)
        m_sDefaultProfile = edited->sId;
    showProfiles(edited->sId);
}

void LoudnessProfilesPage::btnProfileCopyClick()
{
    const LoudnessProfile *profile = selected();
    if (!profile)
        return;
    LoudnessProfile copy = *profile;
    const QStringList taken = takenIds(QString());
    // The first free id wins: "news" gives "news-copy", then "news-copy-2", "news-copy-3" and so
    // on, checked against every id, shipped ones included.
    copy.sId = profile->sId + QStringLiteral("-copy");
    for (int n = 2; taken.contains(copy.sId); ++n)
        copy.sId = QStringLiteral("%1-copy-%2").arg(profile->sId).arg(n);
    copy.sName = m_texts.text(QT_TRANSLATE_NOOP("TfrmOptions", "%1 (copy)")).arg(profile->sName);
    // An empty sOwnId, as the copy owns no id yet, so the editor refuses any id already in use;
    // the copy becomes one of the station's own, editable.
    const std::optional<LoudnessProfile> added = edit(copy, QString());
    if (!added)
        return;
    m_profiles.append(*added);
    showProfiles(added->sId);
}

void LoudnessProfilesPage::btnProfileDeleteClick()
{
    const int own = selectedOwnIndex();
    if (own < 0)
        return;
    const LoudnessProfile &profile = m_profiles.at(own);
    const QString sQuestion = m_texts.text(QT_TRANSLATE_NOOP("TfrmOptions", "Delete the loudness profile \"%1\"?"))
                                  .arg(QStringLiteral("%1 %2").arg(profile.sName, profile.sVersion).trimmed());
    // Asked over the main window; only Yes deletes.
    if (ShowMessageDialog(&m_window, sQuestion, DialogSeam::TMsgDlgType::Confirmation,
                          DialogSeam::mbYes | DialogSeam::mbNo, m_iLNG)
        != DialogSeam::mbYes)
        return;
    m_profiles.removeAt(own);
    // Selects row 0 afterwards; if the deleted profile was the default, showProfiles falls back to
    // the program's default.
    showProfiles(QString());
}

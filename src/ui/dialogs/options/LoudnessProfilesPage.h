#pragma once

// The Options page of the loudness profiles: the shipped ones, read-only but copyable,
// and the station's own, added, edited and deleted, with the profile sessions are
// judged against by default. It works on a copy: the dialog loads it from the settings
// when shown and applies it to them on OK, so Cancel leaves the settings as they were.
// Deleting asks first, through the dialog seam.

#include "settings/LoudnessProfile.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TranslatedTexts;
struct TSettings;

class LoudnessProfilesPage : public QWidget
{
    Q_OBJECT

public:
    // Messages are shown over `window`; the texts are bound to the dialog's.
    LoudnessProfilesPage(QWidget &window, TranslatedTexts &texts, QWidget *parent);

    void load(const TSettings &settings);
    // Writes aLoudnessProfiles and sDefaultProfile, nothing else.
    void apply(TSettings &settings) const;

    QListWidget *lstProfiles;
    QLabel *lblProfileDetails;
    QPushButton *btnProfileAdd;
    QPushButton *btnProfileEdit;
    QPushButton *btnProfileCopy;
    QPushButton *btnProfileDelete;
    QComboBox *cboDefaultProfile;

private:
    void btnProfileAddClick();
    void btnProfileEditClick();
    void btnProfileCopyClick();
    void btnProfileDeleteClick();
    void showProfiles(const QString &sSelectId);
    void showSelected();
    // The profile of the list row, shipped ones first; null when none is selected.
    const LoudnessProfile *selected() const;
    // The station's own profile of the list row, or -1.
    int selectedOwnIndex() const;
    // Every id in use except sExcept.
    QStringList takenIds(const QString &sExcept) const;
    QString detailsText(const LoudnessProfile &profile) const;
    // Runs the editor on `start`; sOwnId is the id the profile has now, free to keep.
    std::optional<LoudnessProfile> edit(const LoudnessProfile &start, const QString &sOwnId);

    QWidget &m_window;
    TranslatedTexts &m_texts;
    int m_iLNG = 0;
    QList<LoudnessProfile> m_profiles;
    QString m_sDefaultProfile;
};

#pragma once

// The editor of one of the station's loudness profiles, a modal dialog run through
// the dialog seam. OK checks every field and takes the profile only when all are
// sound; a bad field keeps the dialog open with a message saying what to enter. The
// optional limits are held only while their boxes are checked.

#include "settings/LoudnessProfile.h"
#include "ui/platform/TranslatedTexts.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

class LoudnessProfileEditor : public QDialog
{
    Q_OBJECT

public:
    LoudnessProfileEditor(int iLNG, QWidget *parent);

    // Edits `start`; the result is the profile as OK took it, none after Cancel. An id
    // in sTakenIds is refused, as two profiles of one id could not be told apart.
    std::optional<LoudnessProfile> Run(const LoudnessProfile &start, const QStringList &sTakenIds);

protected:
    void changeEvent(QEvent *event) override;

private:
    // One optional limit: its box and its edit.
    struct OptionalLimit
    {
        QCheckBox *chk = nullptr;
        QLineEdit *edit = nullptr;
        // The limit is recommended, not required; none for the gap limit.
        QCheckBox *chkAdvisory = nullptr;
    };

    void load(const LoudnessProfile &profile);
    void btnOKClick();
    // The profile the fields hold, or none after telling what is wrong.
    std::optional<LoudnessProfile> read();
    bool refuse(const char *message, QLineEdit *edit);

    int m_iLNG;
    TranslatedTexts m_texts;
    QStringList m_sTakenIds;
    std::optional<LoudnessProfile> m_result;

    QLineEdit *editProfileId;
    QLineEdit *editProfileName;
    QLineEdit *editProfileVersion;
    QLineEdit *editTargetLoudness;
    QLineEdit *editDeviationBelow;
    QLineEdit *editDeviationAbove;
    OptionalLimit m_truePeak;
    OptionalLimit m_shortTerm;
    OptionalLimit m_maxGap;
    QLineEdit *editProfileSource;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

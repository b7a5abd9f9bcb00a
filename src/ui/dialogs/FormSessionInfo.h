#pragma once

// The session information dialog: show title, show number, operator name, format and
// notes of a session, entered when logging starts (start mode) or changed for a
// stored session (edit mode). Created once and reused, so its edits keep what they
// showed last, in either mode.
//
// Constructed by the main window with the settings (for the language). The mode and
// the result travel in Tag(): 0 start mode (stays 0 when cancelled), 1 start mode
// accepted, 2 edit mode (stays 2 when cancelled), 3 edit mode accepted.
//
// Start mode: RunStartMode(); when it returns true the Start handler calls
// TakeSessionTexts() on its session record. Edit mode: RunEditMode() with the texts
// the session information grid shows and the selected session, which is changed only
// when the operator accepts.

#include <QDialog>

struct TSessionInfo;
struct TSettings;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmSessionInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSessionInfo(const TSettings &settings, QWidget *parent = nullptr);

    int Tag() const { return m_iTag; }

    // Tag := 0 and shows the dialog; true when accepted (tag 1). The edits are not
    // cleaned here.
    bool RunStartMode();
    // Tag := 2; the edits show column 1 of the session information grid
    // (slGridColumn1[row]: rows 1 to 4 title, number, operator, format; row 7 notes).
    // On OK the edits are cleaned (with the message once) and copied into
    // rSelectedSessionInfo. Returns true when accepted; the tag is 0 again afterwards.
    bool RunEditMode(const QStringList &slGridColumn1, TSessionInfo &rSelectedSessionInfo);

    // Cleans the five edits (writing the cleaned texts back), shows the cleaning
    // message once if anything was removed, and copies them into the five operator
    // fields of session.
    void TakeSessionTexts(TSessionInfo &session);

    // Writes every text of the dialog in the language iLNG.
    void UpdateTexts(int iLNG);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();

    const TSettings &m_settings;
    int m_iTag = 0;
    QStringList m_slGridColumn1;
    TSessionInfo *m_pEditedSession = nullptr;

    QGroupBox *grpSessionInfo;
    QLabel *lblShowTitle, *lblShowNumber, *lblOperatorName, *lblFormat, *lblNotes;
    QLineEdit *editShowTitle, *editShowNumber, *editOperatorName, *editFormat, *editNotes;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

// The cleaning rule applied to an edit box: its text is cleaned and written back.
// False when anything was removed.
bool VerifyStringField(QLineEdit &edit);

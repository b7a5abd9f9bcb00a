#pragma once

// The timecode control dialog: the start and stop times at which logging starts and
// stops by the instrument's timecode, each with its own switch.
//
// Constructed once by the main window with its settings; Run() shows it modally. It
// reads the language and TCCtrl, and writes only TCCtrl's EnabledStart, TCStart,
// EnabledStop and TCStop, and only on OK: the times as "hh:mm:ss:00". Then
// reloadRequested() asks the main window to pass the change to the logging worker
// (command 112, TLoggingController::reloadTimecodeControl).

#include <QDialog>

struct TSettings;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmTCControl : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTCControl(TSettings &settings, QWidget *parent = nullptr);

    // The menu command: shows the dialog and applies an accepted result.
    // Returns whether it was accepted.
    bool Run();

    // Writes every text of the dialog in the language iLNG.
    void UpdateTexts(int iLNG);

    void setVisible(bool bVisible) override;

signals:
    void reloadRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Side
    {
        QGroupBox *grp = nullptr;
        QCheckBox *chkEnabled = nullptr;
        QLabel *lblTime = nullptr;
        QList<QLabel *> colons;
        QLineEdit *editHr = nullptr;
        QLineEdit *editMin = nullptr;
        QLineEdit *editSec = nullptr;
        QLineEdit *editFrame = nullptr;
    };

    Side makeSide(const QString &sName, const QString &sTimeLabel);
    void loadSide(Side &side, const QString &sTimecode);
    void enableSide(Side &side, bool bEnabled);
    void focusHours(Side &side);

    TSettings &m_settings;
    Side m_start;
    Side m_stop;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

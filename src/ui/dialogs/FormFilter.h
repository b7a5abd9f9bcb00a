#pragma once

// The data filter dialog: a timecode interval (whole seconds; the frames are always
// 00) and ranges of the peak level, the short-term maximum ("Loudness High"), the
// short-term minimum ("Loudness Low") and the integrated loudness, each bound with its
// own switch. Created once; its switches and texts are what the settings file keeps
// (FilterOptions), and they stay as the operator left them, also after Cancel.
//
// Run() shows it modally and returns true after OK, when every switched-on level is a
// number (shown with "." from then on).

#include "settings/SettingsFile.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmFilter : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFilter(int iLNG, QWidget *parent = nullptr);

    bool Run();

    // The switches, the two timecodes and the level texts as they stand.
    TFilterSettings Settings() const;
    void LoadSettings(const TFilterSettings &settings);
    // The unit shown after the loudness levels: the scale name of the session.
    void SetScaleName(const QString &sScaleName);
    void UpdateTexts(int iLNG);

    QCheckBox *chkTCStart, *chkTCEnd;
    QLineEdit *editTCStartHr, *editTCStartMin, *editTCStartSec, *editTCStartFrame;
    QLineEdit *editTCStopHr, *editTCStopMin, *editTCStopSec, *editTCStopFrame;
    QCheckBox *chkPeakOver, *chkPeakUnder, *chkLoudHiOver, *chkLoudHiUnder;
    QCheckBox *chkLoudLoOver, *chkLoudLoUnder, *chkIntOver, *chkIntUnder;
    QLineEdit *editPeakOver, *editPeakUnder, *editLoudHiOver, *editLoudHiUnder;
    QLineEdit *editLoudLoOver, *editLoudLoUnder, *editIntOver, *editIntUnder;
    QPushButton *btnOK, *btnCancel, *btnReset;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct TimeRow
    {
        QWidget *lblTime;
        QLineEdit *editHr, *editMin, *editSec, *editFrame;
    };
    struct LevelBound
    {
        QCheckBox *chk;
        QLineEdit *edit;
        QLabel *lblUnit;
    };
    struct LevelGroup
    {
        QGroupBox *grp;
        LevelBound above;
        LevelBound below;
    };

    QWidget *makeTimeRow(TimeRow &row, const QString &sSide);
    LevelGroup makeLevelGroup(const QString &sName);
    void setTimeEnabled(const TimeRow &row, bool bEnabled);
    void setBoundEnabled(const LevelBound &bound, bool bEnabled);
    void fillTimeEdits();
    QList<LevelBound> boundsInCheckOrder() const;
    void btnOKClick();
    void btnResetClick();

    int m_iLNG;
    int m_iTag = 0;
    QString m_sTCStart = QStringLiteral("00:00:00:00");
    QString m_sTCEnd = QStringLiteral("00:00:00:00");
    QGroupBox *grpTimecode;
    TimeRow m_start{};
    TimeRow m_end{};
    LevelGroup m_peak{}, m_loudHi{}, m_loudLo{}, m_int{};
};

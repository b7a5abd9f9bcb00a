#pragma once

// The session filter dialog: texts that must occur in the session's title, number,
// operator, format and notes, and a range of dates, each bound with an optional time
// of day. Created once and reused, so it shows what it showed last.
//
// Run() shows it modally; after OK, Search() gives what the operator asked for.

#include "store/SessionSearch.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmFilterSessions : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFilterSessions(int iLNG, QWidget *parent = nullptr);

    // True when the operator pressed OK with two valid times.
    bool Run();

    // The texts and bounds as the dialog holds them (the times as last accepted).
    TSessionSearch Search() const;

    void UpdateTexts(int iLNG);

    QLineEdit *editShowTitle, *editShowNumber, *editOperatorName, *editFormat, *editNotes;
    QCheckBox *chkDateStart, *chkTimeStart, *chkDateEnd, *chkTimeEnd;
    QDateEdit *dtStart, *dtEnd;
    QLineEdit *editTCStartHr, *editTCStartMin, *editTCStartSec;
    QLineEdit *editTCStopHr, *editTCStopMin, *editTCStopSec;
    QPushButton *btnOK, *btnCancel, *btnReset;

private:
    struct TimeRow
    {
        QWidget *lblTime;
        QLineEdit *editHr, *editMin, *editSec;
    };

    QWidget *makeTimeRow(TimeRow &row, const QString &sLabelName, const QString &sSide);
    void setTimeEnabled(const TimeRow &row, bool bEnabled);
    void focusHours(QLineEdit *edit);
    void chkDateStartClick();
    void chkTimeStartClick();
    void chkDateEndClick();
    void chkTimeEndClick();
    void dtStartChange();
    void AdjustEndDate();
    void btnOKClick();
    void btnResetClick();

    int m_iLNG;
    int m_iTag = 0;
    QString m_sTCStart = QStringLiteral("00:00:00");
    QString m_sTCEnd = QStringLiteral("00:00:00");
    TimeRow m_start{};
    TimeRow m_end{};
    QGroupBox *grpSessionInfo, *grpStartDate, *grpEndDate;
    QLabel *lblShowTitle, *lblShowNumber, *lblOperatorName, *lblFormat, *lblNotes;
};

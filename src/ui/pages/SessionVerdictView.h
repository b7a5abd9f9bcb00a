#pragma once

// The verdict rows of the session detail, under the statistics: the profile judged
// against, the result and each rule with its value, its limit and whether it was met,
// in the threshold colours VerdictLook gives them.
//
// Its context menu judges the session against another profile ("Judge against"); the
// choice holds for the session (a data filter reloading it keeps it) until another
// session is loaded, which is judged against the station's default again. Where a
// data filter narrowed the samples loaded, the rows say that the verdict is the whole
// session's.

#include "settings/SharedRecords.h"
#include "verdict/SessionVerdict.h"
#include "verdict/VerdictBasis.h"

#include <QTableWidget>

#include <optional>

class QMenu;
struct TSettings;

class SessionVerdictView : public QTableWidget
{
    Q_OBJECT

public:
    // Profiles, default, colours and language are read from the settings at each showing.
    SessionVerdictView(const TSettings &settings, QWidget *parent = nullptr);

    // Judges a loaded session and shows it.
    void showSession(const TSessionInfo &session, const VerdictBasis &basis);
    // No session is loaded: no rows, and the view hides.
    void showNoSession();
    // Shows the verdict again, after the language, the options or the profiles changed.
    void showAgain();

    // The verdict shown, if any.
    const std::optional<SessionVerdict> &verdict() const { return m_verdict; }

    QMenu *popVerdict;
    QMenu *mnuJudgeAgainst;

protected:
    void changeEvent(QEvent *event) override;

private:
    void fillJudgeAgainst();
    void judge();
    void addRow(const QString &sLabel, const QStringList &cells);

    const TSettings &m_settings;
    QString m_sReportId;
    // The profile this session view was judged against instead of the station's default.
    QString m_sChosenProfile;
    TLoudnessSetup m_setup;
    std::optional<VerdictBasis> m_basis;
    std::optional<SessionVerdict> m_verdict;
};

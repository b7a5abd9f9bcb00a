#pragma once

// The verdict so far of the session being logged. Each stored sample moves running
// values (the highest peak and short-term loudness, the last integrated loudness, the
// gaps) by a constant amount of work, so judging after every sample costs the same at
// the first second and at the end of a day; nothing is scanned again.

#include "settings/SharedRecords.h"
#include "store/SessionStatistics.h"
#include "verdict/SessionGaps.h"
#include "verdict/SessionVerdict.h"

#include <QString>
#include <QStringView>

#include <optional>

class LiveVerdict
{
public:
    // A new session with the configuration it is stored with; nothing logged yet.
    void start(const TLoudnessSetup &setup);
    // One sample as it is stored, in logging order.
    void add(QStringView sTimeCode, double fPeak, double fShortTermMax, double fIntegrated);

    int samples() const { return m_iSamples; }
    // The verdict of the samples so far, as the stored session would get it, in the
    // language iLNG.
    SessionVerdict judge(const LoudnessProfile &profile, int iLNG = Catalogue::kEnglish) const;

private:
    TLoudnessSetup m_setup;
    TSessionStatistics m_statistics;
    SessionGaps m_gaps;
    std::optional<int> m_previousSecond;
    QString m_sPreviousTimeCode;
    int m_iSamples = 0;
};

#include "verdict/LiveVerdict.h"

void LiveVerdict::start(const TLoudnessSetup &setup)
{
    *this = LiveVerdict();
    m_setup = setup;
    // The session row stores every field of the configuration the session started
    // with, so the stored session reads as completely configured: judge it so now.
    m_setup.bValid = true;
}

void LiveVerdict::add(QStringView sTimeCode, double fPeak, double fShortTermMax, double fIntegrated)
{
    // The trackers of the stored statistics, without the timecodes no verdict reads.
    m_statistics.rPeakMax.fValue = qMax(m_statistics.rPeakMax.fValue, fPeak);
    m_statistics.rShortTermMax.fValue = qMax(m_statistics.rShortTermMax.fValue, fShortTermMax);
    m_statistics.rIntegratingFinal.fValue = fIntegrated;
    if (const std::optional<int> now = SessionGaps::SecondOfDay(sTimeCode)) {
        if (m_previousSecond) {
            if (const int missing = SessionGaps::MissingBetween(*m_previousSecond, *now); missing > 0)
                m_gaps.add({m_iSamples, m_sPreviousTimeCode, sTimeCode.toString(), missing});
        }
        m_previousSecond = now;
        m_sPreviousTimeCode = sTimeCode.toString();
    }
    ++m_iSamples;
}

SessionVerdict LiveVerdict::judge(const LoudnessProfile &profile) const
{
    return SessionVerdict::Judge(m_setup, m_statistics, m_gaps, profile);
}

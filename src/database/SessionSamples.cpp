#include "database/SessionSamples.h"

void TSessionSamples::clear()
{
    m_samples.clear();
    m_timeCodes.clear();
    m_timeCodeStarts.clear();
    m_iTimeCodeLength = -1;
    m_missing.clear();
    m_sealChain.reset();
    m_iSessionSize = -1;
}

void TSessionSamples::reserve(qsizetype count)
{
    m_samples.reserve(std::size_t(count));
    // Stored timecodes are eleven characters ("hh:mm:ss:ff").
    m_timeCodes.reserve(count * 11);
}

void TSessionSamples::append(QStringView sTimeCode, double fInstantaneousPeak, double fLoudnessHi, double fLoudnessLo,
                             double fLoudnessInt, int iPeakChannel, int iNumber)
{
    TSessionSample sample;
    sample.fInstantaneousPeak = fInstantaneousPeak;
    sample.fLoudnessHi = fLoudnessHi;
    sample.fLoudnessLo = fLoudnessLo;
    sample.fLoudnessInt = fLoudnessInt;
    sample.iPeakChannel = iPeakChannel;
    sample.iNumber = quint32(iNumber > 0 ? iNumber : size() + 1);
    if (m_samples.empty())
        m_iTimeCodeLength = sTimeCode.size();
    if (m_timeCodeStarts.empty() && sTimeCode.size() != m_iTimeCodeLength) {
        // The first timecode of another length: from here on every start is kept.
        for (std::size_t row = 0; row <= m_samples.size(); ++row)
            m_timeCodeStarts.push_back(quint32(row * std::size_t(m_iTimeCodeLength)));
    }
    m_timeCodes.append(sTimeCode);
    if (!m_timeCodeStarts.empty())
        m_timeCodeStarts.push_back(quint32(m_timeCodes.size()));
    m_samples.push_back(sample);
}

void TSessionSamples::setMissing(int row, quint8 iLevels)
{
    if (iLevels == 0)
        return;
    if (m_missing.size() <= std::size_t(row))
        m_missing.resize(std::size_t(row) + 1, 0);
    m_missing[std::size_t(row)] |= iLevels;
}

QStringView TSessionSamples::timeCode(int row) const
{
    if (m_timeCodeStarts.empty())
        return QStringView(m_timeCodes).mid(row * m_iTimeCodeLength, m_iTimeCodeLength);
    const quint32 start = m_timeCodeStarts[std::size_t(row)];
    return QStringView(m_timeCodes).mid(start, m_timeCodeStarts[std::size_t(row) + 1] - start);
}

int TSessionSamples::findTimeCode(QStringView sTimeCode) const
{
    for (int row = 0; row < size(); ++row) {
        if (timeCode(row) == sTimeCode)
            return row;
    }
    return -1;
}

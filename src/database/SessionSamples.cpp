/*
 * Holds a session's samples compactly. While every level is an exact tenth that fits in a qint16
 * and every number equals its row plus one, samples are kept as PackedSample. The first sample
 * that breaks this switches the whole store to full TSessionSample records for good. Timecodes
 * share one string: while all have the first one's length, a row's text is found by
 * multiplication, and after that by a table of offsets.
 */
#include "database/SessionSamples.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// The level as tenths, when they read back as the very same number (its sign too).
bool asTenths(double fLevel, qint16 &iTenths)
{
    // NaN fails the range test and is refused. -23.4 packs as -234. -23.45 rounds to -235, reads
    // back as -23.5 and is refused. -0.0 reads back as +0.0, whose bits differ, so it is refused
    // too.
    const double fScaled = std::round(fLevel * 10.0);
    if (!(std::abs(fScaled) <= 32767.0))
        return false;
    iTenths = qint16(fScaled);
    return std::bit_cast<quint64>(iTenths / 10.0) == std::bit_cast<quint64>(fLevel);
}

} // namespace

void TSessionSamples::clear()
{
    m_bPacked = true;
    m_packed.clear();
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
    if (m_bPacked)
        m_packed.reserve(std::size_t(count));
    else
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
    // A number of 0 or below becomes the next row number.
    sample.iNumber = quint32(iNumber > 0 ? iNumber : size() + 1);
    const int row = size();
    if (row == 0)
        m_iTimeCodeLength = sTimeCode.size();
    if (m_timeCodeStarts.empty() && sTimeCode.size() != m_iTimeCodeLength) {
        // The first timecode of another length: from here on every start is kept.
        for (std::size_t before = 0; before <= std::size_t(row); ++before)
            m_timeCodeStarts.push_back(quint32(before * std::size_t(m_iTimeCodeLength)));
    }
    m_timeCodes.append(sTimeCode);
    // Once offsets are kept, each row pushes its end, so row i runs from entry i to entry i+1.
    if (!m_timeCodeStarts.empty())
        m_timeCodeStarts.push_back(quint32(m_timeCodes.size()));

    PackedSample packed{};
    if (m_bPacked && pack(sample, row, packed)) {
        m_packed.push_back(packed);
        return;
    }
    // Earlier rows are rebuilt from their packed form before the packed vector's memory is
    // released.
    if (m_bPacked) {
        m_samples.reserve(std::max(m_packed.capacity(), m_packed.size() + 1));
        for (int before = 0; before < row; ++before)
            m_samples.push_back(at(before));
        m_bPacked = false;
        std::vector<PackedSample>().swap(m_packed);
    }
    m_samples.push_back(sample);
}

bool TSessionSamples::pack(const TSessionSample &sample, int row, PackedSample &packed)
{
    packed.iPeakChannel = sample.iPeakChannel;
    return sample.iNumber == quint32(row + 1) && asTenths(sample.fInstantaneousPeak, packed.levels[0])
           && asTenths(sample.fLoudnessHi, packed.levels[1]) && asTenths(sample.fLoudnessLo, packed.levels[2])
           && asTenths(sample.fLoudnessInt, packed.levels[3]);
}

TSessionSample TSessionSamples::at(int row) const
{
    if (!m_bPacked)
        return m_samples[std::size_t(row)];
    const PackedSample &packed = m_packed[std::size_t(row)];
    TSessionSample sample;
    sample.fInstantaneousPeak = packed.levels[0] / 10.0;
    sample.fLoudnessHi = packed.levels[1] / 10.0;
    sample.fLoudnessLo = packed.levels[2] / 10.0;
    sample.fLoudnessInt = packed.levels[3] / 10.0;
    sample.iPeakChannel = packed.iPeakChannel;
    sample.iNumber = quint32(row + 1);
    return sample;
}

void TSessionSamples::setMissing(int row, quint8 iLevels)
{
    if (iLevels == 0)
        return;
    // m_missing grows only as far as the highest row marked; rows past it have nothing missing.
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

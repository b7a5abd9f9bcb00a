/*
 * Holds the loaded samples in copy-on-write Data. Levels stay packed as tenths in qint16 while
 * each sample allows it; otherwise they are kept as full TSessionSample values. All timecodes are
 * concatenated into one string, located by a fixed length, or by an offsets list once a length
 * differs. append chooses the form sample by sample and unpacks every earlier sample the first
 * time packing fails. at rebuilds a sample from whichever form is in use, and the missing flags
 * grow only as far as the last flagged row.
 */
#include "store/SessionSamples.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// The level as tenths, when they read back as the very same number (its sign too).
bool asTenths(double fLevel, qint16 &iTenths)
{
    // The value is rounded to tenths, then rejected outside the qint16 range; the negated test
    // also rejects NaN. The bit comparison then rejects anything that does not decode to the same
    // double. For example, -23.4 packs as -234, while 0.05 rounds to 1 and reads back as 0.1, and
    // -0.0 reads back as +0.0, so both of those fail.
    const double fScaled = std::round(fLevel * 10.0);
    if (!(std::abs(fScaled) <= 32767.0))
        return false;
    iTenths = qint16(fScaled);
    return std::bit_cast<quint64>(iTenths / 10.0) == std::bit_cast<quint64>(fLevel);
}

} // namespace

TSessionSamples::TSessionSamples()
    : d(new Data)
{
}

void TSessionSamples::clear()
{
    // Copies that share the samples keep them.
    d = new Data;
    // The session size is reset here, but keepsRecords is left as it is.
    m_iSessionSize = -1;
}

void TSessionSamples::reserve(qsizetype count)
{
    // Only the vector of the form in use is reserved.
    if (d->bPacked)
        d->packed.reserve(std::size_t(count));
    else
        d->samples.reserve(std::size_t(count));
    // Stored timecodes are eleven characters ("hh:mm:ss:ff").
    d->timeCodes.reserve(count * 11);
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
    // Without a number the sample takes its place: the third append gets 3.
    sample.iNumber = quint32(iNumber > 0 ? iNumber : size() + 1);
    const int row = size();
    // Detached once for the whole append, not at every member it touches.
    Data &data = *d;
    // The first sample fixes the length that later timecodes are checked against.
    if (row == 0)
        data.iTimeCodeLength = sTimeCode.size();
    // On the first timecode of a different length, the loop pushes the starts of rows 0 to row.
    // Because timecodes were fixed-length so far, row × length is where this row begins. With
    // length 11 and an 8-character timecode at row 2, this gives 0, 11 and 22, and 30 is pushed
    // after the append as its end.
    if (data.timeCodeStarts.empty() && sTimeCode.size() != data.iTimeCodeLength) {
        // The first timecode of another length: from here on every start is kept.
        for (std::size_t before = 0; before <= std::size_t(row); ++before)
            data.timeCodeStarts.push_back(quint32(before * std::size_t(data.iTimeCodeLength)));
    }
    data.timeCodes.append(sTimeCode);
    if (!data.timeCodeStarts.empty())
        data.timeCodeStarts.push_back(quint32(data.timeCodes.size()));

    PackedSample packed{};
    // A sample packs only if its number equals its place, since at() rebuilds the number from the
    // row.
    if (data.bPacked && pack(sample, row, packed)) {
        data.packed.push_back(packed);
        return;
    }
    // Earlier rows are copied through at() while bPacked is still true, so they are decoded from
    // the packed form. bPacked may only flip after that copy.
    if (data.bPacked) {
        data.samples.reserve(std::max(data.packed.capacity(), data.packed.size() + 1));
        for (int before = 0; before < row; ++before)
            data.samples.push_back(at(before));
        data.bPacked = false;
        // Swapping with an empty vector releases the packed storage, which clear() alone would
        // keep.
        std::vector<PackedSample>().swap(data.packed);
    }
    data.samples.push_back(sample);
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
    if (!d->bPacked)
        return d->samples[std::size_t(row)];
    const PackedSample &packed = d->packed[std::size_t(row)];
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
    // Zero flags return early, so a fully stored sample never grows the vector.
    if (iLevels == 0)
        return;
    if (d->missing.size() <= std::size_t(row))
        d->missing.resize(std::size_t(row) + 1, 0);
    d->missing[std::size_t(row)] |= iLevels;
}

QStringView TSessionSamples::timeCode(int row) const
{
    // Fixed-length case: row 3 with length 11 is characters 33 to 43.
    if (d->timeCodeStarts.empty())
        return QStringView(d->timeCodes).mid(row * d->iTimeCodeLength, d->iTimeCodeLength);
    const quint32 start = d->timeCodeStarts[std::size_t(row)];
    // With offsets, the length is the next start minus this one; that is why one extra end offset
    // is kept.
    return QStringView(d->timeCodes).mid(start, d->timeCodeStarts[std::size_t(row) + 1] - start);
}

int TSessionSamples::findTimeCode(QStringView sTimeCode) const
{
    // A linear scan returns the first matching row, so a repeated timecode always finds its
    // earliest row.
    for (int row = 0; row < size(); ++row) {
        if (timeCode(row) == sTimeCode)
            return row;
    }
    return -1;
}

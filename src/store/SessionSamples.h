#pragma once

// The samples of the loaded session, held once for everything that reads them: the
// data grid, the statistics, the session charts and the exports. Compact on purpose:
// the levels are numbers (a meter's tenths in two bytes each) and every timecode lies
// in one shared text, so a day of samples (86,400) takes a few megabytes and no cell
// keeps a string of its own. Cell
// texts are made by whoever shows or writes a value, with the program's number forms.

#include "seal/SessionChain.h"

#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

struct TSessionSample
{
    double fInstantaneousPeak = 0.0;
    double fLoudnessHi = 0.0;
    double fLoudnessLo = 0.0;
    double fLoudnessInt = 0.0;
    int iPeakChannel = 0;
    // The sample's number in its session, from 1: a filtered load keeps the numbers
    // of the samples it kept.
    quint32 iNumber = 0;
};

// The levels a stored row held no value for (NULL). Such a level reads 0.0 in its
// sample, as the grid and the exports have always shown it; whatever judges a level
// asks TSessionSamples::missing first.
enum TMissingLevel : quint8 {
    mlInstantaneousPeak = 1,
    mlLoudnessHi = 2,
    mlLoudnessLo = 4,
    mlLoudnessInt = 8,
};

class TSessionSamples
{
public:
    TSessionSamples();
    void clear();
    void reserve(qsizetype count);
    // Appends one sample in logging order; the timecode text is copied. Without a
    // number (0) the sample is numbered by its place.
    void append(QStringView sTimeCode, double fInstantaneousPeak, double fLoudnessHi, double fLoudnessLo,
                double fLoudnessInt, int iPeakChannel, int iNumber = 0);
    // How many samples the whole session holds, of which these are the ones a filter
    // kept; the count of these when it was never set.
    void setSessionSize(int iSamples) { m_iSessionSize = iSamples; }
    int sessionSize() const { return m_iSessionSize < 0 ? size() : m_iSessionSize; }

    // Marks levels of sample `row` as not stored (TMissingLevel flags, or-ed).
    void setMissing(int row, quint8 iLevels);
    // The TMissingLevel flags of sample `row`; 0 when every level was stored.
    quint8 missing(int row) const { return std::size_t(row) < d->missing.size() ? d->missing[std::size_t(row)] : 0; }

    int size() const { return d->bPacked ? int(d->packed.size()) : int(d->samples.size()); }
    bool isEmpty() const { return size() == 0; }
    // The sample as it was appended, every level the very number given.
    TSessionSample at(int row) const;
    // Valid as long as the samples are not changed.
    QStringView timeCode(int row) const;
    // The first row whose timecode is exactly sTimeCode, or -1.
    int findTimeCode(QStringView sTimeCode) const;

    // The seal's chain over these samples' records (SessionChain), computed by a load of
    // every sample of a file's session as it read them, so that its seal can be checked
    // without reading the rows again (StoreSealCheck::verify). None when the load computed
    // none: a filtered load, one from the server, one of a session without a seal, or
    // one that was not asked to (setKeepsRecords).
    void setSealChain(SessionChain chain) { d->sealChain = std::move(chain); }
    const SessionChain *sealChain() const { return d->sealChain ? &*d->sealChain : nullptr; }
    // Whether a load chains the samples' records: a reader that only judges or counts the
    // samples is spared rendering and hashing them. Chained unless set otherwise; clear()
    // leaves it.
    void setKeepsRecords(bool bKeeps) { m_bKeepsRecords = bKeeps; }
    bool keepsRecords() const { return m_bKeepsRecords; }

private:
    // A sample kept while its levels are whole tenths that read back as the very numbers
    // given (a meter's are), and its number is its place: under a third of the full
    // form, for a day of samples some megabytes.
    struct PackedSample
    {
        qint16 levels[4];
        qint32 iPeakChannel;
    };
    static bool pack(const TSessionSample &sample, int row, PackedSample &packed);

    // Shared between copies until one of them is changed: every chart tab and export of
    // one loaded session reads the same samples, not a copy each.
    struct Data : QSharedData
    {
        // Packed until a sample comes that cannot be; from then on every sample in full.
        bool bPacked = true;
        std::vector<PackedSample> packed;
        std::vector<TSessionSample> samples;
        QString timeCodes;
        // Where each sample's timecode starts in timeCodes, and where the last one ends;
        // while every timecode has the same length (iTimeCodeLength), as the stored ones
        // do, none are kept: a day's samples are spared one offset each.
        std::vector<quint32> timeCodeStarts;
        qsizetype iTimeCodeLength = -1;
        // Grown only as far as the last sample with a level missing: a session with
        // every level stored keeps it empty.
        std::vector<quint8> missing;
        std::optional<SessionChain> sealChain;
    };
    QSharedDataPointer<Data> d;
    bool m_bKeepsRecords = true;
    int m_iSessionSize = -1;
};

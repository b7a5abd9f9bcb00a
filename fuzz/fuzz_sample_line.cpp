// Feeds arbitrary bytes, read as Latin-1 and as UTF-8, to the sample-line parser and
// checks what every consumer relies on: at least one record, only the last one
// possibly unfinished, valid records with a well-formed timecode and finite levels,
// and the time source changing nothing but the timecode.

#include "instrument/LoudnessDataParser.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

const QTime kClock(7, 8, 9);
const QString kClockTimecode = QStringLiteral("07:08:09:00");

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkRecords(const QList<TLoudnessDataRec> &records)
{
    static const QRegularExpression timecodeForm(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:00$"));
    require(!records.isEmpty());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const TLoudnessDataRec &rec = records[i];
        require(rec.bValid || i == records.size() - 1);
        require(std::isfinite(rec.nInstantaneousPeak) && std::isfinite(rec.nLoudnessHi)
                && std::isfinite(rec.nLoudnessLow) && std::isfinite(rec.nIntegrating));
        if (rec.bValid)
            require(timecodeForm.match(rec.sTimeCode).hasMatch());
    }
}

void parse(const QString &text)
{
    const auto clock = [] { return kClock; };
    const QList<TLoudnessDataRec> instrument = ParseLoudnessData(text, 0, clock);
    QList<TLoudnessDataRec> pcClock = ParseLoudnessData(text, kTimeSourcePCClock, clock);
    checkRecords(instrument);
    checkRecords(pcClock);

    require(pcClock.size() == instrument.size());
    for (qsizetype i = 0; i < pcClock.size(); ++i) {
        if (pcClock[i].bValid)
            require(pcClock[i].sTimeCode == kClockTimecode);
        pcClock[i].sTimeCode = instrument[i].sTimeCode;
        require(pcClock[i] == instrument[i]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    parse(QString::fromLatin1(bytes));
    parse(QString::fromUtf8(bytes));
    return 0;
}

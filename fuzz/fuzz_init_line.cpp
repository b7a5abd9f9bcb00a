// Feeds arbitrary bytes, read as Latin-1 and as UTF-8, to the initialization-line
// parser and checks that it writes nothing but the configuration fields it owns, and
// that a line it accepts holds codes and levels the rest of the program can use.

#include "instrument/LoudnessDataParser.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

TSessionInfo sessionBefore()
{
    TSessionInfo info;
    info.sReportID = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    info.sShowTitle = QStringLiteral("News");
    info.dtDateTime = 2460000.25;
    info.rLoudnessSetup.fMeterPeakBarLevel = 7.5;
    info.rLoudnessSetup.nUnknown = 7;
    return info;
}

void parse(const QString &text)
{
    const TSessionInfo before = sessionBefore();
    TSessionInfo info = before;
    ParseInitData(text, info);

    const TLoudnessSetup &s = info.rLoudnessSetup;
    require(s.iGateMode == kCodeNotReceived);
    require(std::isfinite(s.fGateLevel) && std::isfinite(s.fReferenceLevel) && std::isfinite(s.fMeterPeakLevel));
    if (s.bValid)
        require(s.iSlidingWindow >= 0 && s.iSlidingWindow <= 4);

    TSessionInfo untouched = info;
    untouched.rLoudnessSetup = before.rLoudnessSetup;
    require(untouched == before);
    require(s.fMeterPeakBarLevel == before.rLoudnessSetup.fMeterPeakBarLevel);
    require(s.nUnknown == before.rLoudnessSetup.nUnknown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    parse(QString::fromLatin1(bytes));
    parse(QString::fromUtf8(bytes));
    return 0;
}

// Datagrams as the main window's message socket receives them, from any local sender:
// the decoder's acceptance test, then every payload reader over whatever payload gets
// through. Readers must keep every level finite; a text sent as a payload must arrive
// as it was, and a datagram built from any payload must carry no control byte.

#include "capture/Datagram.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void readEveryPayload(const QString &payload)
{
    TLoudnessData data;
    Datagram::readSamplePayload(payload, data);
    for (double level : {data.nMeterPeakLimit, data.nMeterLowLimit, data.nLoudnessHi, data.nLoudnessLow,
                         data.nLoudnessIntegrating, data.nInstantaneousPeak})
        require(std::isfinite(level));
    Datagram::readTimecodePayload(payload, data);

    TLoudnessSetup setup;
    Datagram::readConfigurationPayload(payload, setup);
    for (double level : {setup.fGateLevel, setup.fReferenceLevel, setup.fMeterPeakLevel})
        require(std::isfinite(level));

    TUDPInstrumentInfo info;
    Datagram::readIdentityPayload(payload, info);

    // What the worker would send from the values read must read back to the same.
    TLoudnessData again;
    Datagram::readSamplePayload(Datagram::samplePayload(data), again);
    require(again.iPeakChannel == data.iPeakChannel && again.iPeakCount == data.iPeakCount);

    // A log line sent again as read reads the same: its level and its text.
    const Datagram::LogEntry entry = Datagram::readLogPayload(payload);
    require(Datagram::readLogPayload(Datagram::logPayload(entry.level, entry.sText)) == entry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(size));
    const std::optional<Datagram::Message> message = Datagram::decode(datagram);
    if (message) {
        require(datagram.size() > 4 && datagram.back() == 0 && message->workerNumber == 0);
        readEveryPayload(message->payload);
    }
    // The readers also see text that never passed the acceptance test.
    const QString raw = QString::fromLatin1(datagram);
    readEveryPayload(raw);

    // A datagram without payload is four bytes, which the acceptance test refuses.
    const QString text = QString::fromUtf8(datagram);
    const QByteArray built = Datagram::encode(Datagram::InstrumentName, 0, Datagram::textPayload(text));
    for (qsizetype i = 3; i + 1 < built.size(); ++i)
        require(uchar(built.at(i)) >= 0x20 && built.at(i) != 0x7F && built.at(i) != '|');
    const std::optional<Datagram::Message> decoded = Datagram::decode(built);
    require(decoded.has_value() == !text.isEmpty());
    if (decoded) {
        const QString arrived = Datagram::readTextPayload(decoded->payload);
        require(decoded->code == Datagram::InstrumentName && text.startsWith(arrived));
        // Only a payload at the limit is cut, and then by less than one character or escape.
        require(arrived.size() == text.size() || built.size() - 4 > Datagram::kMaxPayload - 4);
    }
    return 0;
}

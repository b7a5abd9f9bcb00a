// The instrument's binary identification replies: the status record and the flash
// identity, as they come off the wire.

#include "instrument/LineEnd.h"
#include "instrument/SerialCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TksMeterInfo info;
    if (SerialCodec::decodeStatusRecord(reply, info)) {
        // An accepted record always has its length and its model derived.
        if (info.DataCount + 2 != reply.size() || info.TypeName.isEmpty())
            __builtin_trap();
    }
    SerialCodec::decodeFlashIdentity(reply, info);
    if (info.SPI0FlashUID.size() > SerialCodec::kFlashUidMax)
        __builtin_trap();
    LineEnd::endsWithLineEnd(reply);
    SerialCodec::hasMemoryReadTrailer(reply);
    return 0;
}

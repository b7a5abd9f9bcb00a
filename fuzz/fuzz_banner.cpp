// Feeds arbitrary login texts to the banner extraction and checks what it promises:
// a serial number that is never negative, and a unit name that is a line of the text
// standing right after the unit-name label.
#include "instrument/Banner.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sText = QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const TBannerFields fields = Banner::ExtractBanner(sText);

    if (fields.iSerialNo < 0)
        std::abort();
    if (fields.sUnitName.contains(u'\n'))
        std::abort();
    if (!fields.sUnitName.isEmpty() && !sText.contains(Banner::kUnitNameLabel.toString() + fields.sUnitName))
        std::abort();
    return 0;
}

/*
 * Pulls the serial number and the unit name out of a login banner by finding each label once. The
 * digits between the two labels form the serial, and the text from the name label up to the next
 * LF forms the name.
 */
#include "instrument/Banner.h"

#include <limits>

namespace Banner {

namespace {

int serialFromDigits(QStringView sText)
{
    qint64 iValue = 0;
    bool bAnyDigit = false;
    for (const QChar c : sText) {
        if (c < u'0' || c > u'9')
            continue;
        bAnyDigit = true;
        iValue = iValue * 10 + (c.unicode() - u'0');
        // The running value is 64-bit, so a value above int max is caught here before the cast;
        // for example, "2147483648" returns 0.
        if (iValue > std::numeric_limits<int>::max())
            return 0;
    }
    return bAnyDigit ? static_cast<int>(iValue) : 0;
}

} // namespace

TBannerFields ExtractBanner(QStringView sLoginText)
{
    TBannerFields fields;
    const qsizetype a = sLoginText.indexOf(kSerialLabel);
    const qsizetype b = sLoginText.indexOf(kUnitNameLabel);

    if (a >= 0 && b > a)
        fields.iSerialNo = serialFromDigits(sLoginText.sliced(a, b - a));

    if (b >= 0) {
        const qsizetype nameStart = b + kUnitNameLabel.size();
        const qsizetype lineFeed = sLoginText.indexOf(u'\n', nameStart);
        if (lineFeed >= 0) {
            QStringView sName = sLoginText.sliced(nameStart, lineFeed - nameStart);
            while (sName.endsWith(u'\r'))
                sName.chop(1);
            fields.sUnitName = sName.toString();
        }
    }
    return fields;
}

} // namespace Banner

/*
 * Treats a line end as either CR LF or LF CR, in text or in bytes.
 */
#include "instrument/LineEnd.h"

namespace LineEnd {

bool endsWithLineEnd(QStringView text)
{
    return text.endsWith(u"\r\n") || text.endsWith(u"\n\r");
}

bool endsWithLineEnd(QByteArrayView bytes)
{
    return bytes.endsWith("\r\n") || bytes.endsWith("\n\r");
}

qsizetype indexOfLineEnd(QStringView text, qsizetype from)
{
    const qsizetype crlf = text.indexOf(u"\r\n", from);
    const qsizetype lfcr = text.indexOf(u"\n\r", from);
    if (crlf < 0)
        return lfcr;
    if (lfcr < 0)
        return crlf;
    // When both occur, the earlier one wins; for example, "a\n\r\n" gives 1 (LF CR) rather than 2.
    return std::min(crlf, lfcr);
}

} // namespace LineEnd

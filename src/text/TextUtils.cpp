/*
 * Shortens texts for display: a plain text is cut to iLength characters and marked with "...",
 * while a path keeps its head and its file name.
 */
#include "text/TextUtils.h"

QString TruncateString(const QString &sIn, int iLength, bool bFileMode)
{
    // iLength only decides whether to shorten; the head of a shortened path is always six
    // characters, whatever iLength is.
    if (sIn.size() <= iLength)
        return sIn;
    if (bFileMode) {
        const qsizetype lastSeparator = std::max(sIn.lastIndexOf(u'\\'), sIn.lastIndexOf(u'/'));
        // A bare file name is kept whole.
        if (lastSeparator < 0)
            return sIn;
        return sIn.left(6) + QChar(0x2026) + sIn.at(lastSeparator) + sIn.mid(lastSeparator + 1);
    }
    return sIn.left(iLength) + QStringLiteral("...");
}

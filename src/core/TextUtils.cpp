/*
 * Shortens text longer than iLength, either by cutting it and appending "...", or as a path that
 * keeps its file name.
 */
#include "core/TextUtils.h"

QString TruncateString(const QString &sIn, int iLength, bool bFileMode)
{
    if (sIn.size() <= iLength)
        return sIn;
    if (bFileMode) {
        // If neither separator occurs this is -1, so mid(0) keeps the whole text.
        const qsizetype lastSeparator = std::max(sIn.lastIndexOf(u'\\'), sIn.lastIndexOf(u'/'));
        return sIn.left(6) + QStringLiteral("...\\...\\") + sIn.mid(lastSeparator + 1);
    }
    return sIn.left(iLength) + QStringLiteral("...");
}

/*
 * Fills a format text with the four build version numbers in one pass, copying every character
 * that is not a recognised placeholder.
 */
#include "core/ProgramVersion.h"

#include <array>

QString GetFmtFileVersion(const QString &Fmt)
{
    const std::array<int, 4> parts{VEXO_VERSION_MAJOR, VEXO_VERSION_MINOR, VEXO_VERSION_PATCH, VEXO_VERSION_BUILD};
    QString result;
    result.reserve(Fmt.size() + 16);
    std::size_t next = 0;
    for (qsizetype i = 0; i < Fmt.size(); ++i) {
        // A '%' at the very end, or a "%d" after the fourth number, falls through and is copied as
        // it stands.
        if (Fmt[i] == u'%' && i + 1 < Fmt.size()) {
            if (Fmt[i + 1] == u'%') {
                result += u'%';
                ++i;
                continue;
            }
            if (Fmt[i + 1] == u'd' && next < parts.size()) {
                result += QString::number(parts[next++]);
                ++i;
                continue;
            }
        }
        result += Fmt[i];
    }
    return result;
}

/*
 * A text that fits comes back unchanged with an empty tip. Otherwise it is cut at the end, or, for
 * a path, in the middle of its folders with the file name kept whole. The whole text is then the
 * tip.
 */
#include "ui/widgets/ElidedText.h"

namespace ElidedText {

namespace {

QString cutPath(const QFontMetrics &metrics, const QString &sPath, int iWidth)
{
    // The name keeps its separator: "C:\a\b.txt" gives "\b.txt". No separator gives -1, and a
    // separator in the first place gives 0; both skip to the plain cut.
    const qsizetype nameStart = qMax(sPath.lastIndexOf(u'/'), sPath.lastIndexOf(u'\\'));
    if (nameStart > 0) {
        const QString sName = sPath.mid(nameStart);
        const int folderRoom = iWidth - metrics.horizontalAdvance(sName);
        // When the folders have no room even for the ellipsis, the whole path is cut in the
        // middle, and that cut may reach into the name.
        if (folderRoom >= metrics.horizontalAdvance(QChar(0x2026)))
            return metrics.elidedText(sPath.left(nameStart), Qt::ElideMiddle, folderRoom) + sName;
    }
    return metrics.elidedText(sPath, Qt::ElideMiddle, iWidth);
}

} // namespace

TFit Fit(const QFontMetrics &metrics, const QString &sText, int iWidth, TCut cut)
{
    if (metrics.horizontalAdvance(sText) <= iWidth)
        return {sText, QString()};
    // A negative width is treated as no room at all.
    const int room = qMax(0, iWidth);
    return {cut == TCut::Path ? cutPath(metrics, sText, room) : metrics.elidedText(sText, Qt::ElideRight, room), sText};
}

} // namespace ElidedText

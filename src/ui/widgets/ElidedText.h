#pragma once

// A text in less room than it needs: as much of it as fits, with "…" where it is cut,
// and the whole text in a tool tip, so no text is cut without a way to read it.

#include <QFontMetrics>
#include <QString>

namespace ElidedText {

enum class TCut {
    End,
    // A path: its folders are cut in the middle, and its file name stays whole while
    // there is room for it.
    Path,
};

struct TFit
{
    // What fits in the room.
    QString sShown;
    // The whole text when it was cut; empty when it shows whole.
    QString sToolTip;
};

// The text in iWidth pixels.
TFit Fit(const QFontMetrics &metrics, const QString &sText, int iWidth, TCut cut = TCut::End);

} // namespace ElidedText

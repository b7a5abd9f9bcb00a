#pragma once

// How the instrument ends a line: CR LF, or LF CR (its memory-read replies and some
// firmware). Either pair is one line end of two characters; a lone CR or LF is not.

#include <QByteArrayView>
#include <QStringView>

namespace LineEnd {

inline constexpr qsizetype kLength = 2;

bool endsWithLineEnd(QStringView text);
bool endsWithLineEnd(QByteArrayView bytes);
// Where the first line end at or after from begins; -1 when there is none.
qsizetype indexOfLineEnd(QStringView text, qsizetype from = 0);

} // namespace LineEnd

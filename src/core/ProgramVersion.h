#pragma once

// The program's own four-part version (major, minor, release, build), as the build
// stamps it into the program.

#include <QString>

// Fmt with each "%d" replaced, in order, by major, minor, release and build; "%%"
// gives "%". Other characters, and placeholders beyond the fourth, stay as they are,
// so no format text can make it read more than the four numbers.
QString GetFmtFileVersion(const QString &Fmt);

#pragma once

#include <QString>

// Shortens a text for display. In file mode a long path keeps its first six
// characters and its whole file name: "C:\Use...\...\file.db".
QString TruncateString(const QString &sIn, int iLength, bool bFileMode);

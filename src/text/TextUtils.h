#pragma once

#include <QString>

// Shortens a text for display. In file mode a long path keeps its first six
// characters and its whole file name, joined by "…" and the separator the path
// itself uses: "C:\Use…\file.db", "/home/…/file.db".
QString TruncateString(const QString &sIn, int iLength, bool bFileMode);

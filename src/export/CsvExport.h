#pragma once

// The CSV file of a loaded session: an optional block of session information and
// loudness configuration, then the data grid as it is shown (header row first, the
// columns the statistics selection chooses, the rows the data filter kept).
//
// The file is Latin-1 on every platform, so it reads the same wherever it was
// written; characters Latin-1 lacks become "?". Values are written as they stand, but
// for a text of the information block that holds the separator, a double quote or a
// line end: that one is quoted as RFC 4180 does, its double quotes doubled.

#include "export/ExportProgress.h"
#include "export/ExportResult.h"
#include "settings/OptionRecords.h"

#include <QString>

struct TLoadedSession;
struct TSessionTexts;

namespace CsvExport {

// Every "." and "," of the text replaced by the decimal text.
QString ConvertDecimalChar(const QString &sText, const QString &sDecimalChar);

// Writes the file, replacing an existing one once the new one is complete. `texts`
// are the session's texts in the language `iLNG`; `progress` hears of the data rows
// written, every kProgressRows and at the end. Fails when the file could not be
// created or a write failed; an existing file is then left as it was, as it is when
// `progress` stops the export.
inline constexpr int kProgressRows = 1000;
ExportResult ExportSessionCSV(const QString &sFileName, const TLoadedSession &session, const TSessionTexts &texts,
                              const TDataOptions &dataOptions, const TCSVOptions &options, int iLNG,
                              const ExportProgress &progress = {});

} // namespace CsvExport

#pragma once

// The PDF session report: an A4 document of the loaded session with its information,
// its loudness configuration, its verdict (PdfVerdictBlock), its seal (PdfSealBlock),
// its statistics and every data row as the data grid shows it, in the threshold
// colours of the grid, 40 rows on the first page and 50 on every further one. Its
// document information carries the seal and the figures printed (ReportSeal), so the
// report can be checked against its database file.

#include "export/ExportProgress.h"
#include "export/ExportResult.h"

#include <QString>

struct TExportOptions;
struct TLoadedSession;
struct TSessionTexts;

namespace PdfReport {

inline constexpr int kRowsFirstPage = 40;
inline constexpr int kRowsPerPage = 50;

// Pages for the given number of data rows: 1 up to 40 rows, then one per 50 more.
int PageCount(int iDataRows);

// Writes the report, replacing an existing file once the new one is complete. The
// session's seal is checked in the store it was read from (TLoadedSession::location):
// over the very samples the report prints when their load chained their records
// (TSessionSamples::sealChain()), before the pages, so the rows are read once; else from
// the rows as stored, while the pages are written. A session read from no store, or
// from one that cannot be read for it, is reported as not checked.
// `texts` are the session's texts in the language of `options`; `progress` hears of
// how many pages are written (from 1; the first page is drawn last) out of the page
// count, and of the last page once more when the document is assembled, before it
// takes the target's place. Fails when the file could not be created or written; an
// existing file is then left as it was, as it is when `progress` stops the report. The
// footer is the organisation's letterhead of `options`; a logo that cannot be read is
// left out, and the result's warning says why.
ExportResult ExportSessionPDF(const QString &sFileName, const TLoadedSession &session, const TSessionTexts &texts,
                              const TExportOptions &options, const ExportProgress &progress = {});

// The report of the session the window shows, whose load chains no seal records (a user
// waits on it): a file's session shown whole is read again on this thread, chaining its
// records as its rows come, and that read is what the report prints and checks its seal
// on, in one read, as vexo-export's report does; one that cannot be read again is
// printed as shown, its seal not checked. A session shown filtered or from a server is
// printed as shown, its seal checked from the rows as stored. The texts are those of
// `options`; otherwise as ExportSessionPDF.
ExportResult ExportShownSessionPDF(const QString &sFileName, const TLoadedSession &shown,
                                   const TExportOptions &options, const ExportProgress &progress = {});

} // namespace PdfReport

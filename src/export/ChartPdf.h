#pragma once

// The PDF document of a session chart, on an A4 landscape sheet in the page frame of
// the session report: either the chart with a side panel (the user's image and text,
// the session information, the loudness configuration and the statistics), or the
// chart across the full width, optionally above a compact eight-column table of the
// same texts.
//
// The chart itself is drawn by the caller into the rectangle it is given, at the
// proportions of kChartSize, as vectors on the PDF painter; so the writer needs no
// widget and the chart stays sharp when printed.

#include "export/ExportProgress.h"
#include "export/ExportResult.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;
struct TOrganisation;
struct TPDFOptions;
struct TSessionTexts;

namespace ChartPdf {

enum class TLayout { SidePanel, FullPage };

// The chart's size in its own pixels; the document scales it to its width.
inline constexpr QSizeF kChartSize{1450, 850};

using ChartPainter = std::function<void(QPainter &painter, const QRectF &target)>;

// Writes the document, replacing an existing file once the new one is complete.
// `texts` are the chart's own session texts in the language iLNG. The full page
// carries the table when options.bChartSessionInfo is set. The footer is the
// organisation's letterhead; a logo that cannot be read is left out, and the result's
// warning says why. `progress` hears of the one page once the document is written,
// before it takes the target's place. Fails when the file could not be written; an
// existing file is then left as it was, as it is when `progress` stops the document.
ExportResult ExportChartPDF(const QString &sFileName, TLayout layout, const TSessionTexts &texts,
                            const TPDFOptions &options, const TOrganisation &organisation, int iLNG,
                            const ChartPainter &drawChart, const ExportProgress &progress = {});

} // namespace ChartPdf

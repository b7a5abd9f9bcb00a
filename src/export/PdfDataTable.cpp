/*
 * Draws one page's part of the session's data table: a header row, then rowCount data rows
 * starting at firstRow. Row fills, grid lines and most cell texts are queued in the TPdfCellLayer
 * rather than painted. Only a text the layer refuses goes through QPainter, in the same font and
 * colour. Headers are checked once, in the constructor, so each page only asks the layer to add
 * them. A level's colour is worked out from the very text the cell shows, so the two always agree.
 */
#include "export/PdfDataTable.h"

#include "browse/SessionCells.h"
#include "export/ExportOptions.h"
#include "export/PdfPageFrame.h"
#include "export/PdfReportGrid.h"
#include "settings/ThresholdColor.h"
#include "store/LoadedSession.h"
#include "text/MessageCatalogue.h"

#include <QPainter>
#include <QPdfWriter>

#include <charconv>
#include <cmath>

using namespace PdfReportGrid;

// The frame's device is taken to be a QPdfWriter; its page layout places the layer's cells.
PdfDataTable::PdfDataTable(TPdfPageFrame &frame, const TLoadedSession &session, const TExportOptions &options)
    : m_frame(frame)
    , m_p(frame.painter())
    , m_fonts(frame.fonts())
    , m_session(session)
    , m_options(options)
    , m_columns(DataSelection::DataColumns(options.DataOptions))
    , m_cells(m_fonts.cell, frame.device(), static_cast<QPdfWriter *>(frame.device())->pageLayout())
{
    for (const DataSelection::TDataColumn &column : m_columns) {
        const QString text = Catalogue::Text(column.iHeaderEntry, options.iLNG);
        // The Latin-1 bytes and the canWrite answer are kept, so no page converts or re-measures a
        // header.
        m_headers.append({text, text.toLatin1(), m_cells.canWrite(text, m_fonts.heading)});
    }
}

qreal PdfDataTable::dataRowHeight() const
{
    // A row is the cell font's line height plus kCellPadding above and below.
    return m_frame.lineHeight(m_fonts.cell) + 2 * kCellPadding;
}

QColor PdfDataTable::levelColor(DataSelection::DataColumn column, QByteArrayView text) const
{
    const TTableColorOptions *thresholds = ThresholdColor::ColumnThresholds(column, m_options);
    if (!thresholds)
        return Qt::black;
    // The value as the cell shows it, so the colour agrees with the text; a text that
    // is no number ("nan", "inf") stays black.
    double value = 0;
    // The whole text must parse: "12.5" gives 12.5, while "12.5x" stops early and stays black.
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    if (error != std::errc() || end != text.end() || !std::isfinite(value))
        return Qt::black;
    return qcolor(ThresholdColor::TextColor(value, *thresholds));
}

// The cell's text as the grid shows it (SessionCells), in its colour; a text the cell
// layer does not write is drawn the ordinary way.
void PdfDataTable::addCell(const QRectF &rect, int row, DataSelection::DataColumn column)
{
    using DataSelection::DataColumn;
    using Kind = SessionCells::TCellValue::Kind;
    const SessionCells::TCellValue value = SessionCells::Value(m_session.samples, row, column);
    char digits[16];
    QByteArrayView text;
    QColor color = Qt::black;
    switch (value.kind) {
    case Kind::Integer:
        // The view points into the local buffer; add() copies the bytes into its run before
        // addCell returns.
        text = QByteArrayView(digits, std::to_chars(digits, digits + sizeof digits, value.iInteger).ptr);
        break;
    case Kind::Level:
        // The view stays valid only until m_levels' next call, so levelColor and add use it first.
        text = m_levels.text(value.fLevel);
        color = levelColor(column, text);
        break;
    case Kind::TimeCode: {
        const QStringView timeCode = value.sTimeCode;
        // Non-ASCII characters become '\0', which the layer refuses, so that time code falls back
        // to QPainter.
        const bool bShort = timeCode.size() <= qsizetype(sizeof digits);
        for (qsizetype i = 0; bShort && i < timeCode.size(); ++i)
            digits[i] = timeCode[i].unicode() < 0x80 ? char(timeCode[i].unicode()) : '\0';
        // A time code too long for the buffer gives an empty view; add() would accept that and
        // draw nothing, so bShort is tested first.
        text = QByteArrayView(digits, bShort ? timeCode.size() : 0);
        if (!bShort || !m_cells.add(rect, text, color)) {
            m_p.setFont(m_fonts.cell);
            m_p.setPen(color);
            m_p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, timeCode.toString());
        }
        // The peak-channel colour and the second add apply only to integers and levels.
        return;
    }
    }
    if (column == DataColumn::PeakChannel
        && ThresholdColor::ReportPeakChannelRed(value.iInteger, m_options.rTablePeakColorOptions))
        color = qcolor(Colors::clRed);
    if (!m_cells.add(rect, text, color)) {
        m_p.setFont(m_fonts.cell);
        m_p.setPen(color);
        m_p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(text));
    }
}

void PdfDataTable::draw(qreal y, qreal width, int firstRow, int rowCount)
{
    const int columnCount = int(m_columns.size());
    const QList<qreal> widths = columnWidths(columnCount, 2, kFirstColumns, width, 1);
    const qreal headerHeight = m_frame.lineHeight(m_fonts.heading) + 2 * kCellPadding;
    const qreal rowHeight = dataRowHeight();
    const QColor even = qcolor(m_options.rPDFOptions.clEvenLines);
    const QColor odd = qcolor(m_options.rPDFOptions.clOddLines);

    // rowTops holds rowCount + 2 edges: rowCount 2 gives the header's top, its bottom and the
    // bottoms of both rows.
    QList<qreal> rowTops = {y, y + headerHeight};
    for (int i = 1; i <= rowCount; ++i)
        rowTops.append(rowTops.last() + rowHeight);
    // One fill per colour: the header row and the even rows, then the odd rows.
    QList<QRectF> evenRows = {QRectF(0, rowTops[0], width, headerHeight)};
    QList<QRectF> oddRows;
    for (int i = 1; i <= rowCount; ++i)
        (i % 2 ? oddRows : evenRows).append(QRectF(0, rowTops[i], width, rowHeight));
    m_cells.fillRects(evenRows, even);
    m_cells.fillRects(oddRows, odd);

    m_p.setPen(Qt::black);
    m_p.setFont(m_fonts.heading);
    qreal x = 0;
    for (int c = 0; c < columnCount; ++c) {
        const QRectF cell(x, rowTops[0], widths[c], headerHeight);
        const THeader &header = m_headers[c];
        // The painter's font is already the heading font for this fallback.
        if (!header.bInLayer || !m_cells.add(cell, header.latin1, Qt::black, m_fonts.heading.pointSizeF()))
            m_p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, header.sText);
        x += widths[c];
    }
    for (int i = 0; i < rowCount; ++i) {
        x = 0;
        for (int c = 0; c < columnCount; ++c) {
            addCell(QRectF(x, rowTops[i + 1], widths[c], rowHeight), firstRow + i, m_columns[c].kind);
            x += widths[c];
        }
    }
    // The edges in rowTops give the horizontal lines, including the bottom of the last row.
    m_cells.strokeLines(gridLines(0, widths, rowTops), borderPen());
}

/*
 * Draws the upper part of the session report's first page: the top block of three side-by-side
 * cells (session information, configuration, picture and user text) and, below it, the statistics
 * strip. Painter, fonts and page measures come from the frame, and the block keeps only references
 * between calls. drawTopBlock and drawStrip each return the height they used, so the caller stacks
 * the next part under them. stripWidth gives the width that the strip and every data table share.
 */
#include "export/PdfSessionBlock.h"

#include "export/ExportOptions.h"
#include "export/PdfPageFrame.h"
#include "export/PdfReportGrid.h"
#include "export/PdfText.h"
#include "settings/InstrumentDescription.h"
#include "settings/ValueWords.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

using namespace PdfReportGrid;

namespace {

// Top block: session table, configuration table, logo and user text.
constexpr qreal kTopBlockCells[] = {210, 160, 196};
constexpr qreal kSessionColumns[] = {70, 140};
constexpr qreal kConfigurationColumns[] = {80, 80};
constexpr qreal kInfoTablePadding = 3;
// A gap between label and value, inside the label column.
constexpr qreal kLabelGap = 2;
} // namespace

PdfSessionBlock::PdfSessionBlock(TPdfPageFrame &frame, const TSessionTexts &texts, const TExportOptions &options)
    : m_frame(frame)
    , m_p(frame.painter())
    , m_fonts(frame.fonts())
    , m_texts(texts)
    , m_options(options)
{
}

qreal PdfSessionBlock::stripWidth() const
{
    // With k statistics the strip is 65 + k * floor((body width - 65) / k) wide. For example, a
    // 585 wide body with 3 statistics gives 65 + 3 * 173 = 584. k is at least 1, so with no
    // statistics there is still one column and no division by zero.
    return kFirstColumns + qMax(1, int(stripStatistics().size())) * stripColumn();
}

// Finds the cell's x as the sum of the widths of the cells before it. Each row is as tall as its
// wrapped value, but at least one label line. The label is right-aligned and ends kLabelGap short
// of its value.
qreal PdfSessionBlock::drawInfoTable(int cell, qreal top, const qreal (&columns)[2], const QList<TSessionTextRow> &rows,
                                     QChar breakAfter)
{
    qreal cellX = 0;
    for (int i = 0; i < cell; ++i)
        cellX += kTopBlockCells[i];
    // The values end at the cell's padding, so the texts of two cells side by side
    // keep two paddings apart, as the data tables' cell texts do.
    const qreal x = cellX + 2 * kInfoTablePadding;
    // For cell 0: x = 6, and the value width is 210 - 3 - (6 + 70) = 131.
    const qreal valueWidth = cellX + kTopBlockCells[cell] - kInfoTablePadding - (x + columns[0]);
    const qreal start = top + 2 * kInfoTablePadding;
    qreal y = start;
    for (const TSessionTextRow &row : rows) {
        const qreal height = qMax(
            m_frame.lineHeight(m_fonts.label),
            PdfText::WrappedHeight(m_fonts.value, m_frame.device(), valueWidth, row.sValue, breakAfter));
        m_p.setPen(Qt::black);
        m_p.setFont(m_fonts.label);
        m_p.drawText(QRectF(x, y, columns[0] - kLabelGap, height), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     row.sLabel);
        PdfText::DrawWrapped(m_p, m_fonts.value, QRectF(x + columns[0], y, valueWidth, height), row.sValue,
                             Qt::AlignLeft, breakAfter);
        y += height;
    }
    // Two paddings above the first row and one below the last, so the block's height counts from
    // `top`.
    return y - start + kInfoTablePadding;
}

qreal PdfSessionBlock::drawTopBlock()
{
    const int iLNG = m_options.iLNG;
    using Info = TSessionTexts::Info;
    const auto info = [this](Info row) { return m_texts.infoValue(row); };
    const auto labelled = [iLNG](int entry, const QString &value) {
        return TSessionTextRow{Catalogue::Text(entry, iLNG), value, {}};
    };
    const QList<TSessionTextRow> sessionRows = {
        labelled(Catalogue::ShowTitleLabel, info(Info::Title)),
        labelled(Catalogue::ShowNumberLabel, info(Info::Number)),
        m_texts.rAnalysisDate,
        labelled(Catalogue::OperatorNameLabel, info(Info::Operator)),
        labelled(Catalogue::FormatLabel, info(Info::Format)),
        labelled(Catalogue::AlignedTcStartLabel, info(Info::TcStart)),
        labelled(Catalogue::AlignedTcEndLabel, info(Info::TcEnd)),
        labelled(Catalogue::NotesLabel, info(Info::Notes)),
    };
    const QPointF origin(0, m_frame.bodyRect().top() + kTop);
    // The block is as tall as its tallest cell. The configuration table leaves out the first row
    // of the worded configuration and breaks its values only at InstrumentDescription::kPartEnd.
    qreal height = drawInfoTable(0, origin.y(), kSessionColumns, sessionRows);
    // The parts of the instrument description (type name, number, serial ...) stay whole.
    height = qMax(height, drawInfoTable(1, origin.y(), kConfigurationColumns,
                                        SessionTexts::WordedConfiguration(m_texts, iLNG).mid(1),
                                        InstrumentDescription::kPartEnd));

    // The third cell: the user's picture (or the organisation's logo) on its right
    // half, the user text from its top left corner.
    const qreal cellX = kTopBlockCells[0] + kTopBlockCells[1] + kInfoTablePadding;
    // Cell 2 starts at 210 + 160 + 3 = 373 and is 190 wide, so the picture takes the right 95
    // points from x 468.
    const qreal cellWidth = kTopBlockCells[2] - 2 * kInfoTablePadding;
    const qreal cellY = origin.y() + 2 * kInfoTablePadding;
    const qreal logoWidth = cellWidth / 2;
    qreal logoHeight = 0;
    QImage userImage;
    if (!m_options.rPDFOptions.sUserImage.isEmpty())
        userImage = QImageReader(m_options.rPDFOptions.sUserImage).read();
    if (!userImage.isNull()) {
        // The picture keeps its aspect ratio: a 200 by 100 image becomes 95 by 47.5.
        logoHeight = logoWidth * userImage.height() / userImage.width();
        m_p.drawImage(QRectF(cellX + logoWidth, cellY, logoWidth, logoHeight), userImage);
    } else {
        logoHeight = m_frame.logo().heightFor(logoWidth);
        m_frame.logo().draw(m_p, QRectF(cellX + logoWidth, cellY, logoWidth, logoHeight));
    }
    m_p.setPen(Qt::black);
    m_p.setFont(m_fonts.value);
    const qreal lineHeight = m_frame.lineHeight(m_fonts.value);
    qreal y = cellY;
    // Each user text line is drawn on a single line, without wrapping, one line height below the
    // one before.
    for (const QString &line : m_options.rPDFOptions.slUserText) {
        m_p.drawText(QRectF(cellX, y, cellWidth, lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     ValueWords::userTextLine(line, iLNG));
        y += lineHeight;
    }
    height = qMax(height, qMax(y, cellY + logoHeight) - origin.y() + kInfoTablePadding);
    return height + 2 * kInfoTablePadding;
}

// Takes the statistics rows after the first, up to the first row with an empty label. Rows after
// that row are never shown in the strip.
QList<TSessionTextRow> PdfSessionBlock::stripStatistics() const
{
    QList<TSessionTextRow> statistics;
    for (const TSessionTextRow &row : m_texts.statistics.mid(1)) {
        if (row.sLabel.isEmpty())
            break;
        statistics.append(row);
    }
    return statistics;
}

qreal PdfSessionBlock::stripColumn() const
{
    return qFloor((m_frame.width() - kFirstColumns) / qMax(1, int(stripStatistics().size())));
}

qreal PdfSessionBlock::drawStrip(qreal y, qreal width)
{
    const QList<TSessionTextRow> statistics = stripStatistics();
    // When there are no statistics, one empty column is still drawn, matching the width
    // stripWidth() counts.
    const int k = qMax(1, int(statistics.size()));
    QList<qreal> shown = {kFirstColumns};
    for (int i = 0; i < k; ++i)
        shown.append(stripColumn());

    const qreal headerHeight = m_frame.lineHeight(m_fonts.heading) + 2 * kCellPadding;
    const qreal rowHeight = m_frame.lineHeight(m_fonts.cell) + 2 * kCellPadding;
    // Four row boundaries: a header row of statistic labels, then a value row and a timecode row.
    const QList<qreal> rowTops = {y, y + headerHeight, y + headerHeight + rowHeight, y + headerHeight + 2 * rowHeight};
    // The header row is filled in the even-line colour and both data rows in the odd-line colour.
    m_p.fillRect(QRectF(0, rowTops[0], width, headerHeight), qcolor(m_options.rPDFOptions.clEvenLines));
    m_p.fillRect(QRectF(0, rowTops[1], width, 2 * rowHeight), qcolor(m_options.rPDFOptions.clOddLines));

    const auto cell = [&](int column, int row) {
        qreal x = 0;
        for (int i = 0; i < column; ++i)
            x += shown[i];
        return QRectF(x + kCellPadding, rowTops[row], shown[column] - 2 * kCellPadding,
                      rowTops[row + 1] - rowTops[row]);
    };
    m_p.setPen(Qt::black);
    m_p.setFont(m_fonts.heading);
    m_p.drawText(cell(0, 1), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                 Catalogue::Text(Catalogue::LevelLabel, m_options.iLNG));
    m_p.drawText(cell(0, 2), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                 Catalogue::Text(Catalogue::TimeCodeLabel, m_options.iLNG));
    for (int r = 0; r < statistics.size(); ++r) {
        m_p.setFont(m_fonts.heading);
        // The label is drawn without its last character. stripStatistics() keeps no empty label,
        // so chopped(1) always has a character to drop.
        m_p.drawText(cell(r + 1, 0), Qt::AlignCenter | Qt::TextSingleLine, statistics[r].sLabel.chopped(1));
        m_p.setFont(m_fonts.value);
        m_p.drawText(cell(r + 1, 1), Qt::AlignCenter | Qt::TextSingleLine, statistics[r].sValue);
        m_p.drawText(cell(r + 1, 2), Qt::AlignCenter | Qt::TextSingleLine, statistics[r].sTimeCode);
    }
    m_p.setPen(borderPen());
    // The grid lines use the same column widths as the cells, so borders and texts line up.
    m_p.drawLines(gridLines(0, shown, rowTops));
    return rowTops.last() - y;
}

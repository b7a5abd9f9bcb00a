#include "export/PdfReport.h"

#include "access/SessionLoader.h"
#include "access/StoreSealCheck.h"
#include "browse/SessionCells.h"
#include "browse/SessionTexts.h"
#include "export/ExportOptions.h"
#include "export/LevelTexts.h"
#include "export/PdfCellLayer.h"
#include "export/PdfIncrementalUpdate.h"
#include "export/PdfPageFrame.h"
#include "export/PdfSealBlock.h"
#include "export/PdfText.h"
#include "export/PdfVerdictBlock.h"
#include "export/ReportSeal.h"
#include "settings/ColorMath.h"
#include "settings/DataSelection.h"
#include "settings/InstrumentDescription.h"
#include "settings/ThresholdColor.h"
#include "settings/ValueWords.h"
#include "store/LoadedSession.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPdfWriter>

#include <charconv>
#include <cmath>
#include <future>
#include <stdexcept>

namespace PdfReport {

namespace {

// Top block: session table, configuration table, logo and user text.
constexpr qreal kTopBlockY = 15;
constexpr qreal kTopBlockCells[] = {210, 160, 196};
constexpr qreal kSessionColumns[] = {70, 140};
constexpr qreal kConfigurationColumns[] = {80, 80};
constexpr qreal kInfoTablePadding = 3;
// A gap between label and value, inside the label column.
constexpr qreal kLabelGap = 2;
// The statistics strip and the data tables.
constexpr qreal kStripGap = 25 - 15; // below the top block, which starts at 15
constexpr qreal kTableGap = 35 - 25; // between strip and data table
constexpr qreal kFirstColumns = 65;
constexpr qreal kCellPadding = 3;
constexpr qreal kBorderWidth = 0.5;

QColor qcolor(TColor color)
{
    const TColor resolved = ColorMath::resolveSystemColor(color);
    return QColor(resolved.red(), resolved.green(), resolved.blue());
}

// The widths of a table of `count` columns, the first `first` of them `firstWidth`
// wide: the others share what is left, whole points each, and the remainder goes to
// column `widen`, so the table is exactly `total` wide.
QList<qreal> columnWidths(int count, int first, qreal firstWidth, qreal total, int widen)
{
    QList<qreal> widths(count, firstWidth);
    const int shared = count - first;
    if (shared > 0) {
        const qreal each = qFloor((total - first * firstWidth) / shared);
        for (int i = first; i < count; ++i)
            widths[i] = each;
    }
    qreal used = 0;
    for (const qreal w : widths)
        used += w;
    widths[qBound(0, widen, count - 1)] += total - used;
    return widths;
}

// The lines of a table: every column and row boundary.
QList<QLineF> gridLines(qreal x, const QList<qreal> &widths, const QList<qreal> &rowTops)
{
    QList<QLineF> lines;
    qreal right = x;
    for (const qreal w : widths)
        right += w;
    for (const qreal y : rowTops)
        lines.append(QLineF(x, y, right, y));
    qreal column = x;
    for (int i = 0; i <= widths.size(); ++i) {
        lines.append(QLineF(column, rowTops.first(), column, rowTops.last()));
        if (i < widths.size())
            column += widths[i];
    }
    return lines;
}

QPen borderPen()
{
    return QPen(Qt::black, kBorderWidth);
}

// The order the pages are drawn in: the first last.
QList<int> pageOrder(int pages)
{
    QList<int> order;
    for (int page = 2; page <= pages; ++page)
        order.append(page);
    order.append(1);
    return order;
}

class ReportWriter
{
public:
    ReportWriter(TPdfPageFrame &frame, const TLoadedSession &session, const TSessionTexts &texts,
                 const TExportOptions &options, std::future<std::optional<SealVerdict>> sealCheck)
        : m_frame(frame)
        , m_p(frame.painter())
        , m_fonts(frame.fonts())
        , m_session(session)
        , m_texts(texts)
        , m_options(options)
        , m_sealCheck(std::move(sealCheck))
        , m_columns(DataSelection::DataColumns(options.DataOptions))
        , m_cells(m_fonts.cell, frame.device(), static_cast<QPdfWriter *>(frame.device())->pageLayout())
    {
        for (const DataSelection::TDataColumn &column : m_columns) {
            const QString text = Catalogue::Text(column.iHeaderEntry, options.iLNG);
            m_headers.append({text, text.toLatin1(), m_cells.canWrite(text, m_fonts.heading)});
        }
    }

    enum class Outcome { Written, Failed, Stopped };
    Outcome write(const ExportProgress &progress);
    // Adds the data tables and the frame to the finished document and puts its first
    // page, drawn last, in front.
    void finishDocument(PdfIncrementalUpdate &update);
    // What the seal's check found; known once the first page is drawn.
    const std::optional<SealVerdict> &seal() const { return m_seal; }

private:
    // One of the tables of the top block, in the top block cell given; returns its height.
    qreal drawInfoTable(int cell, qreal top, const qreal (&columns)[2], const QList<TSessionTextRow> &rows,
                        QChar breakAfter = {});
    qreal drawTopBlock();
    qreal drawStrip(qreal y);
    // The statistics the strip shows: the grid's labels up to the first empty one.
    QList<TSessionTextRow> stripStatistics() const;
    // The width each statistic of the strip takes: they share what the first column
    // leaves, whole points each.
    qreal stripColumn() const;
    void drawPage(int page, int pages);
    qreal dataRowHeight() const;
    void drawDataTable(qreal y, int firstRow, int rowCount);
    void addCell(const QRectF &rect, int row, DataSelection::DataColumn column);
    QColor levelColor(DataSelection::DataColumn column, QByteArrayView text) const;

    TPdfPageFrame &m_frame;
    QPainter &m_p;
    const TReportFonts &m_fonts;
    const TLoadedSession &m_session;
    const TSessionTexts &m_texts;
    const TExportOptions &m_options;
    std::future<std::optional<SealVerdict>> m_sealCheck;
    std::optional<SealVerdict> m_seal;
    const QList<DataSelection::TDataColumn> m_columns;
    TPdfCellLayer m_cells;
    // The column headers; those the cell layer writes as QPainter would go there too.
    struct THeader
    {
        QString sText;
        QByteArray latin1;
        bool bInLayer = false;
    };
    QList<THeader> m_headers;
    TLevelTexts m_levels;
    // Width of the statistics strip; every data table is as wide.
    qreal m_stripWidth = 0;
    // The middle of every page's top line.
    QString m_sTopMiddle;
};

qreal ReportWriter::drawInfoTable(int cell, qreal top, const qreal (&columns)[2], const QList<TSessionTextRow> &rows,
                                  QChar breakAfter)
{
    qreal cellX = 0;
    for (int i = 0; i < cell; ++i)
        cellX += kTopBlockCells[i];
    // The values end at the cell's padding, so the texts of two cells side by side
    // keep two paddings apart, as the data tables' cell texts do.
    const qreal x = cellX + 2 * kInfoTablePadding;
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
    return y - start + kInfoTablePadding;
}

qreal ReportWriter::drawTopBlock()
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
    const QPointF origin(0, m_frame.bodyRect().top() + kTopBlockY);
    qreal height = drawInfoTable(0, origin.y(), kSessionColumns, sessionRows);
    // The parts of the instrument description (type name, number, serial ...) stay whole.
    height = qMax(height, drawInfoTable(1, origin.y(), kConfigurationColumns,
                                        SessionTexts::WordedConfiguration(m_texts, iLNG).mid(1),
                                        InstrumentDescription::kPartEnd));

    // The third cell: the user's picture (or the organisation's logo) on its right
    // half, the user text from its top left corner.
    const qreal cellX = kTopBlockCells[0] + kTopBlockCells[1] + kInfoTablePadding;
    const qreal cellWidth = kTopBlockCells[2] - 2 * kInfoTablePadding;
    const qreal cellY = origin.y() + 2 * kInfoTablePadding;
    const qreal logoWidth = cellWidth / 2;
    qreal logoHeight = 0;
    QImage userImage;
    if (!m_options.rPDFOptions.sUserImage.isEmpty())
        userImage = QImageReader(m_options.rPDFOptions.sUserImage).read();
    if (!userImage.isNull()) {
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
    for (const QString &line : m_options.rPDFOptions.slUserText) {
        m_p.drawText(QRectF(cellX, y, cellWidth, lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     ValueWords::userTextLine(line, iLNG));
        y += lineHeight;
    }
    height = qMax(height, qMax(y, cellY + logoHeight) - origin.y() + kInfoTablePadding);
    return height + 2 * kInfoTablePadding;
}

QList<TSessionTextRow> ReportWriter::stripStatistics() const
{
    QList<TSessionTextRow> statistics;
    for (const TSessionTextRow &row : m_texts.statistics.mid(1)) {
        if (row.sLabel.isEmpty())
            break;
        statistics.append(row);
    }
    return statistics;
}

qreal ReportWriter::stripColumn() const
{
    return qFloor((m_frame.width() - kFirstColumns) / qMax(1, int(stripStatistics().size())));
}

qreal ReportWriter::drawStrip(qreal y)
{
    const QList<TSessionTextRow> statistics = stripStatistics();
    const int k = qMax(1, int(statistics.size()));
    QList<qreal> shown = {kFirstColumns};
    for (int i = 0; i < k; ++i)
        shown.append(stripColumn());

    const qreal headerHeight = m_frame.lineHeight(m_fonts.heading) + 2 * kCellPadding;
    const qreal rowHeight = m_frame.lineHeight(m_fonts.cell) + 2 * kCellPadding;
    const QList<qreal> rowTops = {y, y + headerHeight, y + headerHeight + rowHeight, y + headerHeight + 2 * rowHeight};
    m_p.fillRect(QRectF(0, rowTops[0], m_stripWidth, headerHeight), qcolor(m_options.rPDFOptions.clEvenLines));
    m_p.fillRect(QRectF(0, rowTops[1], m_stripWidth, 2 * rowHeight), qcolor(m_options.rPDFOptions.clOddLines));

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
        m_p.drawText(cell(r + 1, 0), Qt::AlignCenter | Qt::TextSingleLine, statistics[r].sLabel.chopped(1));
        m_p.setFont(m_fonts.value);
        m_p.drawText(cell(r + 1, 1), Qt::AlignCenter | Qt::TextSingleLine, statistics[r].sValue);
        m_p.drawText(cell(r + 1, 2), Qt::AlignCenter | Qt::TextSingleLine, statistics[r].sTimeCode);
    }
    m_p.setPen(borderPen());
    m_p.drawLines(gridLines(0, shown, rowTops));
    return rowTops.last() - y;
}

qreal ReportWriter::dataRowHeight() const
{
    return m_frame.lineHeight(m_fonts.cell) + 2 * kCellPadding;
}

QColor ReportWriter::levelColor(DataSelection::DataColumn column, QByteArrayView text) const
{
    const TTableColorOptions *thresholds = ThresholdColor::ColumnThresholds(column, m_options);
    if (!thresholds)
        return Qt::black;
    // The value as the cell shows it, so the colour agrees with the text; a text that
    // is no number ("nan", "inf") stays black.
    double value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    if (error != std::errc() || end != text.end() || !std::isfinite(value))
        return Qt::black;
    return qcolor(ThresholdColor::TextColor(value, *thresholds));
}

// The cell's text as the grid shows it (SessionCells), in its colour; a text the cell
// layer does not write is drawn the ordinary way.
void ReportWriter::addCell(const QRectF &rect, int row, DataSelection::DataColumn column)
{
    using DataSelection::DataColumn;
    using Kind = SessionCells::TCellValue::Kind;
    const SessionCells::TCellValue value = SessionCells::Value(m_session.samples, row, column);
    char digits[16];
    QByteArrayView text;
    QColor color = Qt::black;
    switch (value.kind) {
    case Kind::Integer:
        text = QByteArrayView(digits, std::to_chars(digits, digits + sizeof digits, value.iInteger).ptr);
        break;
    case Kind::Level:
        text = m_levels.text(value.fLevel);
        color = levelColor(column, text);
        break;
    case Kind::TimeCode: {
        const QStringView timeCode = value.sTimeCode;
        const bool bShort = timeCode.size() <= qsizetype(sizeof digits);
        for (qsizetype i = 0; bShort && i < timeCode.size(); ++i)
            digits[i] = timeCode[i].unicode() < 0x80 ? char(timeCode[i].unicode()) : '\0';
        text = QByteArrayView(digits, bShort ? timeCode.size() : 0);
        if (!bShort || !m_cells.add(rect, text, color)) {
            m_p.setFont(m_fonts.cell);
            m_p.setPen(color);
            m_p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, timeCode.toString());
        }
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

void ReportWriter::drawDataTable(qreal y, int firstRow, int rowCount)
{
    const int columnCount = int(m_columns.size());
    const QList<qreal> widths = columnWidths(columnCount, 2, kFirstColumns, m_stripWidth, 1);
    const qreal headerHeight = m_frame.lineHeight(m_fonts.heading) + 2 * kCellPadding;
    const qreal rowHeight = dataRowHeight();
    const QColor even = qcolor(m_options.rPDFOptions.clEvenLines);
    const QColor odd = qcolor(m_options.rPDFOptions.clOddLines);

    QList<qreal> rowTops = {y, y + headerHeight};
    for (int i = 1; i <= rowCount; ++i)
        rowTops.append(rowTops.last() + rowHeight);
    // One fill per colour: the header row and the even rows, then the odd rows.
    QList<QRectF> evenRows = {QRectF(0, rowTops[0], m_stripWidth, headerHeight)};
    QList<QRectF> oddRows;
    for (int i = 1; i <= rowCount; ++i)
        (i % 2 ? oddRows : evenRows).append(QRectF(0, rowTops[i], m_stripWidth, rowHeight));
    m_cells.fillRects(evenRows, even);
    m_cells.fillRects(oddRows, odd);

    m_p.setPen(Qt::black);
    m_p.setFont(m_fonts.heading);
    qreal x = 0;
    for (int c = 0; c < columnCount; ++c) {
        const QRectF cell(x, rowTops[0], widths[c], headerHeight);
        const THeader &header = m_headers[c];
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
    m_cells.strokeLines(gridLines(0, widths, rowTops), borderPen());
}

void ReportWriter::drawPage(int page, int pages)
{
    const int rows = m_session.samples.size();
    const QRectF body = m_frame.bodyRect();
    qreal tableY = 0;
    int firstRow = 0;
    if (page == 1) {
        m_seal = m_sealCheck.get();
        qreal topBlock = drawTopBlock();
        topBlock += PdfVerdictBlock::Draw(m_frame, body.top() + kTopBlockY + topBlock, m_session, m_options.rProfile,
                                          m_options.iLNG);
        topBlock += PdfSealBlock::Draw(m_frame, body.top() + kTopBlockY + topBlock, m_seal,
                                       m_session.rSessionInfo.sReportID, m_options.iLNG);
        const qreal strip = drawStrip(body.top() + kTopBlockY + topBlock + kStripGap);
        tableY = body.top() + kTopBlockY + topBlock + kStripGap + strip + kTableGap;
    } else {
        tableY = body.top() + qFloor((body.height() - kRowsPerPage * dataRowHeight()) / 2);
        firstRow = kRowsFirstPage + (page - 2) * kRowsPerPage;
    }
    drawDataTable(tableY, firstRow, qMin(page == 1 ? kRowsFirstPage : kRowsPerPage, rows - firstRow));
    // The page's number, right-aligned in the top line, whose middle the frame shows:
    // a cell exactly as wide as the text, at the line's end, is where QPainter would
    // put it.
    const QString sNumber = Catalogue::Format(Catalogue::PageOfPages, m_options.iLNG,
                                              {QString::number(page), QString::number(pages)});
    const qreal width = QFontMetricsF(m_fonts.heading, m_frame.device()).horizontalAdvance(sNumber);
    if (!m_cells.canWrite(sNumber, m_fonts.heading)
        || !m_cells.add(QRectF(m_stripWidth - width, body.top(), width, m_frame.lineHeight(m_fonts.heading)),
                        sNumber.toLatin1(), Qt::black, m_fonts.heading.pointSizeF()))
        m_frame.drawTopLine(QPointF(0, body.top()), m_stripWidth, QString(), sNumber);
    m_cells.endPage();
}

ReportWriter::Outcome ReportWriter::write(const ExportProgress &progress)
{
    const int pages = PageCount(m_session.samples.size());
    m_stripWidth = kFirstColumns + qMax(1, int(stripStatistics().size())) * stripColumn();
    m_sTopMiddle = TPdfPageFrame::SecondHeadline(m_options.rPDFOptions, m_texts, m_options.iLNG);
    // Every page shows the same frame and the same middle of the top line: drawn once,
    // on a page of its own.
    m_frame.drawFrame();
    m_frame.drawTopLine(QPointF(0, m_frame.bodyRect().top()), m_stripWidth, m_sTopMiddle, QString());
    m_cells.endPage();
    // The first page shows the seal, which is being checked meanwhile: it is drawn
    // last, and the finished document takes it in front.
    int drawn = 0;
    for (const int page : pageOrder(pages)) {
        if (!m_frame.newPage())
            return Outcome::Failed;
        drawPage(page, pages);
        ++drawn;
        if (progress && !progress(drawn, pages))
            return Outcome::Stopped;
    }
    return Outcome::Written;
}

void ReportWriter::finishDocument(PdfIncrementalUpdate &update)
{
    m_cells.addTo(update);
    TPdfPageFrame::ShareFrame(update);
    // The frame's page leaves, and the first page, drawn last, goes in front.
    const std::vector<int> &drawn = update.pages();
    std::vector<int> order = {drawn.back()};
    order.insert(order.end(), drawn.begin() + 1, drawn.end() - 1);
    update.setPageOrder(order);
}

} // namespace

int PageCount(int iDataRows)
{
    if (iDataRows <= kRowsFirstPage)
        return 1;
    return 1 + (iDataRows - kRowsFirstPage + kRowsPerPage - 1) / kRowsPerPage;
}

ExportResult ExportSessionPDF(const QString &sFileName, const TLoadedSession &session, const TSessionTexts &texts,
                              const TExportOptions &options, const ExportProgress &progress)
{
    // The stored session checked as the browser checks it, on a thread of its own while
    // the other pages are drawn: from the chain over the samples the report prints when
    // their load computed it, so that a day's rows are not read a second time, or else
    // from the rows as they stand now.
    const SessionChain *chain = session.samples.sealChain();
    if (chain && chain->samples() != session.samples.size())
        chain = nullptr;
    // With the chain the check reads a few rows only: done before the pages, what it
    // used is free again for drawing them, where a thread of its own would keep it.
    std::future<std::optional<SealVerdict>> sealCheck = std::async(
        chain ? std::launch::deferred : std::launch::async,
        [location = session.location, sReportID = session.rSessionInfo.sReportID, chain] {
            return StoreSealCheck::verify(location, sReportID, chain);
        });
    if (chain)
        sealCheck.wait();
    TPdfPageFrame frame(sFileName, QPageLayout::Portrait, TPdfPageFrame::SessionDocumentInfo(texts),
                        options.rOrganisation);
    if (!frame.begin())
        return ExportResult::Failed(frame.errorString());
    frame.setHeadlines(TPdfPageFrame::ReplacePlaceholders(options.rPDFOptions.sHeadline, texts));
    ReportWriter writer(frame, session, texts, options, std::move(sealCheck));
    const ReportWriter::Outcome outcome = writer.write(progress);
    // Stopped, the frame takes its unfinished file with it.
    if (outcome == ReportWriter::Outcome::Stopped)
        return ExportResult::Cancelled();
    if (outcome == ReportWriter::Outcome::Failed)
        return ExportResult::Failed(frame.errorString());
    frame.setEntries(
        ReportSeal::Entries(ReportSeal::Of(session, writer.seal(), options.DataOptions, options.rProfile)));
    if (!frame.finish([&writer](PdfIncrementalUpdate &update) { writer.finishDocument(update); }))
        return ExportResult::Failed(frame.errorString());
    // Assembling a long report takes a while after its last page: asked once more
    // before the file takes the target's place.
    const int pages = PageCount(session.samples.size());
    if (progress && !progress(pages, pages))
        return ExportResult::Cancelled();
    if (!frame.commit())
        return ExportResult::Failed(frame.errorString());
    return ExportResult::Written(frame.logoWarning());
}

ExportResult ExportShownSessionPDF(const QString &sFileName, const TLoadedSession &shown,
                                   const TExportOptions &options, const ExportProgress &progress)
{
    if (!shown.location.isServer() && !shown.location.isEmpty() && shown.rDataFilter.isEmpty()) {
        TSessionLoad read = SessionLoader::Load(shown.location, shown.rSessionInfo.sReportID, {},
                                                SessionLoader::SealRecords::Kept);
        if (read.bFound && read.sError.isEmpty()) {
            const TLoadedSession printed{shown.rSessionInfo, shown.location, {}, std::move(read.samples),
                                         read.statistics};
            return ExportSessionPDF(sFileName, printed,
                                    SessionTexts::Build(printed.rSessionInfo, &printed.statistics,
                                                        options.DataOptions, options.iLNG),
                                    options, progress);
        }
        // Printed as shown, and not checked: a check of the rows as stored now would vouch
        // for rows the report does not print.
        const TLoadedSession unchecked{shown.rSessionInfo, {}, {}, shown.samples, shown.statistics};
        return ExportSessionPDF(sFileName, unchecked,
                                SessionTexts::Build(unchecked.rSessionInfo, &unchecked.statistics,
                                                    options.DataOptions, options.iLNG),
                                options, progress);
    }
    return ExportSessionPDF(
        sFileName, shown,
        SessionTexts::Build(shown.rSessionInfo, &shown.statistics, options.DataOptions, options.iLNG), options,
        progress);
}

} // namespace PdfReport

/*
 * Lays out a one-page landscape PDF of a session chart inside the report's page frame.
 * ExportChartPDF opens the frame, sets its headlines and draws it. A ChartWriter then pads the
 * frame's body rectangle and fills it with either the side-panel layout or the full-page layout.
 * The chart itself is painted by the caller's callback, clipped to the rectangle it is given.
 * rowsOf picks the session, configuration and statistics rows once, and both layouts print them as
 * label/value pairs. Only after the page is finished and the progress callback agrees is the file
 * committed.
 */
#include "export/ChartPdf.h"

#include "browse/SessionTexts.h"
#include "export/PdfPageFrame.h"
#include "export/PdfText.h"
#include "settings/OptionRecords.h"
#include "settings/ValueWords.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>

namespace ChartPdf {

namespace {

// The body cell's paddings: left and right, and above the body.
constexpr qreal kBodyPaddingSide = 15;
constexpr qreal kBodyPaddingTop = 2;
// Side panel: its width, its two table columns, the table padding and the gap above
// each heading.
constexpr qreal kPanelWidth = 180;
// The two columns add up to kPanelWidth (85 + 95 = 180), so a pair table fills the panel exactly.
constexpr qreal kPanelColumns[] = {85, 95};
constexpr qreal kTablePaddingLeft = 5;
constexpr qreal kHeadingGap = 8;
constexpr qreal kPanelImageGap = 10;
constexpr qreal kPanelImagePadding = 3;
constexpr qreal kLabelGap = 2;
// Full page: the table's columns, the second one taking what the others leave, and
// the drop of the picture when no table follows.
constexpr qreal kFullPageColumns[] = {70, 0, 80, 60, 80, 60, 80, 60};
// The sum of every full-page column but the second (70+80+60+80+60+80+60 = 490); the second column
// gets the body width minus this.
constexpr qreal kFullPageOtherColumns = 490;
constexpr qreal kPictureDropWithoutTable = 25;
// Between the chart's axis labels and the table.
constexpr qreal kTableGap = 4;
constexpr qreal kFullPageFontSize = 4;
// Statistics printed: the title row and at most ten more.
constexpr int kStatisticsRows = 11;

// The rows of the chart's session texts as the documents print them.
struct SessionRows
{
    // Eight rows here; the full-page table takes its own seven (no notes) straight from the texts
    // instead.
    QList<TSessionTextRow> session;       // title, number, operator, analysis date, format, start, end, notes
    QList<TSessionTextRow> configuration; // instrument .. peak level (no filter)
    QList<TSessionTextRow> statistics;    // title row, then up to the first empty row
};

SessionRows rowsOf(const TSessionTexts &texts, int iLNG)
{
    SessionRows rows;
    using Info = TSessionTexts::Info;
    rows.session = {texts.info(Info::Title), texts.info(Info::Number), texts.info(Info::Operator),
                    texts.rAnalysisDate,     texts.info(Info::Format), texts.info(Info::TcStart),
                    texts.info(Info::TcEnd), texts.info(Info::Notes)};
    // Row 0 of the worded configuration is skipped and at most the next ten rows are taken; a
    // shorter list yields fewer.
    rows.configuration = SessionTexts::WordedConfiguration(texts, iLNG).mid(1, 10);
    // The row with the empty label is kept itself before stopping: if row 4 has no label, rows 0
    // to 4 are kept. The list never exceeds 11 rows.
    for (const TSessionTextRow &row : texts.statistics) {
        rows.statistics.append(row);
        if (row.sLabel.isEmpty() || rows.statistics.size() == kStatisticsRows)
            break;
    }
    return rows;
}

// Holds references to the frame, its painter, the texts, the options and the chart callback, so it
// must not outlive any of them.
class ChartWriter
{
public:
    ChartWriter(TPdfPageFrame &frame, const TSessionTexts &texts, const TPDFOptions &options, int iLNG,
                const ChartPainter &drawChart)
        : m_frame(frame)
        , m_p(frame.painter())
        , m_texts(texts)
        , m_rows(rowsOf(texts, iLNG))
        , m_options(options)
        , m_iLNG(iLNG)
        , m_drawChart(drawChart)
    {
        // The frame's body shrinks by 15 on each side and 2 at the top, so an 800-wide body leaves
        // 770 for the layouts.
        const QRectF body = frame.bodyRect();
        m_body = QRectF(body.x() + kBodyPaddingSide, body.y() + kBodyPaddingTop, body.width() - 2 * kBodyPaddingSide,
                        body.height() - kBodyPaddingTop);
    }

    void sidePanel();
    void fullPage();

private:
    void drawChart(const QRectF &target);
    qreal drawPairs(qreal x, qreal y, const qreal (&columns)[2], const QList<TSessionTextRow> &rows, const QFont &label,
                    const QFont &value);

    TPdfPageFrame &m_frame;
    QPainter &m_p;
    const TSessionTexts &m_texts;
    const SessionRows m_rows;
    const TPDFOptions &m_options;
    const int m_iLNG;
    const ChartPainter &m_drawChart;
    QRectF m_body;
};

// Saving and restoring around the callback keeps its pen, font, transform and clip from leaking
// into the text drawn afterwards. The pen is then set to black again for that text.
void ChartWriter::drawChart(const QRectF &target)
{
    m_p.save();
    m_p.setClipRect(target);
    m_drawChart(m_p, target);
    m_p.restore();
    m_p.setPen(Qt::black);
}

// Each row is as tall as the larger of one label line and the value wrapped to its column, so long
// values push later rows down. With kPanelColumns the label box is 83 wide at x+5, and the value
// box starts at x+90 and is 90 wide. Returns the total height drawn, which the caller adds to its
// y.
qreal ChartWriter::drawPairs(qreal x, qreal y, const qreal (&columns)[2], const QList<TSessionTextRow> &rows,
                             const QFont &label, const QFont &value)
{
    const qreal top = y;
    x += kTablePaddingLeft;
    const qreal valueWidth = columns[1] - kTablePaddingLeft;
    const qreal lineHeight = m_frame.lineHeight(label);
    for (const TSessionTextRow &row : rows) {
        const qreal height = qMax(lineHeight, PdfText::WrappedHeight(value, m_frame.device(), valueWidth, row.sValue));
        m_p.setPen(Qt::black);
        m_p.setFont(label);
        m_p.drawText(QRectF(x, y, columns[0] - kLabelGap, height), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     row.sLabel);
        PdfText::DrawWrapped(m_p, value, QRectF(x + columns[0], y, valueWidth, height), row.sValue, Qt::AlignLeft);
        y += height;
    }
    return y - top;
}

void ChartWriter::sidePanel()
{
    // The chart gets the body width minus the panel, at kChartSize's proportions: 590 wide gives
    // 590*850/1450, about 345.9 high.
    const qreal chartWidth = m_body.width() - kPanelWidth;
    drawChart(QRectF(m_body.x(), m_body.y(), chartWidth, chartWidth * kChartSize.height() / kChartSize.width()));

    const TReportFonts &fonts = m_frame.fonts();
    const qreal x = m_body.x() + chartWidth;
    qreal y = m_body.y();

    // Row 0: the user's image (or the organisation's logo) on the right half, the user
    // text from the top left corner.
    const qreal imageWidth = kPanelWidth / 2;
    // Left null when no path is set or the file cannot be read; either way the organisation's logo
    // is drawn instead.
    QImage image;
    if (!m_options.sUserImage.isEmpty())
        image = QImageReader(m_options.sUserImage).read();
    // The image occupies the panel's right half minus a 10 gap: 80 wide, starting 100 to the right
    // of the panel's edge. Its height follows the image's own aspect, or the logo's heightFor,
    // which gives 0 for a logo without a size.
    const qreal drawnWidth = imageWidth - kPanelImageGap;
    const QRectF imageRect(x + imageWidth + kPanelImageGap, y + kPanelImagePadding, drawnWidth,
                           image.isNull() ? m_frame.logo().heightFor(drawnWidth)
                                          : drawnWidth * image.height() / image.width());
    if (image.isNull())
        m_frame.logo().draw(m_p, imageRect);
    else
        m_p.drawImage(imageRect, image);
    m_p.setPen(Qt::black);
    m_p.setFont(fonts.value);
    const qreal lineHeight = m_frame.lineHeight(fonts.value);
    qreal textY = y + kPanelImagePadding;
    // Each user text line is drawn on a single line, one line height below the last, starting at
    // the panel's top left.
    for (const QString &line : m_options.slUserText) {
        m_p.drawText(QRectF(x + kPanelImagePadding, textY, kPanelWidth - kPanelImagePadding, lineHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ValueWords::userTextLine(line, m_iLNG));
        textY += lineHeight;
    }
    // The tables start below whichever of the text or the image ends lower.
    y = qMax(textY, imageRect.bottom());

    const int headings[] = {Catalogue::SessionInformation, Catalogue::LoudnessConfiguration,
                            Catalogue::SessionStatistics};
    // The statistics' heading names them: their title row is not repeated under it.
    const QList<TSessionTextRow> statistics = m_rows.statistics.mid(1);
    const QList<TSessionTextRow> *tables[] = {&m_rows.session, &m_rows.configuration, &statistics};
    // The three tables run in a fixed order, each preceded by an 8-point gap and a centred
    // heading. Every table's height is added to y so the next one starts below it.
    for (int i = 0; i < 3; ++i) {
        y += kHeadingGap;
        m_p.setFont(fonts.label);
        m_p.setPen(Qt::black);
        const qreal headingHeight = m_frame.lineHeight(fonts.label);
        m_p.drawText(QRectF(x, y, kPanelWidth, headingHeight), Qt::AlignCenter | Qt::TextSingleLine,
                     Catalogue::Text(headings[i], m_iLNG));
        y += headingHeight;
        y += drawPairs(x, y, kPanelColumns, *tables[i], fonts.label, fonts.value);
    }
}

// The full page puts the chart above a compact table of four label/value column pairs. Values are
// cut to a single line with an ellipsis rather than wrapped, so every row has the same height.
void ChartWriter::fullPage()
{
    const bool bTable = m_options.bChartSessionInfo;
    const QFont label = TReportFonts::Font(kFullPageFontSize, true);
    const QFont value = TReportFonts::Font(kFullPageFontSize, false);
    const qreal rowHeight = m_frame.lineHeight(label);

    // The table's columns hold 7, 5, 5 and 11 rows; the picture keeps its proportions
    // and shrinks only where the table would otherwise run into the footer.
    const qreal tableHeight = bTable ? kTableGap + kStatisticsRows * rowHeight : 0;
    const qreal top = bTable ? 0 : kPictureDropWithoutTable;
    qreal width = m_body.width();
    const qreal room = m_body.height() - top - tableHeight;
    width = qMin(width, room * kChartSize.width() / kChartSize.height());
    const QRectF picture(m_body.x() + (m_body.width() - width) / 2, m_body.y() + top, width,
                         width * kChartSize.height() / kChartSize.width());
    drawChart(picture);
    if (!bTable)
        return;

    // The constant's second column is a placeholder 0, replaced here by what the others leave: a
    // 770-wide body gives 280.
    qreal columns[std::size(kFullPageColumns)];
    std::copy(std::begin(kFullPageColumns), std::end(kFullPageColumns), columns);
    columns[1] = m_body.width() - kFullPageOtherColumns;
    using Info = TSessionTexts::Info;
    const auto info = [this](Info row) { return m_texts.info(row); };
    // The statistics' title row names its column once, as a label without a value.
    QList<TSessionTextRow> statistics = m_texts.statistics.mid(0, kStatisticsRows);
    if (!statistics.isEmpty())
        statistics.first().sValue.clear();
    // The four column pairs hold seven session rows, configuration rows 0 to 4, configuration rows
    // 5 to 9, and the statistics.
    const QList<TSessionTextRow> pairs[] = {
        {info(Info::Title), info(Info::Number), info(Info::Operator), m_texts.rAnalysisDate, info(Info::Format),
         info(Info::TcStart), info(Info::TcEnd)},
        m_rows.configuration.mid(0, 5),
        m_rows.configuration.mid(5, 5),
        statistics,
    };
    qreal x = m_body.x();
    const qreal y = picture.bottom() + kTableGap;
    // Pair i uses columns 2i and 2i+1, and x moves right by both widths before the next pair.
    for (int pair = 0; pair < 4; ++pair) {
        const qreal pairColumns[2] = {columns[2 * pair], columns[2 * pair + 1]};
        qreal rowY = y;
        for (const TSessionTextRow &row : pairs[pair]) {
            m_p.setPen(Qt::black);
            m_p.setFont(label);
            m_p.drawText(QRectF(x + kTablePaddingLeft, rowY, pairColumns[0] - kTablePaddingLeft - kLabelGap, rowHeight),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, row.sLabel);
            m_p.setFont(value);
            const qreal valueX = x + pairColumns[0] + kTablePaddingLeft;
            const qreal valueWidth = pairColumns[1] - kTablePaddingLeft;
            m_p.drawText(QRectF(valueX, rowY, valueWidth, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(value, m_frame.device()).elidedText(row.sValue, Qt::ElideRight, valueWidth));
            rowY += rowHeight;
        }
        x += pairColumns[0] + pairColumns[1];
    }
}

} // namespace

// Order matters. The headlines are set before the frame is drawn, the page is finished before
// progress is asked, and commit comes last. A failure or cancellation before commit returns
// without it, so the target is not replaced.
ExportResult ExportChartPDF(const QString &sFileName, TLayout layout, const TSessionTexts &texts,
                            const TPDFOptions &options, const TOrganisation &organisation, int iLNG,
                            const ChartPainter &drawChart, const ExportProgress &progress)
{
    TPdfPageFrame frame(sFileName, QPageLayout::Landscape, TPdfPageFrame::SessionDocumentInfo(texts), organisation);
    if (!frame.begin())
        return ExportResult::Failed(frame.errorString());
    frame.setHeadlines(TPdfPageFrame::ReplacePlaceholders(options.sHeadline, texts),
                       TPdfPageFrame::SecondHeadline(options, texts, iLNG));
    frame.drawFrame();
    ChartWriter writer(frame, texts, options, iLNG, drawChart);
    if (layout == TLayout::SidePanel)
        writer.sidePanel();
    else
        writer.fullPage();
    if (!frame.finish())
        return ExportResult::Failed(frame.errorString());
    // Stopped, the frame takes its file with it.
    if (progress && !progress(1, 1))
        return ExportResult::Cancelled();
    if (!frame.commit())
        return ExportResult::Failed(frame.errorString());
    return ExportResult::Written(frame.logoWarning());
}

} // namespace ChartPdf

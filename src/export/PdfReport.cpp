#include "export/PdfReport.h"

#include "access/SessionLoader.h"
#include "access/StoreSealCheck.h"
#include "browse/SessionTexts.h"
#include "export/ExportOptions.h"
#include "export/PdfDataTable.h"
#include "export/PdfIncrementalUpdate.h"
#include "export/PdfPageFrame.h"
#include "export/PdfSealBlock.h"
#include "export/PdfSessionBlock.h"
#include "export/PdfVerdictBlock.h"
#include "export/ReportSeal.h"
#include "store/LoadedSession.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

#include <QFontMetricsF>
#include <QtMath>

#include <future>

namespace PdfReport {

namespace {

// Below the top block, which starts at 15, the statistics strip; below it the data table.
constexpr qreal kStripGap = 25 - 15;
constexpr qreal kTableGap = 35 - 25;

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
        , m_fonts(frame.fonts())
        , m_session(session)
        , m_texts(texts)
        , m_options(options)
        , m_sealCheck(std::move(sealCheck))
        , m_blocks(frame, texts, options)
        , m_table(frame, session, options)
    {
    }

    enum class Outcome { Written, Failed, Stopped };
    Outcome write(const ExportProgress &progress);
    // Adds the data tables and the frame to the finished document and puts its first
    // page, drawn last, in front.
    void finishDocument(PdfIncrementalUpdate &update);
    // What the seal's check found; known once the first page is drawn.
    const std::optional<SealVerdict> &seal() const { return m_seal; }

private:
    void drawPage(int page, int pages);

    TPdfPageFrame &m_frame;
    const TReportFonts &m_fonts;
    const TLoadedSession &m_session;
    const TSessionTexts &m_texts;
    const TExportOptions &m_options;
    std::future<std::optional<SealVerdict>> m_sealCheck;
    std::optional<SealVerdict> m_seal;
    PdfSessionBlock m_blocks;
    PdfDataTable m_table;
    // Width of the statistics strip; every data table is as wide.
    qreal m_stripWidth = 0;
    // The middle of every page's top line.
    QString m_sTopMiddle;
};

void ReportWriter::drawPage(int page, int pages)
{
    const int rows = m_session.samples.size();
    const QRectF body = m_frame.bodyRect();
    qreal tableY = 0;
    int firstRow = 0;
    if (page == 1) {
        m_seal = m_sealCheck.get();
        const qreal top = body.top() + PdfSessionBlock::kTop;
        qreal topBlock = m_blocks.drawTopBlock();
        topBlock += PdfVerdictBlock::Draw(m_frame, top + topBlock, m_session, m_options.rProfile, m_options.iLNG);
        topBlock += PdfSealBlock::Draw(m_frame, top + topBlock, m_seal, m_session.rSessionInfo.sReportID,
                                       m_options.iLNG);
        const qreal strip = m_blocks.drawStrip(top + topBlock + kStripGap, m_stripWidth);
        tableY = top + topBlock + kStripGap + strip + kTableGap;
    } else {
        tableY = body.top() + qFloor((body.height() - kRowsPerPage * m_table.dataRowHeight()) / 2);
        firstRow = kRowsFirstPage + (page - 2) * kRowsPerPage;
    }
    m_table.draw(tableY, m_stripWidth, firstRow, qMin(page == 1 ? kRowsFirstPage : kRowsPerPage, rows - firstRow));
    // The page's number, right-aligned in the top line, whose middle the frame shows:
    // a cell exactly as wide as the text, at the line's end, is where QPainter would
    // put it.
    const QString sNumber = Catalogue::Format(Catalogue::PageOfPages, m_options.iLNG,
                                              {QString::number(page), QString::number(pages)});
    const qreal width = QFontMetricsF(m_fonts.heading, m_frame.device()).horizontalAdvance(sNumber);
    TPdfCellLayer &cells = m_table.cells();
    if (!cells.canWrite(sNumber, m_fonts.heading)
        || !cells.add(QRectF(m_stripWidth - width, body.top(), width, m_frame.lineHeight(m_fonts.heading)),
                      sNumber.toLatin1(), Qt::black, m_fonts.heading.pointSizeF()))
        m_frame.drawTopLine(QPointF(0, body.top()), m_stripWidth, QString(), sNumber);
    cells.endPage();
}

ReportWriter::Outcome ReportWriter::write(const ExportProgress &progress)
{
    const int pages = PageCount(m_session.samples.size());
    m_stripWidth = m_blocks.stripWidth();
    m_sTopMiddle = TPdfPageFrame::SecondHeadline(m_options.rPDFOptions, m_texts, m_options.iLNG);
    // Every page shows the same frame and the same middle of the top line: drawn once,
    // on a page of its own.
    m_frame.drawFrame();
    m_frame.drawTopLine(QPointF(0, m_frame.bodyRect().top()), m_stripWidth, m_sTopMiddle, QString());
    m_table.cells().endPage();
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
    m_table.cells().addTo(update);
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

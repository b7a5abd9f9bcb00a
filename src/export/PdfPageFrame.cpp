/*
 * Draws the parts that repeat on report pages through a QPainter on a QPdfWriter, then turns the
 * finished drawing into the output file. `begin` opens the target and a separate file that the
 * writer draws into, and sets up an A4 page at 72 dots per inch. `drawFrame` paints the headlines
 * and footer, and `bodyRect` gives the room between them. `finish` ends the painter and appends an
 * incremental update to the drawn document in the target, carrying the document info and whatever
 * the caller adds. Failures are stored as text and reported as false.
 */
#include "export/PdfPageFrame.h"

#include "browse/SessionTexts.h"
#include "core/ProgramVersion.h"
#include "export/PdfIncrementalUpdate.h"
#include "export/PdfObjectReader.h"
#include "export/PdfText.h"
#include "settings/OptionRecords.h"
#include "text/CatalogueRows.h"
#include "text/ExceptionText.h"
#include "text/MessageCatalogue.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPdfWriter>

#include <exception>
#include <stdexcept>
#include <utility>

namespace {

// At 72 dots per inch one device unit is one point, the unit that font sizes and layout constants
// here are given in.
constexpr int kPointsPerInch = 72;
constexpr qreal kMarginMm = 5.0;
// Header cell: padding above the headline; footer cell: padding above and below.
constexpr qreal kHeaderPaddingTop = 10;
constexpr qreal kFooterPaddingTop = 10;
constexpr qreal kFooterPaddingBottom = 10;
// The two contact lines: the room around a text, the cell of a bullet between two,
// the gap between the lines, and the logo's box right of them.
constexpr qreal kTextPadding = 4;
constexpr qreal kBulletCell = 5;
constexpr qreal kLineGap = 3;
constexpr qreal kFooterLogoWidth = 25;
constexpr qreal kFooterLogoGap = 2;
constexpr qreal kBulletDiameter = 1.8;
// Page top line: the outer cells.
constexpr qreal kTopLineSide = 100;

QString webUrl(const QString &sWeb)
{
    return sWeb.contains(QLatin1String("://")) ? sWeb : QStringLiteral("https://") + sWeb;
}

} // namespace

QFont TReportFonts::Font(qreal size, bool bBold, bool bItalic)
{
    // The family is asked for by name. `QFont` falls back to another family when this one is not
    // installed.
    QFont font(QStringLiteral("Liberation Sans"));
    // At 72 dots per inch a point is a device unit.
    font.setPointSizeF(size);
    font.setBold(bBold);
    font.setItalic(bItalic);
    // Hinting snaps glyphs to a screen's pixels; on paper it only spoils the spacing.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

TReportFonts TReportFonts::Create()
{
    // The braces fill `TReportFonts`' members by position, so this order must follow its member
    // declaration order.
    return {Font(12, true), Font(6, true),       Font(6, false), Font(6, true),
            Font(5, true),  Font(5, true, true), Font(4, true)};
}

TPdfPageFrame::TPdfPageFrame(const QString &sFileName, QPageLayout::Orientation orientation,
                             const TPdfDocumentInfo &info, const TOrganisation &organisation)
    : m_info(info)
    , m_organisation(organisation)
    , m_logo(LetterheadLogo::Load(organisation.sLogo))
    , m_orientation(orientation)
    , m_target(sFileName)
    , m_fonts(TReportFonts::Create())
{
}

TPdfPageFrame::~TPdfPageFrame()
{
    // Ends a painter that is still active, for instance when `begin` succeeded but `finish` was
    // never reached.
    if (m_painter.isActive())
        m_painter.end();
}

QString TPdfPageFrame::CreatorText()
{
    // The program name followed by its four-part version, formatted by `GetFmtFileVersion`.
    return QStringLiteral("Vexo Logging") + GetFmtFileVersion(QStringLiteral(" v.%d.%d.%d.%d."));
}

TPdfDocumentInfo TPdfPageFrame::SessionDocumentInfo(const TSessionTexts &texts)
{
    using Info = TSessionTexts::Info;
    const QString sTitle = texts.infoValue(Info::Title);
    // Fills `TPdfDocumentInfo` by position: the operator, the title, the title and number joined
    // by " - ", the notes, the creator text, and one member left default.
    return {texts.infoValue(Info::Operator), sTitle, sTitle + QStringLiteral(" - ") + texts.infoValue(Info::Number),
            texts.infoValue(Info::Notes), CreatorText(), {}};
}

QString TPdfPageFrame::ReplacePlaceholders(QString sText, const TSessionTexts &texts)
{
    using Info = TSessionTexts::Info;
    // Each placeholder is replaced everywhere in the text, case-sensitively, by its session value.
    // "%TITLE% %NUMBER%" becomes the title, a space and the number.
    static constexpr std::pair<const char *, Info> kPlaceholders[] = {
        {"%TITLE%", Info::Title},   {"%NUMBER%", Info::Number},   {"%NAME%", Info::Operator},
        {"%FORMAT%", Info::Format}, {"%TCSTART%", Info::TcStart}, {"%TCEND%", Info::TcEnd},
    };
    for (const auto &[placeholder, row] : kPlaceholders)
        sText.replace(QLatin1String(placeholder), texts.infoValue(row), Qt::CaseSensitive);
    return sText;
}

QString TPdfPageFrame::SecondHeadline(const TPDFOptions &options, const TSessionTexts &texts, int iLNG)
{
    // Without a configured line, the second headline names the program that made the report, in
    // the language `iLNG`.
    if (options.sHeadline1.isEmpty())
        return Catalogue::Format(Catalogue::LevelReportCreatedWith, iLNG, {CreatorText()});
    return ReplacePlaceholders(options.sHeadline1, texts);
}

bool TPdfPageFrame::begin()
{
    // The file is made first: a target that cannot be written fails before a page is
    // drawn.
    if (!m_target.open())
        return failed(m_target.errorString());
    // `m_drawn` is the intermediate file that Qt writes into. The target receives that document
    // later, with the update appended after it.
    if (!m_drawn.open())
        return failed(m_drawn.errorString());
    m_writer = std::make_unique<QPdfWriter>(&m_drawn);
    m_writer->setResolution(kPointsPerInch);
    // 5 mm margins on every side. `paintRect` below is the page inside these margins, and all
    // drawing coordinates start at its corner.
    m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), m_orientation,
                                        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                        QPageLayout::Millimeter));
    if (!m_painter.begin(m_writer.get()))
        return failed(QStringLiteral("Qt's PDF writer did not start the document."));
    const TOrganisation &o = m_organisation;
    // Link objects are built only for addresses the organisation has, once per document.
    // `drawFooter` then draws the same layouts on every page.
    if (!o.sWeb.isEmpty())
        m_webLink = std::make_unique<TPdfLink>(m_fonts.footer, m_writer.get(), o.sWeb, webUrl(o.sWeb));
    if (!o.sMail.isEmpty())
        m_mailLink = std::make_unique<TPdfLink>(m_fonts.footer, m_writer.get(), o.sMail,
                                                QStringLiteral("mailto:") + o.sMail);
    m_painter.setPen(Qt::black);
    return true;
}

void TPdfPageFrame::setHeadlines(const QString &sHeadline, const QString &sSecondLine)
{
    m_sHeadline = sHeadline;
    m_sSecondLine = sSecondLine;
}

QPaintDevice *TPdfPageFrame::device() const
{
    return m_writer.get();
}

qreal TPdfPageFrame::lineHeight(const QFont &font) const
{
    // Metrics are taken against the writer so they match the document's resolution. This needs the
    // writer that `begin` creates and `finish` releases.
    return QFontMetricsF(font, m_writer.get()).height();
}

// The result is rounded down to whole points.
qreal TPdfPageFrame::width() const
{
    // Whole points, as the tables are measured.
    return qFloor(m_writer->pageLayout().paintRect(QPageLayout::Point).width());
}

qreal TPdfPageFrame::headerHeight() const
{
    // Headline height plus 10 points above it. The italic second line adds its height only when it
    // is set, so headlines should be set before `bodyRect` or `drawFrame` is used.
    qreal height = kHeaderPaddingTop + lineHeight(m_fonts.headline);
    if (!m_sSecondLine.isEmpty())
        height += lineHeight(m_fonts.headingItalic);
    return height;
}

qreal TPdfPageFrame::footerHeight() const
{
    // Two footer rows with `kLineGap` between them, plus 10 points above and 10 below.
    return kFooterPaddingTop + 2 * lineHeight(m_fonts.footer) + kLineGap + kFooterPaddingBottom;
}

QRectF TPdfPageFrame::bodyRect() const
{
    const QRectF paint = m_writer->pageLayout().paintRect(QPageLayout::Point);
    const qreal top = headerHeight();
    // The body runs from the header's bottom to the top of the footer, across the paint
    // rectangle's floored width.
    return QRectF(0, top, width(), paint.height() - top - footerHeight());
}

void TPdfPageFrame::drawFrame()
{
    QPainter &p = m_painter;
    p.setPen(Qt::black);
    qreal y = kHeaderPaddingTop;
    p.setFont(m_fonts.headline);
    const qreal headlineHeight = lineHeight(m_fonts.headline);
    p.drawText(QRectF(0, y, width(), headlineHeight), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
               m_sHeadline);
    // The second line goes directly under the headline and is skipped when empty, matching
    // `headerHeight`.
    if (!m_sSecondLine.isEmpty()) {
        y += headlineHeight;
        p.setFont(m_fonts.headingItalic);
        p.drawText(QRectF(0, y, width(), lineHeight(m_fonts.headingItalic)),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_sSecondLine);
    }
    drawFooter();
}

// Makes each page after the first show the first page's frame by reference. The first page's
// content stream is copied, still compressed, into a form object, and each later page gets that
// form as `/VexoFrame` in its resources. Its contents are combined by `wrapContents` with a shared
// stream that runs "/VexoFrame Do", and it gets its own copies of the first page's link
// annotations.
void TPdfPageFrame::ShareFrame(PdfIncrementalUpdate &update)
{
    using Reader = PdfObjectReader;
    const std::vector<int> &pages = update.pages();
    if (pages.empty())
        throw std::runtime_error("The document has no page with its frame.");
    Reader &reader = update.document();
    const QByteArray framePage = reader.object(pages.front());
    const int drawing = Reader::referenceTo(Reader::entry(framePage, "/Contents"));
    const QByteArray mediaBox = reader.resolved(Reader::entry(framePage, "/MediaBox"));
    // Only a `/Contents` holding a single reference to a stream dictionary qualifies, because an
    // array of streams gives no reference. The media box, resolved if it is a reference, has to be
    // an array.
    if (drawing <= 0 || !reader.object(drawing).trimmed().startsWith("<<") || !mediaBox.trimmed().startsWith('['))
        throw std::runtime_error("The frame's page has no single content stream or no media box.");

    // The page's drawing as it stands, compressed as Qt wrote it, becomes a form the
    // other pages draw, with the page's resources.
    QByteArray entries = "/Type /XObject /Subtype /Form /BBox " + mediaBox + " /Resources "
                         + Reader::entry(framePage, "/Resources");
    const QByteArray dictionary = reader.object(drawing);
    // The stream's `/Filter` and `/DecodeParms` are carried over, so the form's bytes, copied
    // without decoding, are read the same way.
    for (const char *key : {"/Filter", "/DecodeParms"}) {
        const QByteArray value = Reader::entry(dictionary, key);
        if (!value.isEmpty())
            entries += ' ' + QByteArray(key) + ' ' + value;
    }
    const QByteArray form = PdfIncrementalUpdate::reference(update.addStream(entries, reader.streamData(drawing)));
    // One small stream is shared by all later pages, since each of them only draws the same form.
    const QByteArray draw = PdfIncrementalUpdate::reference(update.addStream({}, "/VexoFrame Do"));

    // Its links: an annotation belongs to one page, so each page gets copies.
    std::vector<QByteArray> links;
    // `/Annots` may be an inline array or a reference to one. Each item is resolved to the
    // annotation's own dictionary, and a missing `/Annots` gives no items.
    for (const QByteArray &link : Reader::items(reader.resolved(Reader::entry(framePage, "/Annots"))))
        links.push_back(reader.resolved(link));
    // Starts at 1 because the first page already carries the drawing and its links.
    for (size_t i = 1; i < pages.size(); ++i) {
        update.addResources(pages[i], "/XObject", {{"/VexoFrame", form}});
        update.wrapContents(pages[i], draw, {});
        QByteArray references;
        for (const QByteArray &link : links)
            references += PdfIncrementalUpdate::reference(update.add(link)) + ' ';
        // Drops the trailing space. With no links, `references` stays empty and no annotations are
        // added.
        references.chop(1);
        if (!references.isEmpty())
            update.addAnnotations(pages[i], references);
    }
}

void TPdfPageFrame::drawFooter()
{
    QPainter &p = m_painter;
    const QRectF body = bodyRect();
    const qreal W = width();
    const qreal rowHeight = lineHeight(m_fonts.footer);
    const qreal top = body.bottom() + kFooterPaddingTop;
    const QFontMetricsF metrics(m_fonts.footer, m_writer.get());
    p.setFont(m_fonts.footer);
    p.setPen(Qt::black);

    // Line 1: name, address and phone, a bullet between two, centred; the logo right
    // of it. A station's texts may be longer than a page is wide: each shares the room.
    QStringList line1;
    for (const QString *sText : {&m_organisation.sName, &m_organisation.sAddress, &m_organisation.sPhone}) {
        if (!sText->isEmpty())
            line1.append(*sText);
    }
    // The logo's room is taken off both sides so that the centred text line leaves space for the
    // logo to its right.
    const qreal logoRoom = m_logo.isEmpty() ? 0 : kFooterLogoGap + kFooterLogoWidth;
    // The width left after logo rooms and bullet cells is shared equally among the texts. For
    // example, with W = 566, a logo and three texts: (566 − 54 − 10) / 3 ≈ 167.3 points each. With
    // no texts, the divisor stays 1.
    const qreal textRoom = (W - 2 * logoRoom - kBulletCell * qMax(0, int(line1.size()) - 1))
                           / qMax(1, int(line1.size()));
    QList<qreal> widths;
    qreal line1Width = 0;
    for (const QString &sText : std::as_const(line1)) {
        // Each cell is its text's width plus 4 points of padding, capped at the equal share. A
        // longer text is elided at the right to fit its cell.
        widths.append(qMin(textRoom, metrics.horizontalAdvance(sText) + kTextPadding));
        line1Width += widths.constLast();
    }
    line1Width += kBulletCell * qMax(0, int(line1.size()) - 1);
    // The line is centred, starting on a whole point.
    qreal x = qFloor((W - line1Width) / 2);
    for (int i = 0; i < line1.size(); ++i) {
        if (i > 0) {
            PdfText::DrawBullet(p, QRectF(x, top, kBulletCell, rowHeight), kBulletDiameter);
            x += kBulletCell;
        }
        const QRectF cell(x, top, widths[i], rowHeight);
        p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(line1[i], Qt::ElideRight, widths[i]));
        x += widths[i];
    }
    // The logo box spans both footer rows and the gap between them, right after the last text
    // cell.
    m_logo.draw(p, QRectF(x + kFooterLogoGap, top, kFooterLogoWidth, 2 * rowHeight + kLineGap));

    // Line 2: the web address, a bullet and the mail address, both as links.
    const qreal y = top + rowHeight + kLineGap;
    const qreal half = W / 2;
    // With both addresses, the bullet sits on the page's centre, the web address right-aligned to
    // its left and the mail address left-aligned to its right. With only one, that one is centred
    // across the page.
    if (m_webLink && m_mailLink) {
        m_webLink->draw(p, QRectF(0, y, half - kBulletCell / 2, rowHeight), Qt::AlignRight);
        PdfText::DrawBullet(p, QRectF(half - kBulletCell / 2, y, kBulletCell, rowHeight), kBulletDiameter);
        m_mailLink->draw(p, QRectF(half + kBulletCell / 2, y, half - kBulletCell / 2, rowHeight), Qt::AlignLeft);
    } else if (m_webLink || m_mailLink) {
        (m_webLink ? m_webLink : m_mailLink)->draw(p, QRectF(0, y, W, rowHeight), Qt::AlignHCenter);
    }
}

// Splits the line into a left side cell, which stays empty, a middle and a right side cell, each
// side 100 points wide. With `lineWidth` 566, the italic middle text is centred in the 366 points
// starting at x + 100, and the right text ends at x + 566.
void TPdfPageFrame::drawTopLine(const QPointF &at, qreal lineWidth, const QString &sMiddle, const QString &sRight)
{
    QPainter &p = m_painter;
    const qreal height = lineHeight(m_fonts.heading);
    p.setPen(Qt::black);
    if (!sMiddle.isEmpty()) {
        p.setFont(m_fonts.headingItalic);
        p.drawText(QRectF(at.x() + kTopLineSide, at.y(), lineWidth - 2 * kTopLineSide, height),
                   Qt::AlignCenter | Qt::TextSingleLine, sMiddle);
    }
    if (!sRight.isEmpty()) {
        p.setFont(m_fonts.heading);
        p.drawText(QRectF(at.x() + lineWidth - kTopLineSide, at.y(), kTopLineSide, height),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, sRight);
    }
}

bool TPdfPageFrame::newPage()
{
    // Returns true when Qt starts the page. Otherwise the error is recorded through `failed`,
    // which returns false.
    return m_writer->newPage() || failed(QStringLiteral("Qt's PDF writer did not start a new page."));
}

bool TPdfPageFrame::finish(const std::function<void(PdfIncrementalUpdate &)> &addToDocument)
{
    // The painter has to end first so that Qt finishes writing the document before it is read back
    // as input. The writer is then released, and `device`, `lineHeight` and the layout methods
    // that use it cannot be called afterwards.
    if (!m_painter.isActive() || !m_painter.end())
        return failed(QStringLiteral("Qt's PDF writer did not finish the document."));
    m_writer.reset();
    try {
        if (!writeDocument(addToDocument))
            return false;
    } catch (const std::exception &failure) {
        // Exceptions from reading or updating the document, such as the reader's
        // `std::runtime_error`, become the stored error text.
        return failed(ExceptionText::What(failure));
    }
    return true;
}

bool TPdfPageFrame::commit()
{
    // Only after `finish` has written the update does the target's own commit take place. Its
    // error string is stored if the commit fails.
    return m_target.commit() || failed(m_target.errorString());
}

bool TPdfPageFrame::writeDocument(const std::function<void(PdfIncrementalUpdate &)> &addToDocument)
{
    // A file Qt's writer could not complete fails for the reason the system gave.
    if (!m_drawn.flush())
        return failed(m_drawn.errorString());
    // Qt's document stays as it was written: what the export adds follows it, so its
    // pages are copied without being read.
    PdfIncrementalUpdate update(m_drawn, m_target);
    // The document info goes first, then whatever the caller adds, then `update.finish` writes
    // everything after Qt's unchanged document.
    PdfDocumentInfo::Set(update, m_info);
    if (addToDocument)
        addToDocument(update);
    return update.finish() || failed(m_target.errorString());
}

bool TPdfPageFrame::failed(const QString &sError)
{
    // Stores the reason and returns false, so a caller can write "return failed(…)". A later
    // failure replaces an earlier one.
    m_sError = sError;
    return false;
}

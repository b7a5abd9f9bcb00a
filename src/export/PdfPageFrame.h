#pragma once

// The page frame every PDF document of the program shares: an A4 page in points with
// 5 mm margins, the report fonts, the headline at the top, the station's letterhead
// (TOrganisation) as the footer at the bottom: its name, address and phone, its logo,
// and its web and mail addresses as links; the page top line
// and the finishing of the file with its document information.
//
// Qt's writer draws the pages into a temporary file; finishing copies that document
// to a file beside the target and appends the document information and what the
// caller adds as an incremental update (PdfIncrementalUpdate); the file takes the
// target's place only when it is complete. A failed export so never leaves a part of a document at
// the target, and a file there before stays as it was. Layout lengths are points: the
// writer runs at 72 dots per inch.

#include "export/ExportFile.h"
#include "export/LetterheadLogo.h"
#include "export/PdfDocumentInfo.h"
#include "export/PdfLink.h"
#include "settings/OptionRecords.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTemporaryFile>

#include <functional>
#include <memory>

class PdfIncrementalUpdate;
class QPdfWriter;
struct TPDFOptions;
struct TSessionTexts;

// The report fonts; Liberation Sans stands in for Arial, with the same metrics.
struct TReportFonts
{
    QFont headline;      // 12 bold
    QFont label;         // 6 bold: labels of the information tables
    QFont value;         // 6: values of the information tables, user text
    QFont cell;          // 6 bold: statistics values and data cells
    QFont heading;       // 5 bold: table header rows, statistics labels, page top line
    QFont headingItalic; // 5 bold italic: the created-with line
    QFont footer;        // 4 bold: contact footer

    static TReportFonts Create();
    // A report font of the given size in points.
    static QFont Font(qreal size, bool bBold, bool bItalic = false);
};

class TPdfPageFrame
{
public:
    TPdfPageFrame(const QString &sFileName, QPageLayout::Orientation orientation, const TPdfDocumentInfo &info,
                  const TOrganisation &organisation = {});
    ~TPdfPageFrame();
    TPdfPageFrame(const TPdfPageFrame &) = delete;
    TPdfPageFrame &operator=(const TPdfPageFrame &) = delete;

    // "Vexo Logging v.1.0.0.1.": the creator of every document and the program named
    // in the created-with line.
    static QString CreatorText();
    // The document information of a session: operator, title, "title - number",
    // notes and the creator.
    static TPdfDocumentInfo SessionDocumentInfo(const TSessionTexts &texts);
    // The placeholders "%TITLE%", "%NUMBER%", "%NAME%", "%FORMAT%", "%TCSTART%" and
    // "%TCEND%" replaced everywhere, case-sensitive, by the session's texts.
    static QString ReplacePlaceholders(QString sText, const TSessionTexts &texts);
    // The second headline: sHeadline1 with its placeholders replaced, or the
    // created-with line when it is empty.
    static QString SecondHeadline(const TPDFOptions &options, const TSessionTexts &texts, int iLNG);

    // Creates the file beside the target and starts the first page. False when it
    // cannot be created.
    bool begin();
    // Sets the headline lines every page shows; the second may be empty. Call before
    // the first startPage().
    void setHeadlines(const QString &sHeadline, const QString &sSecondLine = QString());
    // Sets the program's own entries of the document information (TPdfDocumentInfo::
    // entries); before finish().
    void setEntries(const QList<std::pair<QByteArray, QString>> &entries) { m_info.entries = entries; }
    // Draws the headline and footer of the current page.
    void drawFrame();
    // For a document of many pages: drawFrame() on a page of its own, the first, and
    // ShareFrame() while finishing shows that page's drawing and links on every other
    // page. The frame's page is then still among the document's pages (the caller
    // takes it out, PdfIncrementalUpdate::setPageOrder). Qt's writer lays out and
    // writes the frame once instead of once a page, which is most of a long report's
    // drawing. Throws std::runtime_error when the first page has no single content
    // stream or no media box.
    static void ShareFrame(PdfIncrementalUpdate &update);
    // Ends the current page and starts the next. False when writing failed.
    bool newPage();
    // Ends the last page, sets the document information, hands the document to
    // `addToDocument` (which may throw std::exception to fail the export) and writes
    // the file beside the target. False when anything failed.
    bool finish(const std::function<void(PdfIncrementalUpdate &)> &addToDocument = {});
    // Puts the finished file in the target's place. Until then, and when it fails,
    // the target is as it was; a frame destroyed before takes its file with it.
    bool commit();
    // Why begin(), newPage(), finish() or commit() failed.
    QString errorString() const { return m_sError; }

    // The organisation's logo, read when the frame is made; a document draws it where
    // it shows no picture of its own.
    const LetterheadLogo &logo() const { return m_logo; }
    // Why the organisation's logo is left out of the document, or empty.
    QString logoWarning() const { return m_logo.errorString(); }

    QPainter &painter() { return m_painter; }
    QPaintDevice *device() const;
    const TReportFonts &fonts() const { return m_fonts; }
    // The usable width of the page body.
    qreal width() const;
    // The body of a page, between headline and footer, in page coordinates.
    QRectF bodyRect() const;

    // The page top line at (x, y): three borderless cells of 100, lineWidth - 200 and
    // 100; the middle text centred in bold italic, the right text right-aligned. An
    // empty text is left out.
    void drawTopLine(const QPointF &at, qreal lineWidth, const QString &sMiddle, const QString &sRight);
    // Height of a line of the given font.
    qreal lineHeight(const QFont &font) const;

private:
    qreal headerHeight() const;
    qreal footerHeight() const;
    void drawFooter();
    bool failed(const QString &sError);
    // Writes Qt's document and what is added to it to the target's new file. False
    // when the file could not be written; throws std::exception when the document could
    // not be read or added to.
    bool writeDocument(const std::function<void(PdfIncrementalUpdate &)> &addToDocument);

    TPdfDocumentInfo m_info;
    TOrganisation m_organisation;
    LetterheadLogo m_logo;
    QPageLayout::Orientation m_orientation;
    ExportFile m_target;
    // The document as Qt's writer draws it, on disk: only its structure is read, and
    // the drawn pages of a day's report stay out of memory.
    QTemporaryFile m_drawn;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    TReportFonts m_fonts;
    QString m_sHeadline;
    QString m_sSecondLine;
    // The footer's web and mail links.
    std::unique_ptr<TPdfLink> m_webLink;
    std::unique_ptr<TPdfLink> m_mailLink;
    QString m_sError;
};

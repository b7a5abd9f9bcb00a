#pragma once

// The data tables of a PDF report (row fills, cells, lines), written as layers of
// their own around the pages Qt's PDF writer made.
//
// A day's report holds half a million cells. Through QPainter every glyph becomes
// its own positioning operator in the page content, and the writer compresses all of
// it page by page: most of the time a long report takes. Here a cell is one string
// of one operator in a font embedded once, and the fills and lines of every page with
// the same table shape share one stream, so the pages carry a fraction of the content.
// The tables are gathered per page while the pages are drawn; once the writer has
// finished the document, addTo() adds them to it: the font, the streams, and on each
// page the font and graphics state among its resources and the streams around Qt's
// content (fills under it, cells and lines over it). Qt's content stays as Qt wrote it.
//
// Cells hold printable ASCII (digits, signs, points, colons); add() refuses any other
// text, which the caller then draws the ordinary way.

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTemporaryFile>

#include <array>
#include <map>
#include <memory>

class PdfIncrementalUpdate;
class QPaintDevice;

class TPdfCellLayer
{
public:
    // `font` is the cells' font; `layout` the pages' layout, whose paint rectangle
    // the cell rectangles are measured in (points from its top left corner).
    TPdfCellLayer(const QFont &font, QPaintDevice *device, const QPageLayout &layout);
    ~TPdfCellLayer();
    TPdfCellLayer(const TPdfCellLayer &) = delete;
    TPdfCellLayer &operator=(const TPdfCellLayer &) = delete;

    // Queues the text, centred in the cell, in the colour, on the current page, in the
    // layer's font or in the same face at another size. False (and nothing queued)
    // when the text holds a character the layer does not write.
    bool add(const QRectF &cell, QByteArrayView text, const QColor &color);
    bool add(const QRectF &cell, QByteArrayView text, const QColor &color, qreal pointSize);
    // Whether the layer writes the text in the font exactly where QPainter would put
    // its glyphs: the font is the layer's face, the characters are the layer's, and
    // no kerning moves them.
    bool canWrite(const QString &sText, const QFont &font);
    // Fills the rectangles on the current page, under everything drawn through
    // QPainter.
    void fillRects(const QList<QRectF> &rects, const QColor &color);
    // Strokes the lines on the current page, over everything else.
    void strokeLines(const QList<QLineF> &lines, const QPen &pen);
    // Ends the current page (from the first page on, one call per page).
    void endPage();

    // Adds the layers to the finished document, one page of layers to each of its
    // pages. Throws std::runtime_error when the document's pages are not the layer's
    // or a stream could not be compressed or kept.
    void addTo(PdfIncrementalUpdate &update);

private:
    class Deflater;

    static constexpr int kFirstChar = 32;
    static constexpr int kLastChar = 126;

    // Text operators of one colour, and where the last of them left the text origin.
    struct Run
    {
        QByteArray operators;
        qint64 x = 0;
        qint64 y = 0;
    };

    static constexpr int kChars = kLastChar - kFirstChar + 1;
    // The layer's font at one size: its number among the sizes, the advances of the
    // characters in points, and the baseline below a cell's vertical centre.
    struct Size
    {
        int index = 0;
        std::array<qreal, kChars> advances{};
        qreal baselineOffset = 0;
    };
    const Size &size(qreal pointSize);

    QFont m_font;
    QPaintDevice *m_device = nullptr;
    // Which of the characters kFirstChar..kLastChar the font has.
    bool m_present[kChars] = {};
    std::map<qreal, Size> m_sizes;
    // The page's paint rectangle in the page's default coordinates.
    qreal m_originX = 0;
    qreal m_originY = 0;

    // What the layer adds to one page: the streams of its fills and lines (indexes
    // into m_shared, or -1), and where the compressed stream of its cells lies in
    // m_cellStreams (none when its size is 0).
    struct Page
    {
        int iFills = -1;
        int iLines = -1;
        qint64 iCellsAt = 0;
        qint64 iCellsSize = 0;
    };
    // The compressed cells of the page at `at`, read back for the writer; throws
    // std::runtime_error when they cannot be read.
    QByteArray readCells(qint64 at, qint64 size);

    static void appendColor(QByteArray &content, const QColor &color, const char *op);
    // The operators as a stream of their own, in the page's layout coordinates.
    QByteArray pageContent(const QByteArray &operators) const;
    // The index of the shared stream of these operators, made on first use; -1 for
    // none.
    int sharedStream(const QByteArray &operators);

    // The current page's fills, lines, and cells by colour, as operators.
    QByteArray m_fills;
    QByteArray m_lines;
    std::map<std::pair<QRgb, qreal>, Run> m_runs;
    std::unique_ptr<Deflater> m_deflater;
    QList<Page> m_pages;
    // The pages' compressed cells, a day's report's megabytes of them, wait on disk
    // until the writer copies them into the file.
    QTemporaryFile m_cellStreams;
    // Compressed streams that serve every page with the same fills or lines.
    QList<QByteArray> m_shared;
    QHash<QByteArray, int> m_sharedIndex;
    // A page's layer could not be compressed; the file cannot be completed.
    bool m_bFailed = false;
    QByteArray m_fontFile;
    QString m_sFontName;
    qreal m_ascent = 0;
    qreal m_descent = 0;
    qreal m_capHeight = 0;
    qreal m_bbox[4] = {};
};

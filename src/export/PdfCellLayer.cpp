#include "export/PdfCellLayer.h"

#include "export/PdfIncrementalUpdate.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

namespace {

// The longest text a cell of the layer holds.
constexpr qsizetype kMaxText = 32;

// Positions are written in thousandths of a point: far below what any printer shows,
// and whole numbers keep the layer short.
constexpr qreal kUnitsPerPoint = 1000;

// The names of the layer's fonts and graphics state in the pages' resources.
QByteArray fontResource(int index)
{
    return "VexoCell" + QByteArray::number(index);
}
constexpr char kStateResource[] = "VexoState";

// The tables a TrueType font file for a PDF reader needs (glyph outlines, metrics,
// the character map and the hinting programs), those the font has.
constexpr const char *kFontTables[] = {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea",
                                       "hmtx", "loca", "maxp", "name", "post", "prep"};

void appendBigEndian(QByteArray &bytes, quint32 value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes += char((value >> shift) & 0xFF);
}

quint32 tableChecksum(const QByteArray &table)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int j = 0; j < 4; ++j)
            word = (word << 8) | quint8(i + j < table.size() ? table[i + j] : 0);
        sum += word;
    }
    return sum;
}

// A TrueType font file made of the font's own tables.
QByteArray fontFile(const QRawFont &font)
{
    QList<std::pair<QByteArray, QByteArray>> tables;
    for (const char *tag : kFontTables) {
        const QByteArray table = font.fontTable(tag);
        if (!table.isEmpty())
            tables.append({QByteArray(tag), table});
    }
    const int count = int(tables.size());
    int entrySelector = 0;
    while ((2 << entrySelector) <= count)
        ++entrySelector;
    const int searchRange = 16 << entrySelector;

    QByteArray file;
    appendBigEndian(file, 0x00010000, 4);
    appendBigEndian(file, quint32(count), 2);
    appendBigEndian(file, quint32(searchRange), 2);
    appendBigEndian(file, quint32(entrySelector), 2);
    appendBigEndian(file, quint32(count * 16 - searchRange), 2);
    quint32 offset = quint32(12 + 16 * count);
    for (const auto &[tag, table] : tables) {
        file += tag;
        appendBigEndian(file, tableChecksum(table), 4);
        appendBigEndian(file, offset, 4);
        appendBigEndian(file, quint32(table.size()), 4);
        offset += quint32((table.size() + 3) & ~3);
    }
    for (const auto &[tag, table] : tables) {
        file += table;
        file.append((4 - table.size() % 4) % 4, '\0');
    }
    return file;
}

// A length in thousandths, written as the shortest decimal.
char *writeThousandths(char *out, qint64 value)
{
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    out = std::to_chars(out, out + 20, value / 1000).ptr;
    int fraction = int(value % 1000);
    if (fraction) {
        *out++ = '.';
        for (int divisor = 100; fraction; divisor /= 10) {
            *out++ = char('0' + fraction / divisor);
            fraction %= divisor;
        }
    }
    return out;
}

void appendThousandths(QByteArray &bytes, qint64 value)
{
    char text[24];
    bytes.append(text, writeThousandths(text, value) - text);
}

// A real as PDF writes it: no exponent, no trailing zeros.
QByteArray number(qreal value)
{
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

} // namespace

// A zlib stream per call, with one compressor for all of them: thousands of page
// layers would otherwise each set up and tear down its own.
class TPdfCellLayer::Deflater
{
public:
    Deflater() { m_bReady = deflateInit(&m_stream, Z_BEST_SPEED) == Z_OK; }
    ~Deflater()
    {
        if (m_bReady)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // Empty when compressing failed.
    QByteArray compress(QByteArrayView data)
    {
        if (!m_bReady || deflateReset(&m_stream) != Z_OK)
            return {};
        QByteArray out(qsizetype(deflateBound(&m_stream, uLong(data.size()))), Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        m_stream.avail_in = uInt(data.size());
        m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
        m_stream.avail_out = uInt(out.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return {};
        out.truncate(qsizetype(m_stream.total_out));
        // Thousands of pages are kept until the file is finished: without their slack.
        out.squeeze();
        return out;
    }

private:
    z_stream m_stream{};
    bool m_bReady = false;
};

TPdfCellLayer::TPdfCellLayer(const QFont &font, QPaintDevice *device, const QPageLayout &layout)
    : m_font(font)
    , m_device(device)
    , m_deflater(std::make_unique<Deflater>())
{
    // The font file's metrics in thousandths of the font size, as a PDF font states
    // them.
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(1000);
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(c)));
        m_present[c - kFirstChar] = glyphs.size() == 1 && glyphs.first() != 0;
    }
    m_ascent = raw.ascent();
    m_descent = -raw.descent();
    m_capHeight = raw.capHeight();
    const QByteArray head = raw.fontTable("head");
    if (head.size() >= 44) {
        const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
        const qreal scale = 1000.0 / qMax<quint16>(1, qFromBigEndian<quint16>(bytes + 18));
        for (int i = 0; i < 4; ++i)
            m_bbox[i] = qFromBigEndian<qint16>(bytes + 36 + 2 * i) * scale;
    }
    m_fontFile = fontFile(raw);
    m_sFontName = raw.familyName().remove(QLatin1Char(' '));
    if (font.bold() || font.italic())
        m_sFontName += QLatin1Char('-') + QLatin1String(font.bold() ? "Bold" : "") + (font.italic() ? "Italic" : "");

    const int resolution = device->logicalDpiX();
    const QRect paint = layout.paintRectPixels(resolution);
    m_originX = paint.left();
    m_originY = layout.fullRectPixels(resolution).height() - paint.top();
}

TPdfCellLayer::~TPdfCellLayer() = default;

const TPdfCellLayer::Size &TPdfCellLayer::size(qreal pointSize)
{
    auto found = m_sizes.find(pointSize);
    if (found == m_sizes.end()) {
        // The advances QPainter lays the glyphs out with at this size, so a string of
        // the layer puts every glyph where QPainter would.
        QFont font = m_font;
        font.setPointSizeF(pointSize);
        const QFontMetricsF metrics(font, m_device);
        Size size;
        size.index = int(m_sizes.size());
        for (int c = kFirstChar; c <= kLastChar; ++c)
            size.advances[c - kFirstChar] = m_present[c - kFirstChar] ? metrics.horizontalAdvance(QChar(c)) : 0;
        size.baselineOffset = (metrics.ascent() - metrics.descent()) / 2;
        found = m_sizes.emplace(pointSize, size).first;
    }
    return found->second;
}

bool TPdfCellLayer::canWrite(const QString &sText, const QFont &font)
{
    if (font.family() != m_font.family() || font.bold() != m_font.bold() || font.italic() != m_font.italic()
        || sText.size() > kMaxText)
        return false;
    const Size &advances = size(font.pointSizeF());
    qreal width = 0;
    for (const QChar c : sText) {
        if (c.unicode() < kFirstChar || c.unicode() > kLastChar || !m_present[c.unicode() - kFirstChar])
            return false;
        width += advances.advances[c.unicode() - kFirstChar];
    }
    // Kerning or ligatures would place the glyphs otherwise than one string does.
    return qAbs(QFontMetricsF(font, m_device).horizontalAdvance(sText) - width) < 0.001;
}

bool TPdfCellLayer::add(const QRectF &cell, QByteArrayView text, const QColor &color)
{
    return add(cell, text, color, m_font.pointSizeF());
}

bool TPdfCellLayer::add(const QRectF &cell, QByteArrayView text, const QColor &color, qreal pointSize)
{
    if (text.isEmpty())
        return true;
    // Longer texts are no cell values; the ordinary way draws them.
    if (text.size() > kMaxText)
        return false;
    const Size &metrics = size(pointSize);
    qreal width = 0;
    for (const char c : text) {
        if (c < kFirstChar || c > kLastChar || !m_present[c - kFirstChar])
            return false;
        width += metrics.advances[c - kFirstChar];
    }
    // Each cell is placed from the one before it in its run.
    Run &run = m_runs[{color.rgb(), pointSize}];
    const qint64 x = qRound64((cell.x() + (cell.width() - width) / 2) * kUnitsPerPoint);
    const qint64 y = qRound64((cell.center().y() + metrics.baselineOffset) * kUnitsPerPoint);
    // "dx dy Td (text) Tj": one append per cell.
    char op[2 * 21 + 5 + 2 * kMaxText + 5];
    char *out = writeThousandths(op, x - run.x);
    *out++ = ' ';
    out = writeThousandths(out, run.y - y);
    out = std::copy_n(" Td (", 5, out);
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            *out++ = '\\';
        *out++ = c;
    }
    out = std::copy_n(") Tj\n", 5, out);
    run.operators.append(op, out - op);
    run.x = x;
    run.y = y;
    return true;
}

void TPdfCellLayer::fillRects(const QList<QRectF> &rects, const QColor &color)
{
    if (rects.isEmpty())
        return;
    appendColor(m_fills, color, "rg");
    for (const QRectF &rect : rects) {
        for (const qreal value : {rect.x(), rect.y(), rect.width(), rect.height()}) {
            appendThousandths(m_fills, qRound64(value * kUnitsPerPoint));
            m_fills += ' ';
        }
        m_fills += "re\n";
    }
    m_fills += "f\n";
}

void TPdfCellLayer::strokeLines(const QList<QLineF> &lines, const QPen &pen)
{
    if (lines.isEmpty())
        return;
    // The cap and join numbers of the PDF line styles.
    const int cap = pen.capStyle() == Qt::FlatCap ? 0 : pen.capStyle() == Qt::RoundCap ? 1 : 2;
    const int join = pen.joinStyle() == Qt::MiterJoin ? 0 : pen.joinStyle() == Qt::RoundJoin ? 1 : 2;
    appendColor(m_lines, pen.color(), "RG");
    m_lines += number(pen.widthF()) + " w " + QByteArray::number(cap) + " J " + QByteArray::number(join) + " j\n";
    const auto point = [this](const QPointF &at, const char *op) {
        appendThousandths(m_lines, qRound64(at.x() * kUnitsPerPoint));
        m_lines += ' ';
        appendThousandths(m_lines, qRound64(at.y() * kUnitsPerPoint));
        m_lines += op;
    };
    for (const QLineF &line : lines) {
        point(line.p1(), " m\n");
        point(line.p2(), " l\n");
    }
    m_lines += "S\n";
}

void TPdfCellLayer::appendColor(QByteArray &content, const QColor &color, const char *op)
{
    content += number(color.redF()) + ' ' + number(color.greenF()) + ' ' + number(color.blueF()) + ' ' + op + '\n';
}

int TPdfCellLayer::sharedStream(const QByteArray &operators)
{
    if (operators.isEmpty())
        return -1;
    const QByteArray content = pageContent(operators);
    auto found = m_sharedIndex.constFind(content);
    if (found == m_sharedIndex.constEnd()) {
        m_shared.append(m_deflater->compress(content));
        m_bFailed = m_bFailed || m_shared.last().isEmpty();
        found = m_sharedIndex.insert(content, int(m_shared.size() - 1));
    }
    return *found;
}

QByteArray TPdfCellLayer::pageContent(const QByteArray &operators) const
{
    // Each stream keeps its state to itself and starts from the page's default
    // coordinates, whatever the streams around it do.
    return "q\n/" + QByteArray(kStateResource) + " gs\n1 0 0 -1 " + number(m_originX) + ' ' + number(m_originY)
           + " cm\n" + operators + "Q\n";
}

void TPdfCellLayer::endPage()
{
    Page page;
    // Fills and lines repeat from page to page: one stream each serves every page
    // that has the same.
    page.iFills = sharedStream(m_fills);
    page.iLines = sharedStream(m_lines);
    // The buffers keep their memory for the next page, which needs about as much.
    m_fills.truncate(0);
    m_lines.truncate(0);
    QByteArray operators;
    for (auto &[key, run] : m_runs) {
        if (run.operators.isEmpty())
            continue;
        operators += "BT\n/" + fontResource(m_sizes.at(key.second).index) + ' ' + number(key.second) + " Tf\n";
        appendColor(operators, QColor::fromRgb(key.first), "rg");
        operators += "1 0 0 -1 0 0 Tm\n" + run.operators + "ET\n";
        run.operators.truncate(0);
        run.x = 0;
        run.y = 0;
    }
    if (!operators.isEmpty()) {
        const QByteArray cells = m_deflater->compress(pageContent(operators));
        page.iCellsAt = m_cellStreams.size();
        page.iCellsSize = cells.size();
        m_bFailed = m_bFailed || cells.isEmpty() || !(m_cellStreams.isOpen() || m_cellStreams.open())
                    || m_cellStreams.write(cells) != cells.size();
    }
    m_pages.append(page);
}

QByteArray TPdfCellLayer::readCells(qint64 at, qint64 size)
{
    QByteArray data;
    if (m_cellStreams.flush() && m_cellStreams.seek(at))
        data = m_cellStreams.read(size);
    if (data.size() != size)
        throw std::runtime_error("The table layer could not be read back: "
                                 + m_cellStreams.errorString().toStdString());
    return data;
}

void TPdfCellLayer::addTo(PdfIncrementalUpdate &update)
{
    const auto deflated = [this](QByteArrayView data) {
        const QByteArray compressed = m_deflater->compress(data);
        m_bFailed = m_bFailed || compressed.isEmpty();
        return compressed;
    };
    const QByteArray fontData = deflated(m_fontFile);
    // Qt's page content leaves its own transformation behind; the layer starts from
    // the page's default one.
    const QByteArray saveData = deflated("q\n");
    const QByteArray restoreData = deflated("Q\n");
    if (m_bFailed)
        throw std::runtime_error("The table layer could not be compressed or kept in a temporary file.");
    const std::vector<int> &pages = update.pages();
    if (pages.size() != size_t(m_pages.size()))
        throw std::runtime_error("The document has " + std::to_string(pages.size()) + " pages, the table layer "
                                 + std::to_string(m_pages.size()) + ".");

    constexpr char kFlate[] = "/Filter /FlateDecode";
    const QByteArray fontName = PdfIncrementalUpdate::nameText("/" + m_sFontName.toStdString());
    const int fontFile = update.addStream(kFlate + QByteArray(" /Length1 ") + QByteArray::number(m_fontFile.size()),
                                          fontData);
    const int descriptor = update.add("<< /Type /FontDescriptor /FontName " + fontName + " /Flags 32 /FontBBox ["
                                      + number(m_bbox[0]) + ' ' + number(m_bbox[1]) + ' ' + number(m_bbox[2]) + ' '
                                      + number(m_bbox[3]) + "] /ItalicAngle 0 /Ascent " + number(m_ascent)
                                      + " /Descent " + number(m_descent) + " /CapHeight " + number(m_capHeight)
                                      + " /StemV 80 /FontFile2 " + PdfIncrementalUpdate::reference(fontFile) + " >>");
    // One font per size, with the advances the glyphs were laid out with; all of them
    // share the one font file.
    std::vector<std::pair<std::string, QByteArray>> fonts;
    for (const auto &[pointSize, metrics] : m_sizes) {
        QByteArray widths;
        for (const qreal advance : metrics.advances)
            widths += number(advance * 1000 / pointSize) + ' ';
        widths.chop(1);
        const int font = update.add("<< /Type /Font /Subtype /TrueType /BaseFont " + fontName + " /FirstChar "
                                    + QByteArray::number(kFirstChar) + " /LastChar " + QByteArray::number(kLastChar)
                                    + " /Widths [" + widths + "] /Encoding /WinAnsiEncoding /FontDescriptor "
                                    + PdfIncrementalUpdate::reference(descriptor) + " >>");
        fonts.emplace_back("/" + fontResource(metrics.index).toStdString(), PdfIncrementalUpdate::reference(font));
    }
    // Stroke adjustment, as Qt's writer asks for it: thin table lines keep an even
    // width on screen.
    const std::vector<std::pair<std::string, QByteArray>> states = {
        {std::string("/") + kStateResource,
         PdfIncrementalUpdate::reference(update.add("<< /Type /ExtGState /SA true >>"))}};
    std::vector<QByteArray> shared;
    for (const QByteArray &operators : m_shared)
        shared.push_back(PdfIncrementalUpdate::reference(update.addStream(kFlate, operators)));
    const QByteArray save = PdfIncrementalUpdate::reference(update.addStream(kFlate, saveData));
    const QByteArray restore = PdfIncrementalUpdate::reference(update.addStream(kFlate, restoreData));

    for (size_t i = 0; i < pages.size(); ++i) {
        const Page &layer = m_pages[qsizetype(i)];
        if (layer.iFills < 0 && layer.iLines < 0 && layer.iCellsSize == 0)
            continue;
        const int page = pages[i];
        update.addResources(page, "/Font", fonts);
        update.addResources(page, "/ExtGState", states);
        // Fills under Qt's content, the cells and lines over it.
        QByteArray before = layer.iFills >= 0 ? shared[size_t(layer.iFills)] + ' ' + save : save;
        QByteArray after = restore;
        if (layer.iCellsSize > 0)
            after += ' '
                     + PdfIncrementalUpdate::reference(
                         update.addStream(kFlate, readCells(layer.iCellsAt, layer.iCellsSize)));
        if (layer.iLines >= 0)
            after += ' ' + shared[size_t(layer.iLines)];
        update.wrapContents(page, before, after);
    }
}

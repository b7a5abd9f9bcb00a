#include "export/PdfCellLayer.h"

#include "export/PdfFileReader.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QPaintDevice>
#include <QRawFont>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <set>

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

// How much of the update gathers before it is written.
constexpr qsizetype kUpdatePieceBytes = 256 * 1024;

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

QByteArray streamObject(int object, const QByteArray &data, const QByteArray &extra = {})
{
    return QByteArray::number(object) + " 0 obj\n<<\n/Length " + QByteArray::number(data.size())
           + "\n/Filter /FlateDecode\n" + extra + ">>\nstream\n" + data + "\nendstream\nendobj\n";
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
    m_fills.clear();
    m_lines.clear();
    if (!m_runs.empty()) {
        QByteArray operators;
        for (const auto &[key, run] : m_runs) {
            operators += "BT\n/" + fontResource(m_sizes.at(key.second).index) + ' ' + number(key.second) + " Tf\n";
            appendColor(operators, QColor::fromRgb(key.first), "rg");
            operators += "1 0 0 -1 0 0 Tm\n" + run.operators + "ET\n";
        }
        m_runs.clear();
        page.cells = m_deflater->compress(pageContent(operators));
        m_bFailed = m_bFailed || page.cells.isEmpty();
    }
    m_pages.append(page);
}

bool TPdfCellLayer::appendTo(const QString &sFileName)
{
    QFile file(sFileName);
    if (m_bFailed || !file.open(QIODevice::ReadWrite))
        return false;
    PdfFileReader reader(file);
    if (!reader.readTables())
        return false;
    const QByteArray trailer = reader.trailer();
    const auto root = PdfFileReader::numberAfter(trailer, "/Root ");
    const auto info = PdfFileReader::numberAfter(trailer, "/Info ");
    const auto size = PdfFileReader::numberAfter(trailer, "/Size ");
    if (!root || !size)
        return false;
    const auto pagesObject = PdfFileReader::numberAfter(reader.object(int(*root)), "/Pages ");
    if (!pagesObject)
        return false;
    const QByteArray pages = reader.object(int(*pagesObject));
    const qsizetype kidsAt = pages.indexOf("/Kids");
    const QByteArray kids = pages.mid(kidsAt, pages.indexOf(']', kidsAt) - kidsAt);
    // "[6 0 R 17 0 R ...]": references, three words each.
    QList<int> pageObjects;
    const QList<QByteArray> words = kids.mid(5).replace('[', ' ').simplified().split(' ');
    for (qsizetype i = 0; i + 2 < words.size() && words[i + 1] == "0" && words[i + 2] == "R"; i += 3)
        pageObjects.append(words[i].toInt());
    if (kidsAt < 0 || pageObjects.size() != m_pages.size())
        return false;

    // New objects are numbered on from the file's; the font's come first.
    int next = int(*size);
    const int firstFontObject = next;
    next += int(m_sizes.size());
    const int descriptorObject = next++;
    const int fontFileObject = next++;
    const int saveObject = next++;
    const int restoreObject = next++;
    const int stateObject = next++;
    const int firstSharedObject = next;
    next += int(m_shared.size());

    QByteArray update = "\n";
    QMap<int, qint64> offsets;
    const qint64 start = file.size();
    // Written in pieces, so a long report's update never sits in memory whole.
    qint64 written = 0;
    bool bWritten = true;
    const auto writeOut = [&] {
        bWritten = bWritten && file.seek(start + written) && file.write(update) == update.size();
        written += update.size();
        update.clear();
    };
    const auto add = [&](int object, const QByteArray &text) {
        offsets.insert(object, start + written + update.size());
        update += text;
        if (update.size() > kUpdatePieceBytes)
            writeOut();
    };

    // One font per size, with the advances the glyphs were laid out with; all of them
    // share the one font file.
    for (const auto &[pointSize, metrics] : m_sizes) {
        QByteArray widths;
        for (const qreal advance : metrics.advances)
            widths += number(advance * 1000 / pointSize) + ' ';
        const int fontObject = firstFontObject + metrics.index;
        add(fontObject, QByteArray::number(fontObject) + " 0 obj\n<<\n/Type /Font\n/Subtype /TrueType\n/BaseFont /"
                            + m_sFontName.toLatin1() + "\n/FirstChar " + QByteArray::number(kFirstChar) + "\n/LastChar "
                            + QByteArray::number(kLastChar) + "\n/Widths [" + widths.trimmed()
                            + "]\n/Encoding /WinAnsiEncoding\n/FontDescriptor " + QByteArray::number(descriptorObject)
                            + " 0 R\n>>\nendobj\n");
    }
    add(descriptorObject, QByteArray::number(descriptorObject) + " 0 obj\n<<\n/Type /FontDescriptor\n/FontName /"
                              + m_sFontName.toLatin1() + "\n/Flags 32\n/FontBBox [" + number(m_bbox[0]) + ' '
                              + number(m_bbox[1]) + ' ' + number(m_bbox[2]) + ' ' + number(m_bbox[3])
                              + "]\n/ItalicAngle 0\n/Ascent " + number(m_ascent) + "\n/Descent " + number(m_descent)
                              + "\n/CapHeight " + number(m_capHeight) + "\n/StemV 80\n/FontFile2 "
                              + QByteArray::number(fontFileObject) + " 0 R\n>>\nendobj\n");
    add(fontFileObject, streamObject(fontFileObject, m_deflater->compress(m_fontFile),
                                     "/Length1 " + QByteArray::number(m_fontFile.size()) + '\n'));
    // Qt's page content leaves its own transformation behind; the layer starts from
    // the page's default one.
    add(saveObject, streamObject(saveObject, m_deflater->compress("q\n")));
    add(restoreObject, streamObject(restoreObject, m_deflater->compress("Q\n")));
    // Stroke adjustment, as Qt's writer asks for it: thin table lines keep an even
    // width on screen.
    add(stateObject, QByteArray::number(stateObject) + " 0 obj\n<<\n/Type /ExtGState\n/SA true\n>>\nendobj\n");
    for (int i = 0; i < m_shared.size(); ++i)
        add(firstSharedObject + i, streamObject(firstSharedObject + i, m_shared[i]));

    std::set<int> resourcesDone;
    const auto reference = [](int object) { return QByteArray::number(object) + " 0 R"; };
    for (int page = 0; page < pageObjects.size(); ++page) {
        const Page &layer = m_pages[page];
        if (layer.iFills < 0 && layer.iLines < 0 && layer.cells.isEmpty())
            continue;
        const int pageObject = pageObjects[page];
        QByteArray pageText = reader.object(pageObject);
        const auto contents = PdfFileReader::numberAfter(pageText, "/Contents ");
        const auto resources = PdfFileReader::numberAfter(pageText, "/Resources ");
        if (!contents || !resources)
            return false;
        if (resourcesDone.insert(int(*resources)).second) {
            QByteArray resourcesText = reader.object(int(*resources));
            const qsizetype fonts = resourcesText.indexOf("/Font <<");
            const qsizetype states = resourcesText.indexOf("/ExtGState <<");
            if (fonts < 0 || states < 0)
                return false;
            // The later insertion first, so the earlier position still holds.
            QByteArray font;
            for (int i = 0; i < int(m_sizes.size()); ++i)
                font += "\n/" + fontResource(i) + ' ' + reference(firstFontObject + i);
            const QByteArray state = "\n/" + QByteArray(kStateResource) + ' ' + reference(stateObject);
            resourcesText.insert(qMax(fonts + 8, states + 13), fonts > states ? font : state);
            resourcesText.insert(qMin(fonts + 8, states + 13), fonts > states ? state : font);
            add(int(*resources), resourcesText + '\n');
        }
        // Fills under Qt's content, the cells and lines over it.
        QByteArray streams;
        if (layer.iFills >= 0)
            streams += reference(firstSharedObject + layer.iFills) + ' ';
        streams += reference(saveObject) + ' ' + reference(int(*contents)) + ' ' + reference(restoreObject);
        if (!layer.cells.isEmpty()) {
            const int cellsObject = next++;
            add(cellsObject, streamObject(cellsObject, layer.cells));
            streams += ' ' + reference(cellsObject);
        }
        if (layer.iLines >= 0)
            streams += ' ' + reference(firstSharedObject + layer.iLines);
        const QByteArray contentsReference = "/Contents " + reference(int(*contents));
        if (!pageText.contains(contentsReference))
            return false;
        pageText.replace(contentsReference, "/Contents [" + streams + ']');
        add(pageObject, pageText + '\n');
    }

    // One subsection per run of consecutive object numbers.
    const qint64 xrefAt = start + written + update.size();
    update += "xref\n";
    for (auto it = offsets.constBegin(); it != offsets.constEnd();) {
        auto end = it;
        int count = 0;
        while (end != offsets.constEnd() && end.key() == it.key() + count) {
            ++end;
            ++count;
        }
        update += QByteArray::number(it.key()) + ' ' + QByteArray::number(count) + '\n';
        for (; it != end; ++it)
            update += QByteArray::number(it.value()).rightJustified(10, '0') + " 00000 n \n";
    }
    update += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n/Root " + QByteArray::number(*root) + " 0 R\n";
    if (info)
        update += "/Info " + QByteArray::number(*info) + " 0 R\n";
    update += "/Prev " + QByteArray::number(reader.lastXref()) + "\n>>\nstartxref\n" + QByteArray::number(xrefAt)
              + "\n%%EOF\n";
    writeOut();
    return bWritten && file.flush();
}

#include "export/PdfIncrementalUpdate.h"

#include "export/ExportFile.h"

#include <QFile>
#include <QFileDevice>

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include <qpdf/QPDF.hh>

namespace {

// What goes to the target at once: a day's report is written in a few dozen pieces.
constexpr qsizetype kPieceBytes = 256 * 1024;
// The end of a document holds its last cross-reference offset ("startxref", the number
// and "%%EOF"); a writer may leave some lines after it.
constexpr qint64 kTailBytes = 1024;

std::runtime_error unreadable(const QString &sWhy)
{
    return std::runtime_error(("The document Qt's writer made cannot be read: " + sWhy).toStdString());
}

// The offset of the document's last cross-reference section, from its end.
qint64 lastCrossReference(const QByteArray &tail)
{
    const qsizetype keyword = tail.lastIndexOf("startxref");
    if (keyword < 0)
        throw unreadable(QStringLiteral("it has no startxref."));
    QByteArrayView rest = QByteArrayView(tail).sliced(keyword + 9).trimmed();
    qint64 offset = -1;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), offset);
    if (error != std::errc() || end == rest.data() || offset < 0)
        throw unreadable(QStringLiteral("its startxref gives no offset."));
    return offset;
}

} // namespace

PdfIncrementalUpdate::PdfIncrementalUpdate(QFileDevice &drawn, ExportFile &target)
    : m_pdf(std::make_unique<QPDF>())
    , m_target(target)
{
    // What qpdf would have to repair is no longer what was drawn: a warning fails the
    // export instead of going to the console.
    m_pdf->setSuppressWarnings(true);
    m_pdf->processFile(QFile::encodeName(drawn.fileName()).constData());
    if (m_pdf->anyWarnings())
        throw unreadable(QString::fromStdString(m_pdf->getWarnings().front().what()));
    QPDFObjectHandle trailer = m_pdf->getTrailer();
    QPDFObjectHandle size = trailer.getKey("/Size");
    m_iSize = size.isInteger() ? size.getIntValueAsInt() : 0;
    const QPDFObjectHandle root = trailer.getKey("/Root");
    const QPDFObjectHandle info = trailer.getKey("/Info");
    m_iRoot = root.getGeneration() == 0 ? root.getObjectID() : 0;
    m_iInfo = info.getGeneration() == 0 ? info.getObjectID() : 0;
    if (m_iSize <= 0 || m_iRoot <= 0)
        throw unreadable(QStringLiteral("its trailer has no size or no catalogue."));
    if (trailer.hasKey("/ID"))
        m_id = QByteArray::fromStdString(trailer.getKey("/ID").unparse());

    const qint64 length = drawn.size();
    if (!drawn.seek(qMax<qint64>(0, length - kTailBytes)))
        throw unreadable(drawn.errorString());
    const QByteArray tail = drawn.read(kTailBytes);
    m_iPreviousXref = lastCrossReference(tail);

    m_pending.reserve(kPieceBytes);
    if (!drawn.seek(0))
        throw unreadable(drawn.errorString());
    while (m_iWritten + m_pending.size() < length) {
        const QByteArray piece = drawn.read(kPieceBytes);
        if (piece.isEmpty())
            throw unreadable(drawn.errorString());
        write(piece);
    }
    // The update starts on a line of its own.
    if (!tail.endsWith('\n') && !tail.endsWith('\r'))
        write("\n");
}

PdfIncrementalUpdate::~PdfIncrementalUpdate() = default;

QPDF &PdfIncrementalUpdate::document()
{
    return *m_pdf;
}

const std::vector<QPDFObjectHandle> &PdfIncrementalUpdate::pages()
{
    if (!m_bPagesRead) {
        m_pages = m_pdf->getAllPages();
        m_bPagesRead = true;
    }
    return m_pages;
}

int PdfIncrementalUpdate::reserve()
{
    return m_iSize++;
}

int PdfIncrementalUpdate::add(QByteArrayView body)
{
    const int number = reserve();
    add(number, body);
    return number;
}

void PdfIncrementalUpdate::add(int number, QByteArrayView body)
{
    beginObject(number);
    write(body);
    write("\nendobj\n");
}

int PdfIncrementalUpdate::addStream(QByteArrayView entries, QByteArrayView data)
{
    const int number = reserve();
    beginObject(number);
    write("<< ");
    write(entries);
    write(" /Length " + QByteArray::number(data.size()) + " >>\nstream\n");
    write(data);
    write("\nendstream\nendobj\n");
    return number;
}

void PdfIncrementalUpdate::setKey(QPDFObjectHandle object, const std::string &key, QByteArray value)
{
    if (!object.isIndirect() || object.getGeneration() != 0 || !object.isDictionary() || object.isStream())
        throw std::runtime_error("The document's object " + object.unparse() + " is no dictionary to change.");
    m_changed[object.getObjectID()][key] = std::move(value);
}

QByteArray PdfIncrementalUpdate::reference(int number)
{
    return QByteArray::number(number) + " 0 R";
}

QByteArray PdfIncrementalUpdate::reference(const QPDFObjectHandle &object)
{
    return QByteArray::number(object.getObjectID()) + ' ' + QByteArray::number(object.getGeneration()) + " R";
}

QByteArray PdfIncrementalUpdate::mergedDictionary(QPDFObjectHandle dictionary,
                                                  const std::vector<std::pair<std::string, QByteArray>> &entries)
{
    std::map<std::string, QByteArray> merged;
    if (dictionary.isDictionary()) {
        for (auto &[key, value] : dictionary.getDictAsMap()) {
            // A null value is no entry at all.
            if (value.isIndirect() || !value.isNull())
                merged[key] = QByteArray::fromStdString(value.unparse());
        }
    }
    for (const auto &[key, value] : entries)
        merged[key] = value;
    QByteArray text = "<<";
    for (const auto &[key, value] : merged)
        text += ' ' + QByteArray::fromStdString(QPDFObjectHandle::newName(key).unparse()) + ' ' + value;
    return text + " >>";
}

PdfIncrementalUpdate::PageAdditions &PdfIncrementalUpdate::additions(const QPDFObjectHandle &page)
{
    PageAdditions &found = m_pageAdditions[page.getObjectID()];
    found.page = page;
    return found;
}

void PdfIncrementalUpdate::addResources(const QPDFObjectHandle &page, const std::string &category,
                                        const std::vector<std::pair<std::string, QByteArray>> &entries)
{
    auto &list = additions(page).resources[category];
    list.insert(list.end(), entries.begin(), entries.end());
}

void PdfIncrementalUpdate::wrapContents(const QPDFObjectHandle &page, const QByteArray &before, const QByteArray &after)
{
    PageAdditions &added = additions(page);
    if (!before.isEmpty())
        added.before = added.before.isEmpty() ? before : before + ' ' + added.before;
    if (!after.isEmpty())
        added.after = added.after.isEmpty() ? after : added.after + ' ' + after;
}

void PdfIncrementalUpdate::addAnnotations(const QPDFObjectHandle &page, const QByteArray &references)
{
    PageAdditions &added = additions(page);
    added.annotations = added.annotations.isEmpty() ? references : added.annotations + ' ' + references;
}

void PdfIncrementalUpdate::setPageOrder(const std::vector<QPDFObjectHandle> &order)
{
    QPDFObjectHandle tree = m_pdf->getRoot().getKey("/Pages");
    QByteArray kids;
    for (const QPDFObjectHandle &page : order) {
        if (const_cast<QPDFObjectHandle &>(page).getKey("/Parent").getObjGen() != tree.getObjGen())
            throw std::runtime_error("The document's pages are not all in its page tree's first node.");
        kids += reference(page) + ' ';
    }
    kids.chop(1);
    setKey(tree, "/Kids", '[' + kids + ']');
    setKey(tree, "/Count", QByteArray::number(qsizetype(order.size())));
}

namespace {

// A page's resources: its own, or those it takes from the page tree above it; null
// when it has none.
QPDFObjectHandle inheritedResources(QPDFObjectHandle node)
{
    // A damaged tree could loop; a real one is a few levels deep.
    for (int depth = 0; depth < 64 && node.isDictionary(); ++depth) {
        QPDFObjectHandle resources = node.getKey("/Resources");
        if (resources.isDictionary())
            return resources;
        node = node.getKey("/Parent");
    }
    return QPDFObjectHandle::newNull();
}

// The items of an array (direct or not) in PDF syntax, separated by spaces; empty for
// anything else.
QByteArray arrayItems(QPDFObjectHandle array)
{
    QByteArray items;
    if (array.isArray()) {
        for (QPDFObjectHandle item : array.getArrayAsVector())
            items += QByteArray::fromStdString(item.unparse()) + ' ';
    } else if (array.isIndirect() && !array.isNull()) {
        // A single stream where an array may stand (a page's contents).
        items += PdfIncrementalUpdate::reference(array) + ' ';
    }
    items.chop(1);
    return items;
}

} // namespace

void PdfIncrementalUpdate::applyPageAdditions()
{
    for (auto &[number, added] : m_pageAdditions) {
        QPDFObjectHandle &page = added.page;
        if (!added.resources.empty()) {
            QPDFObjectHandle resources = inheritedResources(page);
            std::vector<std::pair<std::string, QByteArray>> categories;
            for (const auto &[category, entries] : added.resources)
                categories.emplace_back(category, mergedDictionary(resources.getKey(category), entries));
            // Resources of their own are rewritten, for every page that shares them.
            if (resources.isIndirect()) {
                for (const auto &[category, value] : categories)
                    setKey(resources, category, value);
            } else {
                setKey(page, "/Resources", mergedDictionary(resources, categories));
            }
        }
        if (!added.before.isEmpty() || !added.after.isEmpty()) {
            QByteArray contents = added.before;
            for (const QByteArray &part : {arrayItems(page.getKey("/Contents")), added.after}) {
                if (!part.isEmpty())
                    contents += (contents.isEmpty() ? "" : " ") + part;
            }
            setKey(page, "/Contents", '[' + contents + ']');
        }
        if (!added.annotations.isEmpty()) {
            const QByteArray own = arrayItems(page.getKey("/Annots"));
            setKey(page, "/Annots", '[' + (own.isEmpty() ? added.annotations : own + ' ' + added.annotations) + ']');
        }
    }
    m_pageAdditions.clear();
}

void PdfIncrementalUpdate::beginObject(int number)
{
    m_offsets[number] = m_iWritten + m_pending.size();
    write(QByteArray::number(number) + " 0 obj\n");
}

void PdfIncrementalUpdate::write(QByteArrayView data)
{
    m_pending.append(data);
    if (m_pending.size() >= kPieceBytes)
        flush();
}

void PdfIncrementalUpdate::flush()
{
    m_bWriteFailed = m_bWriteFailed || !m_target.write(m_pending);
    m_iWritten += m_pending.size();
    // The piece's memory serves the next one.
    m_pending.truncate(0);
}

bool PdfIncrementalUpdate::finish()
{
    applyPageAdditions();
    for (const auto &[number, entries] : m_changed) {
        const std::vector<std::pair<std::string, QByteArray>> changes(entries.begin(), entries.end());
        add(number, mergedDictionary(m_pdf->getObjectByID(number, 0), changes));
    }
    m_changed.clear();

    const qint64 xref = m_iWritten + m_pending.size();
    // One subsection per run of consecutive numbers; every entry 20 bytes long.
    QByteArray table = "xref\n";
    for (auto run = m_offsets.begin(); run != m_offsets.end();) {
        auto end = run;
        int next = run->first;
        while (end != m_offsets.end() && end->first == next) {
            ++end;
            ++next;
        }
        table += QByteArray::number(run->first) + ' ' + QByteArray::number(next - run->first) + '\n';
        for (; run != end; ++run) {
            char entry[21];
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(run->second));
            table.append(entry, 20);
        }
    }
    write(table);
    QByteArray trailer = "trailer\n<< /Size " + QByteArray::number(m_iSize) + " /Root " + reference(m_iRoot);
    if (m_iInfo > 0)
        trailer += " /Info " + reference(m_iInfo);
    if (!m_id.isEmpty())
        trailer += " /ID " + m_id;
    trailer += " /Prev " + QByteArray::number(m_iPreviousXref) + " >>\nstartxref\n" + QByteArray::number(xref)
               + "\n%%EOF\n";
    write(trailer);
    flush();
    return !m_bWriteFailed;
}

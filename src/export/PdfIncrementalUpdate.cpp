/*
 * Copies a finished PDF to the target and appends an incremental update after it: new objects,
 * rewritten dictionaries, one cross-reference section and a trailer whose /Prev points at the old
 * table. The constructor reads the old trailer and copies the bytes. add, addStream and setKey
 * then queue objects and changes, while page additions gather in m_pageAdditions. finish turns the
 * additions into setKey changes, writes each changed dictionary merged with its old entries, then
 * the table and trailer, so it has to be the last call. All output passes through write, which
 * buffers up to kPieceBytes; m_offsets records where each new object starts.
 */
#include "export/PdfIncrementalUpdate.h"

#include "export/ExportFile.h"

#include <QFileDevice>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// What goes to the target at once: a day's report is written in a few dozen pieces.
constexpr qsizetype kPieceBytes = 256 * 1024;

std::runtime_error unreadable(const std::string &why)
{
    return std::runtime_error("The document Qt's writer made cannot be read: " + why);
}

} // namespace

QByteArray PdfIncrementalUpdate::nameText(const std::string &name)
{
    QByteArray text = "/";
    for (size_t i = 1; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Bytes outside '!'..'~', the delimiters and '#' itself become #xx in lowercase hex, so
        // "/A B" becomes "/A#20B". The first character is taken as the slash and written as "/"
        // whatever it is.
        if (c < 0x21 || c > 0x7E || std::strchr("#()<>[]{}/%", c))
            text += '#' + QByteArray::number(c, 16).rightJustified(2, '0');
        else
            text += char(c);
    }
    return text;
}

namespace {

// The items of an array (direct or not) in PDF syntax, separated by spaces; a single
// stream where an array may stand (a page's contents) is one item.
QByteArray arrayItems(PdfObjectReader &reader, const QByteArray &value)
{
    if (value.isEmpty())
        return {};
    const QByteArray resolved = reader.resolved(value);
    // A single reference (a page's one content stream) is one item. Anything else that is no array
    // gives nothing.
    if (!resolved.trimmed().startsWith('['))
        return PdfObjectReader::referenceTo(value) > 0 ? value.trimmed() : QByteArray();
    QByteArray items;
    for (const QByteArray &item : PdfObjectReader::items(resolved))
        items += item + ' ';
    items.chop(1);
    return items;
}

} // namespace

PdfIncrementalUpdate::PdfIncrementalUpdate(QFileDevice &drawn, ExportFile &target)
    : m_reader(drawn)
    , m_target(target)
{
    const QByteArray &trailer = m_reader.trailer();
    const qint64 size = PdfObjectReader::entry(trailer, "/Size").toLongLong();
    m_iRoot = PdfObjectReader::referenceTo(PdfObjectReader::entry(trailer, "/Root"));
    m_iInfo = PdfObjectReader::referenceTo(PdfObjectReader::entry(trailer, "/Info"));
    m_id = PdfObjectReader::entry(trailer, "/ID");
    // /Size must lie between 1 and 2^24 - 1 so it fits an int, and the catalogue must be an
    // indirect object.
    if (size <= 0 || size >= (1 << 24) || m_iRoot <= 0)
        throw unreadable("its trailer has no size or no catalogue.");
    m_iSize = int(size);
    // The new trailer's /Prev points at this offset.
    m_iPreviousXref = m_reader.crossReferenceOffset();

    const qint64 length = drawn.size();
    m_pending.reserve(kPieceBytes);
    if (!drawn.seek(0))
        throw unreadable(drawn.errorString().toStdString());
    char last = '\n';
    // The loop stops at the size read before copying. Written plus pending bytes count what has
    // been copied, so a read shorter than a piece simply continues the loop.
    while (m_iWritten + m_pending.size() < length) {
        const QByteArray piece = drawn.read(kPieceBytes);
        if (piece.isEmpty())
            throw unreadable(drawn.errorString().toStdString());
        last = piece.back();
        write(piece);
    }
    // The update starts on a line of its own.
    if (last != '\n' && last != '\r')
        write("\n");
}

PdfIncrementalUpdate::~PdfIncrementalUpdate() = default;

const std::vector<int> &PdfIncrementalUpdate::pages()
{
    if (!m_bPagesRead) {
        // Qt's writer keeps every page in the one node of its page tree; a deeper tree
        // is read all the same.
        const auto collect = [this](const auto &self, int node, int depth) -> void {
            // Deeper than 32 levels counts as damaged, so /Kids that loop back end in an exception
            // rather than endless recursion.
            if (depth > 32)
                throw unreadable("its page tree is too deep.");
            const QByteArray dictionary = m_reader.object(node);
            // A node whose /Type is /Page is a leaf. Any other node's /Kids are walked in order,
            // so pages come out in reading order.
            if (PdfObjectReader::entry(dictionary, "/Type").trimmed() == "/Page") {
                m_pages.push_back(node);
                return;
            }
            for (const QByteArray &kid :
                 PdfObjectReader::items(m_reader.resolved(PdfObjectReader::entry(dictionary, "/Kids")))) {
                const int number = PdfObjectReader::referenceTo(kid);
                if (number <= 0)
                    throw unreadable("its page tree holds something other than pages.");
                self(self, number, depth + 1);
            }
        };
        const int tree = PdfObjectReader::referenceTo(PdfObjectReader::entry(m_reader.object(m_iRoot), "/Pages"));
        if (tree <= 0)
            throw unreadable("it has no page tree.");
        collect(collect, tree, 0);
        m_bPagesRead = true;
    }
    return m_pages;
}

int PdfIncrementalUpdate::reserve()
{
    // The first number reserved is the old /Size, and /Size grows with each one. With /Size 40,
    // the first two calls give 40 and 41, and finish writes /Size 42.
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

void PdfIncrementalUpdate::setKey(int object, const std::string &key, QByteArray value)
{
    // A key set twice keeps the later value; the dictionary itself is read and rewritten only by
    // finish.
    m_changed[object][key] = std::move(value);
}

QByteArray PdfIncrementalUpdate::reference(int number)
{
    return QByteArray::number(number) + " 0 R";
}

QByteArray PdfIncrementalUpdate::mergedDictionary(QByteArrayView dictionary,
                                                  const std::vector<std::pair<std::string, QByteArray>> &entries)
{
    // Existing entries keep their order and text. A key given again has its value replaced in
    // place, and a new key is appended. Merging "/Title (B)" into "<< /Title (A) /Author (C) >>"
    // gives "<< /Title (B) /Author (C) >>".
    std::vector<std::pair<std::string, QByteArray>> merged = PdfObjectReader::entries(dictionary);
    for (const auto &[key, value] : entries) {
        auto found = std::find_if(merged.begin(), merged.end(),
                                  [&key](const auto &entry) { return entry.first == key; });
        if (found == merged.end())
            merged.emplace_back(key, value);
        else
            found->second = value;
    }
    QByteArray text = "<<";
    // The keys are names as PDF writes them already.
    for (const auto &[key, value] : merged)
        text += ' ' + QByteArray::fromStdString(key) + ' ' + value;
    return text + " >>";
}

void PdfIncrementalUpdate::addResources(int page, const std::string &category,
                                        const std::vector<std::pair<std::string, QByteArray>> &entries)
{
    auto &list = m_pageAdditions[page].resources[category];
    list.insert(list.end(), entries.begin(), entries.end());
}

void PdfIncrementalUpdate::wrapContents(int page, const QByteArray &before, const QByteArray &after)
{
    PageAdditions &added = m_pageAdditions[page];
    if (!before.isEmpty())
        added.before = added.before.isEmpty() ? before : before + ' ' + added.before;
    if (!after.isEmpty())
        added.after = added.after.isEmpty() ? after : added.after + ' ' + after;
}

void PdfIncrementalUpdate::addAnnotations(int page, const QByteArray &references)
{
    PageAdditions &added = m_pageAdditions[page];
    added.annotations = added.annotations.isEmpty() ? references : added.annotations + ' ' + references;
}

void PdfIncrementalUpdate::setPageOrder(const std::vector<int> &order)
{
    const int tree = PdfObjectReader::referenceTo(PdfObjectReader::entry(m_reader.object(m_iRoot), "/Pages"));
    QByteArray kids;
    for (const int page : order) {
        // Each page's /Parent must be the tree's root node, because only that node's /Kids and
        // /Count are rewritten.
        if (PdfObjectReader::referenceTo(PdfObjectReader::entry(m_reader.object(page), "/Parent")) != tree)
            throw std::runtime_error("The document's pages are not all in its page tree's first node.");
        kids += reference(page) + ' ';
    }
    kids.chop(1);
    setKey(tree, "/Kids", '[' + kids + ']');
    setKey(tree, "/Count", QByteArray::number(qsizetype(order.size())));
}

std::pair<QByteArray, int> PdfIncrementalUpdate::resources(const QByteArray &page)
{
    // A damaged tree could loop; a real one is a few levels deep.
    QByteArray node = page;
    for (int depth = 0; depth < 32; ++depth) {
        // Walks up /Parent for the inherited /Resources. A reference gives its object number as
        // holder; a direct dictionary gives 0.
        const QByteArray value = PdfObjectReader::entry(node, "/Resources");
        if (!value.isEmpty())
            return {m_reader.resolved(value), PdfObjectReader::referenceTo(value)};
        const int parent = PdfObjectReader::referenceTo(PdfObjectReader::entry(node, "/Parent"));
        if (parent <= 0)
            break;
        node = m_reader.object(parent);
    }
    return {};
}

void PdfIncrementalUpdate::applyPageAdditions()
{
    // Each page's additions go as its changes come: a day's report has thousands of
    // pages, whose additions and changes would otherwise be held side by side.
    while (!m_pageAdditions.empty()) {
        const auto node = m_pageAdditions.extract(m_pageAdditions.begin());
        const int page = node.key();
        const PageAdditions &added = node.mapped();
        const QByteArray dictionary = m_reader.object(page);
        if (!added.resources.empty()) {
            const auto [resourcesDictionary, holder] = resources(dictionary);
            std::vector<std::pair<std::string, QByteArray>> categories;
            for (const auto &[category, entries] : added.resources) {
                categories.emplace_back(
                    category, mergedDictionary(m_reader.resolved(PdfObjectReader::entry(resourcesDictionary, category)),
                                               entries));
            }
            // Resources of their own are rewritten, for every page that shares them.
            if (holder > 0) {
                for (const auto &[category, value] : categories)
                    setKey(holder, category, value);
            } else {
                // Direct resources, the page's own or a parent's, and none at all, are written
                // into the page's own /Resources with the merged categories, so a parent stays
                // unchanged.
                setKey(page, "/Resources", mergedDictionary(resourcesDictionary, categories));
            }
        }
        if (!added.before.isEmpty() || !added.after.isEmpty()) {
            QByteArray contents = added.before;
            for (const QByteArray &part :
                 {arrayItems(m_reader, PdfObjectReader::entry(dictionary, "/Contents")), added.after}) {
                if (!part.isEmpty())
                    contents += (contents.isEmpty() ? "" : " ") + part;
            }
            setKey(page, "/Contents", '[' + contents + ']');
        }
        if (!added.annotations.isEmpty()) {
            const QByteArray own = arrayItems(m_reader, PdfObjectReader::entry(dictionary, "/Annots"));
            // The page's own annotations, direct or in an array object, come first and the added
            // ones after them, in one direct array.
            setKey(page, "/Annots", '[' + (own.isEmpty() ? added.annotations : own + ' ' + added.annotations) + ']');
        }
    }
}

void PdfIncrementalUpdate::beginObject(int number)
{
    // The offset counts bytes already written plus pending ones, so it is the object's position in
    // the whole file, Qt's part included.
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
    // After a failure the target is not written again, but the count still advances, so finish
    // returns false.
    m_bWriteFailed = m_bWriteFailed || !m_target.write(m_pending);
    m_iWritten += m_pending.size();
    // The piece's memory serves the next one.
    m_pending.truncate(0);
}

bool PdfIncrementalUpdate::finish()
{
    applyPageAdditions();
    // Each dictionary is rewritten once under its own number, with all its changes merged into the
    // text Qt wrote. applyPageAdditions has to run first, since it produces such changes.
    while (!m_changed.empty()) {
        const auto node = m_changed.extract(m_changed.begin());
        const std::vector<std::pair<std::string, QByteArray>> changes(node.mapped().begin(), node.mapped().end());
        add(node.key(), mergedDictionary(m_reader.object(node.key()), changes));
    }

    // The table's offset is taken before the table is buffered.
    const qint64 xref = m_iWritten + m_pending.size();
    // One subsection per run of consecutive numbers; every entry 20 bytes long.
    QByteArray table = "xref\n";
    // Objects 40, 41 and 43 give the subsections "40 2" and "43 1".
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
            // The buffer has 21 bytes for snprintf's terminating null. Only 20 are kept, ending in
            // a space and a newline, as the fixed entry width requires.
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
    // /Size is the next free number after every reserved one, and /Prev chains back to Qt's table.
    trailer += " /Prev " + QByteArray::number(m_iPreviousXref) + " >>\nstartxref\n" + QByteArray::number(xref)
               + "\n%%EOF\n";
    write(trailer);
    flush();
    return !m_bWriteFailed;
}

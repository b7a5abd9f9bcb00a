/*
 * Reads objects from a finished PDF file by seeking to them. The constructor finds the last
 * `startxref` offset near the file's end and walks each cross-reference table and its `/Prev`
 * chain, recording object offsets and keeping the newest trailer. Later calls return an object's
 * value, a stream's raw data or a referenced object on demand. A small tokenizer in the anonymous
 * namespace finds where a value ends and throws `Incomplete` when the bytes read so far run out,
 * so callers can read more or report an error. Dictionaries and arrays are split into their
 * top-level parts as raw byte strings.
 */
#include "export/PdfObjectReader.h"

#include <QFileDevice>

#include <charconv>
#include <cstring>
#include <stdexcept>

namespace {

// An object's first read; a page's dictionaries are far shorter.
constexpr qint64 kFirstRead = 4096;
// The end of a document holds its last cross-reference offset ("startxref", the number
// and "%%EOF"); a writer may leave some lines after it.
constexpr qint64 kTailBytes = 1024;

// Every failure reaches callers as `std::runtime_error`, with this prefix followed by the specific
// reason.
std::runtime_error unreadable(const std::string &why)
{
    return std::runtime_error("The document Qt's writer made cannot be read: " + why);
}

// A value runs past the bytes read so far.
struct Incomplete
{};

bool isWhite(char c)
{
    // The six PDF whitespace characters, NUL among them.
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(char c)
{
    // NUL is excluded because `strchr` would otherwise match the string's terminating zero and
    // call NUL a delimiter.
    return c != 0 && std::strchr("()<>[]{}/%", c) != nullptr;
}

// Advances past whitespace and `%` comments, where a comment runs to the end of its line. Returns
// `text.size()` when nothing else follows.
qsizetype skip(QByteArrayView text, qsizetype i)
{
    while (i < text.size()) {
        if (isWhite(text[i])) {
            ++i;
        } else if (text[i] == '%') {
            while (i < text.size() && text[i] != '\n' && text[i] != '\r')
                ++i;
        } else {
            break;
        }
    }
    return i;
}

bool isInteger(QByteArrayView token)
{
    // True only for a non-empty run of decimal digits. There is no sign, so "-1" and "" are not
    // integers.
    if (token.isEmpty())
        return false;
    for (const char c : token) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Declared ahead because `fullValueEnd` and `valueEnd` call each other through nested dictionaries
// and arrays.
qsizetype valueEnd(QByteArrayView text, qsizetype i, int depth);

// The end of the value at i, a reference ("12 0 R") whole.
qsizetype fullValueEnd(QByteArrayView text, qsizetype i, int depth)
{
    const qsizetype end = valueEnd(text, i, depth);
    // A value that is not a plain integer cannot start a reference, so it is returned as it is.
    if (!isInteger(text.sliced(i, end - i)))
        return end;
    const qsizetype generation = skip(text, end);
    // After an integer, more bytes are needed to decide whether it is the first of three words.
    // Running out means the caller has to read further.
    if (generation >= text.size())
        throw Incomplete();
    if (text[generation] < '0' || text[generation] > '9')
        return end;
    const qsizetype generationEnd = valueEnd(text, generation, depth);
    if (!isInteger(text.sliced(generation, generationEnd - generation)))
        return end;
    const qsizetype r = skip(text, generationEnd);
    if (r + 1 >= text.size())
        throw Incomplete();
    // For "12 0 R" followed by a space or delimiter, returns the position just after R. Without
    // the R, only the first integer is the value, so the array [1 2 3] still yields three items.
    return text[r] == 'R' && (isWhite(text[r + 1]) || isDelimiter(text[r + 1])) ? r + 1 : end;
}

// The end of the value (or the name, number or keyword) at i.
qsizetype valueEnd(QByteArrayView text, qsizetype i, int depth)
{
    // Qt nests its values a few levels deep.
    if (depth > 32)
        throw unreadable("its values are nested too deep.");
    // Running out of text at a value's start means the read stopped too early, not that the file
    // is malformed.
    if (i >= text.size())
        throw Incomplete();
    const char c = text[i];
    // In a dictionary, keys and values are skipped alike as whole values until ">>". Each nested
    // value goes one level deeper, so the depth check above bounds the recursion.
    if (c == '<' && i + 1 < text.size() && text[i + 1] == '<') {
        for (i = skip(text, i + 2);; i = skip(text, fullValueEnd(text, i, depth + 1))) {
            if (i + 1 >= text.size())
                throw Incomplete();
            if (text[i] == '>' && text[i + 1] == '>')
                return i + 2;
        }
    }
    if (c == '[') {
        // In an array, items are skipped as whole values, references kept together, until the
        // closing bracket.
        for (i = skip(text, i + 1);; i = skip(text, fullValueEnd(text, i, depth + 1))) {
            if (i >= text.size())
                throw Incomplete();
            if (text[i] == ']')
                return i + 1;
        }
    }
    // A literal string ends at the parenthesis that balances the opening one, and a backslash
    // skips the next byte so escaped parentheses do not count. For "(a(b)c)", `open` goes 1, 2, 1,
    // 0, and the result is just past the last ")".
    if (c == '(') {
        int open = 1;
        for (++i; open > 0; ++i) {
            if (i >= text.size())
                throw Incomplete();
            if (text[i] == '\\')
                ++i;
            else if (text[i] == '(')
                ++open;
            else if (text[i] == ')')
                --open;
        }
        return i;
    }
    if (c == '<') {
        // Since "<<" was handled above, a single "<" starts a hex string, which ends at the first
        // ">".
        const qsizetype end = text.indexOf('>', i);
        if (end < 0)
            throw Incomplete();
        return end + 1;
    }
    // No other delimiter can begin a value. "/" starts a name, which is read like a number or
    // keyword until whitespace or a delimiter.
    if (c != '/' && isDelimiter(c))
        throw unreadable("a value starts with '" + std::string(1, c) + "'.");
    for (++i; i < text.size() && !isWhite(text[i]) && !isDelimiter(text[i]); ++i) {
    }
    // A token that touches the end of the read bytes might continue past them, so it counts as
    // incomplete even if it happens to be whole.
    if (i >= text.size())
        throw Incomplete();
    return i;
}

// The parts of a dictionary's or an array's text, between its brackets, at top level.
std::vector<QByteArray> parts(QByteArrayView value, const char *open, const char *close)
{
    std::vector<QByteArray> found;
    const QByteArrayView text = value.trimmed();
    // Text not wrapped in the given brackets yields nothing, which is how `entries` and `items`
    // give nothing for other values.
    if (!text.startsWith(open) || !text.endsWith(close))
        return found;
    try {
        // Parts are collected up to where the closing bracket begins. `fullValueEnd` keeps a
        // reference such as "5 0 R" together as one part.
        const qsizetype end = text.size() - qsizetype(std::strlen(close));
        for (qsizetype i = skip(text, qsizetype(std::strlen(open))); i < end;) {
            const qsizetype next = fullValueEnd(text, i, 0);
            found.emplace_back(text.sliced(i, next - i).toByteArray());
            i = skip(text, next);
        }
    } catch (const Incomplete &) {
        // Here the whole value is already in hand, so running out means it is malformed rather
        // than partly read.
        throw unreadable("a value ends early: " + value.toByteArray().toStdString());
    }
    return found;
}

qint64 integer(QByteArrayView text)
{
    text = text.trimmed();
    qint64 value = -1;
    // Gives -1 unless the whole trimmed text is one number. Trailing bytes, as in "12a", or an
    // overflow also give -1.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

} // namespace

PdfObjectReader::PdfObjectReader(QFileDevice &file)
    : m_file(file)
{
    const qint64 length = file.size();
    // Reads at most the last `kTailBytes`, starting at offset 0 for a shorter file. The last
    // "startxref" found is the one used.
    const QByteArray tail = read(qMax<qint64>(0, length - kTailBytes), kTailBytes);
    const qsizetype keyword = tail.lastIndexOf("startxref");
    if (keyword < 0)
        throw unreadable("it has no startxref.");
    // 9 is the length of "startxref". The offset is the run of digits after any whitespace or
    // comment.
    const qsizetype digits = skip(tail, keyword + 9);
    qsizetype digitsEnd = digits;
    while (digitsEnd < tail.size() && tail[digitsEnd] >= '0' && tail[digitsEnd] <= '9')
        ++digitsEnd;
    m_iCrossReference = digitsEnd > digits ? integer(QByteArrayView(tail).sliced(digits, digitsEnd - digits)) : -1;
    if (m_iCrossReference < 0)
        throw unreadable("its startxref gives no offset.");

    // The table, and the tables of earlier versions of the document before it; the
    // latest entry of an object counts.
    for (qint64 at = m_iCrossReference, sections = 0; at >= 0; ++sections) {
        // More than 64 sections is taken as a `/Prev` chain that loops back on itself.
        if (sections > 64)
            throw unreadable("its cross-reference sections loop.");
        // Reads from the section to the file's end, because the table's length is only known once
        // its subsections are parsed.
        const QByteArray section = read(at, length - at);
        if (!section.startsWith("xref"))
            throw unreadable("it has no cross-reference table at " + std::to_string(at) + ".");
        qsizetype i = skip(section, 4);
        // Each subsection is a header line "first count" followed by `count` entries of exactly 20
        // bytes each. For example, "0 6" is followed by 120 bytes.
        while (i < section.size() && !QByteArrayView(section).sliced(i).startsWith("trailer")) {
            const qsizetype lineEnd = section.indexOf('\n', i);
            const QList<QByteArray> numbers =
                section.sliced(i, (lineEnd < 0 ? section.size() : lineEnd) - i).simplified().split(' ');
            const qint64 first = numbers.size() == 2 ? integer(numbers[0]) : -1;
            const qint64 count = numbers.size() == 2 ? integer(numbers[1]) : -1;
            // Every entry has to lie within the bytes read, and object numbers stay below 2^24,
            // which bounds how far the offset table can grow.
            if (first < 0 || count < 0 || lineEnd < 0 || lineEnd + 1 + 20 * count > section.size()
                || first + count > (1 << 24))
                throw unreadable("its cross-reference table cannot be read.");
            // The table grows with -1 in the slots of objects not yet seen.
            if (m_offsets.size() < size_t(first + count))
                m_offsets.resize(size_t(first + count), -1);
            for (qint64 n = 0; n < count; ++n) {
                const QByteArrayView entry = QByteArrayView(section).sliced(lineEnd + 1 + 20 * n, 20);
                // In an entry, bytes 0–9 are the offset, 11–15 the generation and 17 the type.
                // Only in-use ("n") objects of generation 0 are kept. A slot already set by a
                // newer section is left alone, so the newest entry wins; "0000000017 00000 n"
                // records offset 17.
                if (m_offsets[size_t(first + n)] < 0 && entry[17] == 'n' && integer(entry.sliced(11, 5)) == 0)
                    m_offsets[size_t(first + n)] = integer(entry.first(10));
            }
            // Moves past the count × 20 entry bytes to the next subsection header or to the
            // trailer keyword.
            i = skip(section, lineEnd + 1 + 20 * count);
        }
        // 7 is the length of "trailer", and the trailer dictionary follows it.
        const qsizetype start = skip(section, i + 7);
        qsizetype end = 0;
        try {
            end = fullValueEnd(section, start, 0);
        } catch (const Incomplete &) {
            throw unreadable("its trailer ends early.");
        }
        const QByteArray trailer = section.sliced(start, end - start);
        // Only the first trailer met, the newest one, is kept.
        if (m_trailer.isEmpty())
            m_trailer = trailer;
        const QByteArray previous = entry(trailer, "/Prev");
        // `/Prev` gives the offset of the previous section. Without it, `at` becomes -1 and the
        // loop ends.
        at = previous.isEmpty() ? -1 : integer(previous);
        if (!previous.isEmpty() && at < 0)
            throw unreadable("its trailer's /Prev is no offset.");
    }
}

QByteArray PdfObjectReader::read(qint64 offset, qint64 length)
{
    // A failed seek is an error. A short read near the file's end is not treated as one here, so
    // callers compare sizes themselves.
    if (!m_file.seek(offset))
        throw unreadable(m_file.errorString().toStdString());
    return m_file.read(length);
}

QByteArrayView PdfObjectReader::objectValue(QByteArrayView bytes, int number, qsizetype *end)
{
    const QByteArray header = QByteArray::number(number) + " 0 obj";
    // The recorded offset has to hold exactly "N 0 obj" for this number. Otherwise the offsets do
    // not fit the file.
    if (!bytes.startsWith(header))
        throw unreadable("object " + std::to_string(number) + " is not where its cross-reference says.");
    const qsizetype start = skip(bytes, header.size());
    *end = fullValueEnd(bytes, start, 0);
    return bytes.sliced(start, *end - start);
}

QByteArray PdfObjectReader::object(int number)
{
    // Number 0, numbers beyond the table and numbers without an in-use entry are rejected.
    if (number <= 0 || size_t(number) >= m_offsets.size() || m_offsets[size_t(number)] < 0)
        throw unreadable("it has no object " + std::to_string(number) + ".");
    const qint64 offset = m_offsets[size_t(number)];
    // Reads 4096 bytes first and quadruples the read (16384, then 65536, …) while the value runs
    // past it. Once a read returns fewer bytes than asked, the file has ended and the object
    // cannot be completed.
    for (qint64 length = kFirstRead;; length *= 4) {
        const QByteArray bytes = read(offset, length);
        try {
            qsizetype end = 0;
            return objectValue(bytes, number, &end).toByteArray();
        } catch (const Incomplete &) {
            if (bytes.size() < length)
                throw unreadable("object " + std::to_string(number) + " ends early.");
        }
    }
}

QByteArray PdfObjectReader::streamData(int number)
{
    const QByteArray dictionary = object(number);
    // `/Length` may itself be a reference such as "8 0 R", so it is resolved before parsing. A
    // length that cannot be parsed gives -1, which is rejected below.
    const qint64 length = integer(resolved(entry(dictionary, "/Length")));
    const qint64 offset = m_offsets[size_t(number)];
    // Re-reads enough bytes to cover the dictionary, its header and the "stream" keyword, to find
    // where the data begins.
    const QByteArray bytes = read(offset, kFirstRead + dictionary.size());
    qsizetype end = 0;
    try {
        objectValue(bytes, number, &end);
    } catch (const Incomplete &) {
        throw unreadable("object " + std::to_string(number) + " ends early.");
    }
    // "stream" and its line end, CR LF or LF.
    qsizetype start = skip(bytes, end);
    if (length < 0 || !QByteArrayView(bytes).sliced(start).startsWith("stream"))
        throw unreadable("object " + std::to_string(number) + " is no stream.");
    // 6 skips "stream". An optional CR and then an LF are skipped, so both CR LF and LF line ends
    // lead to the first data byte.
    start += 6;
    if (start < bytes.size() && bytes[start] == '\r')
        ++start;
    if (start < bytes.size() && bytes[start] == '\n')
        ++start;
    // Exactly `length` bytes are read, at the data's absolute offset in the file.
    const QByteArray data = read(offset + start, length);
    if (data.size() != length)
        throw unreadable("the data of object " + std::to_string(number) + " ends early.");
    return data;
}

QByteArray PdfObjectReader::resolved(QByteArrayView value)
{
    // Anything that `referenceTo` does not accept, including numbers outside 1 to 2^24−1, comes
    // back unchanged as bytes.
    const int number = referenceTo(value);
    return number > 0 ? object(number) : value.toByteArray();
}

std::vector<std::pair<std::string, QByteArray>> PdfObjectReader::entries(QByteArrayView dictionary)
{
    const std::vector<QByteArray> found = parts(dictionary, "<<", ">>");
    // An odd number of top-level parts leaves the last key without a value.
    if (found.size() % 2)
        throw unreadable("a dictionary has a key without its value.");
    std::vector<std::pair<std::string, QByteArray>> pairs;
    for (size_t i = 0; i < found.size(); i += 2) {
        if (!found[i].startsWith('/'))
            throw unreadable("a dictionary's key is no name.");
        pairs.emplace_back(found[i].toStdString(), found[i + 1]);
    }
    return pairs;
}

QByteArray PdfObjectReader::entry(QByteArrayView dictionary, std::string_view key)
{
    // Keys are compared with their slash, as in "/Length", and the first match wins. A
    // non-dictionary yields no entries, so the result is empty.
    for (const auto &[name, value] : entries(dictionary)) {
        if (name == key)
            return value;
    }
    return {};
}

std::vector<QByteArray> PdfObjectReader::items(QByteArrayView array)
{
    return parts(array, "[", "]");
}

int PdfObjectReader::referenceTo(QByteArrayView value)
{
    // Whitespace is collapsed first, so "12  0\nR" splits into the three words 12, 0 and R. Any
    // integer generation is accepted.
    const QList<QByteArray> words = value.toByteArray().simplified().split(' ');
    if (words.size() != 3 || words[2] != "R" || !isInteger(words[1]) || !isInteger(words[0]))
        return 0;
    const qint64 number = integer(words[0]);
    return number > 0 && number < (1 << 24) ? int(number) : 0;
}

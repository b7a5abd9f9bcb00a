/*
 * Finds every object's offset by walking a PDF file's classic cross-reference sections back from
 * the last one. readTables reads the file's last kilobyte for the trailer and startxref, then
 * follows each section's /Prev. object then reads an object's text from its offset up to "endobj".
 * readTables has to run first; without it object finds nothing.
 */
#include "export/PdfFileReader.h"

#include <QFile>

#include <cctype>

namespace {

// "nnnnnnnnnn ggggg n\n": one entry of a cross-reference table.
constexpr qint64 kXrefEntryBytes = 20;
// The trailer and startxref of a classic cross-reference table fit in this much.
constexpr qint64 kTailBytes = 1024;

} // namespace

PdfFileReader::PdfFileReader(QFile &file)
    : m_file(file)
{
}

bool PdfFileReader::readTables()
{
    const qint64 size = m_file.size();
    // A file shorter than kTailBytes is read from its start.
    if (!m_file.seek(qMax<qint64>(0, size - kTailBytes)))
        return false;
    const QByteArray tail = m_file.read(kTailBytes);
    const qsizetype trailerAt = tail.lastIndexOf("trailer");
    if (trailerAt < 0)
        return false;
    m_trailer = tail.mid(trailerAt);
    std::optional<qint64> xref = numberAfter(m_trailer, "startxref");
    m_lastXref = xref.value_or(0);
    // Newer sections come first and win.
    for (int sections = 0; xref && sections < 64; ++sections) {
        xref = readSection(*xref);
        if (!m_bSectionRead)
            return false;
    }
    return xref == std::nullopt && !m_offsets.isEmpty();
}

QByteArray PdfFileReader::object(int number)
{
    const auto offset = m_offsets.constFind(number);
    if (offset == m_offsets.constEnd() || !m_file.seek(*offset))
        return {};
    QByteArray text;
    // Reads 4096, then 8192, and so on, appending each chunk, until "endobj" appears. Past 16 MiB,
    // or at the file's end, the object counts as unreadable and empty is returned.
    for (qint64 chunk = 4096; text.size() < 16 * 1024 * 1024; chunk *= 2) {
        text += m_file.read(chunk);
        const qsizetype end = text.indexOf("endobj");
        if (end >= 0)
            return text.left(end + 6);
        if (m_file.atEnd())
            break;
    }
    return {};
}

std::optional<qint64> PdfFileReader::numberAfter(const QByteArray &text, QByteArrayView key)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return std::nullopt;
    qsizetype i = at + key.size();
    while (i < text.size() && std::isspace(uchar(text[i])))
        ++i;
    qint64 value = 0;
    const qsizetype first = i;
    for (; i < text.size() && std::isdigit(uchar(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    return i > first ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> PdfFileReader::readSection(qint64 at)
{
    m_bSectionRead = false;
    if (!m_file.seek(at) || m_file.readLine().trimmed() != "xref")
        return std::nullopt;
    for (;;) {
        const QByteArray line = m_file.readLine().trimmed();
        if (line.startsWith("trailer"))
            break;
        const QList<QByteArray> range = line.split(' ');
        bool firstOk = false, countOk = false;
        const int first = range.value(0).toInt(&firstOk);
        const int count = range.value(1).toInt(&countOk);
        if (range.size() != 2 || !firstOk || !countOk || count < 0)
            return std::nullopt;
        const QByteArray entries = m_file.read(count * kXrefEntryBytes);
        if (entries.size() != count * kXrefEntryBytes)
            return std::nullopt;
        for (int i = 0; i < count; ++i) {
            const char *entry = entries.constData() + i * kXrefEntryBytes;
            // Byte 17 is the type letter of "nnnnnnnnnn ggggg n". Only in-use entries count, and
            // an offset already known from a newer section is kept.
            if (entry[17] == 'n' && !m_offsets.contains(first + i))
                m_offsets.insert(first + i, QByteArray(entry, 10).toLongLong());
        }
    }
    const QByteArray trailer = m_file.read(kTailBytes);
    m_bSectionRead = true;
    // The trailer is cut at its first ">>", so a "/Prev" past the dictionary is not taken. "/Prev
    // 1234" yields 1234; no /Prev ends the chain.
    return numberAfter(trailer.left(trailer.indexOf(">>")), "/Prev ");
}

#pragma once

// Reads the objects of a PDF file as Qt's PDF writer and the incremental updates of
// this program write them: classic cross-reference tables, chained by /Prev. The
// report's writers append their updates to Qt's finished file with it.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <optional>

class QFile;

class PdfFileReader
{
public:
    explicit PdfFileReader(QFile &file);

    // The last trailer and every object's offset. False when the file is not so laid
    // out.
    bool readTables();

    QByteArray trailer() const { return m_trailer; }
    qint64 lastXref() const { return m_lastXref; }

    // The text of the object from "obj" to "endobj", or empty.
    QByteArray object(int number);

    // The whole number that follows the key (and blanks), or nothing.
    static std::optional<qint64> numberAfter(const QByteArray &text, QByteArrayView key);

private:
    // Reads the section at `at` into the offsets not known yet; the section it
    // chains to, if any.
    std::optional<qint64> readSection(qint64 at);

    QFile &m_file;
    QByteArray m_trailer;
    qint64 m_lastXref = 0;
    QHash<int, qint64> m_offsets;
    bool m_bSectionRead = false;
};

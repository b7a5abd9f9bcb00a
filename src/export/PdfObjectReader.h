#pragma once

// Reads single objects of a PDF document Qt's writer has finished, by the offsets of
// its cross-reference table, as PDF text: a value stays the bytes the file holds, and
// the functions below take dictionaries and arrays apart. Nothing is kept but the
// offsets, so reading the pages of a day's report costs no more memory than one page.
//
// Reads what Qt's writer writes: one cross-reference table (no cross-reference
// streams), objects of generation 0.

#include <QByteArray>
#include <QByteArrayView>

#include <string>
#include <utility>
#include <vector>

class QFileDevice;

class PdfObjectReader
{
public:
    // Reads the trailer and the cross-references of the open file. Throws
    // std::runtime_error when they cannot be read.
    explicit PdfObjectReader(QFileDevice &file);

    // The trailer's dictionary.
    const QByteArray &trailer() const { return m_trailer; }
    // Where the cross-reference table starts.
    qint64 crossReferenceOffset() const { return m_iCrossReference; }
    // The value of the object; of a stream, its dictionary. Throws std::runtime_error
    // when it is not in the file or cannot be read.
    QByteArray object(int number);
    // The data of a stream object as the file holds it (not decoded).
    QByteArray streamData(int number);
    // The object a reference refers to; any other value as it is.
    QByteArray resolved(QByteArrayView value);

    // The entries of a dictionary in their order, each name with its slash; none for
    // anything that is no dictionary.
    static std::vector<std::pair<std::string, QByteArray>> entries(QByteArrayView dictionary);
    // The value of one entry; empty when there is none.
    static QByteArray entry(QByteArrayView dictionary, std::string_view key);
    // The items of an array; none for anything that is no array.
    static std::vector<QByteArray> items(QByteArrayView array);
    // The number of the object a reference ("12 0 R") refers to; 0 for anything else.
    static int referenceTo(QByteArrayView value);

private:
    // The object's bytes from its start, at least `length` of them where the file has them.
    QByteArray read(qint64 offset, qint64 length);
    // The value's text after "N 0 obj", and where it ends in `bytes`.
    static QByteArrayView objectValue(QByteArrayView bytes, int number, qsizetype *end);

    QFileDevice &m_file;
    QByteArray m_trailer;
    qint64 m_iCrossReference = 0;
    // Where each object starts, by number; -1 for none.
    std::vector<qint64> m_offsets;
};

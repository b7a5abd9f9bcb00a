// Objects read out of a PDF file as its cross-references place them: values of every
// kind taken apart, the latest version of an object after an update, stream data after
// either line end, objects longer than a first read, and files that cannot be read;
// and a dictionary an update rewrites with entries put in.

#include "export/PdfIncrementalUpdate.h"
#include "export/PdfObjectReader.h"

#include <QTemporaryFile>
#include <QTest>

#include <map>
#include <stdexcept>

namespace {

// A PDF file of the objects (number, text from "obj" to "endobj"), with one
// cross-reference table per version: each later version updates the one before.
QByteArray document(const QList<std::map<int, QByteArray>> &versions, const QByteArray &lineEnd = "\n")
{
    // Offsets are byte positions in this growing buffer, so the header's length shifts every
    // object.
    QByteArray file = "%PDF-1.4\n";
    qint64 previous = -1;
    for (const auto &objects : versions) {
        // The map keeps object numbers sorted, so each table lists them in ascending order.
        std::map<int, qint64> offsets;
        for (const auto &[number, body] : objects) {
            offsets[number] = file.size();
            // The same line end surrounds obj and endobj, so the CR LF variant moves every offset
            // consistently.
            file += QByteArray::number(number) + " 0 obj" + lineEnd + body + lineEnd + "endobj" + lineEnd;
        }
        const qint64 xref = file.size();
        file += "xref\n";
        for (const auto &[number, offset] : offsets) {
            file += QByteArray::number(number) + " 1\n";
            // Each subsection holds one object: the line gives its number and the count 1. The
            // entry is a ten-digit offset, generation 00000 and n, ending in space and LF, which
            // makes the twenty bytes a PDF cross-reference entry takes.
            file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        }
        // Every trailer gets the same /Size and /Root, whatever objects its version holds.
        file += "trailer\n<< /Size 20 /Root 1 0 R";
        if (previous >= 0)
            file += " /Prev " + QByteArray::number(previous);
        // Only the last startxref is at the end of the file, so that version is the one a reader
        // starts from.
        file += " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        previous = xref;
    }
    return file;
}

struct OpenFile
{
    QTemporaryFile file;
    explicit OpenFile(const QByteArray &bytes)
    {
        // The file is flushed and stays open as long as this holder lives, so the reader sees all
        // the bytes.
        if (file.open())
            file.write(bytes);
        file.flush();
    }
};

} // namespace

class TestPdfObjectReader : public QObject
{
    Q_OBJECT

private slots:
    void valuesTakenApart()
    {
        const QByteArray dictionary =
            "<< /Type /Page % a comment\n/Kids [3 0 R 4 5 6 0 R] /Title (a (nested) \\) "
            "string) /Id <0A1B> /Inner << /A [<< /B 7 0 R >>] >> /Count 12 /Done true >>";
        OpenFile open(document({{{1, dictionary}, {3, "[1 2]"}}}));
        PdfObjectReader reader(open.file);

        // object returns just the text between obj and endobj, without the line ends around it.
        QCOMPARE(reader.object(1), dictionary);
        const auto entries = PdfObjectReader::entries(dictionary);
        QStringList keys;
        for (const auto &[key, value] : entries)
            keys << QString::fromStdString(key);
        QCOMPARE(keys, QStringList({"/Type", "/Kids", "/Title", "/Id", "/Inner", "/Count", "/Done"}));
        QCOMPARE(PdfObjectReader::entry(dictionary, "/Title"), QByteArray("(a (nested) \\) string)"));
        QCOMPARE(PdfObjectReader::entry(dictionary, "/Inner"), QByteArray("<< /A [<< /B 7 0 R >>] >>"));
        QCOMPARE(PdfObjectReader::entry(dictionary, "/Missing"), QByteArray());
        // References stay whole; plain numbers beside them stay numbers.
        const std::vector<QByteArray> kids = PdfObjectReader::items(PdfObjectReader::entry(dictionary, "/Kids"));
        QCOMPARE(QList<QByteArray>(kids.begin(), kids.end()), QList<QByteArray>({"3 0 R", "4", "5", "6 0 R"}));
        QCOMPARE(PdfObjectReader::referenceTo(kids[0]), 3);
        // referenceTo gives the object number, or 0 for a value that is not a reference.
        QCOMPARE(PdfObjectReader::referenceTo(kids[1]), 0);
        QCOMPARE(reader.resolved(kids[0]), QByteArray("[1 2]"));
        // resolved replaces a reference with the object's text and returns any other value as it
        // is.
        QCOMPARE(reader.resolved("(text)"), QByteArray("(text)"));
    }

    void latestVersionCounts()
    {
        // Object 1 is rewritten in the second version and object 2 exists only in the first, so
        // looking up object 2 must follow /Prev.
        OpenFile open(document({{{1, "<< /V 1 >>"}, {2, "<< /Old true >>"}}, {{1, "<< /V 2 >>"}}}));
        PdfObjectReader reader(open.file);
        QCOMPARE(reader.object(1), QByteArray("<< /V 2 >>"));
        QCOMPARE(reader.object(2), QByteArray("<< /Old true >>"));
        // trailer is the latest one, the only one that has /Prev.
        QCOMPARE(PdfObjectReader::entry(reader.trailer(), "/Prev").isEmpty(), false);
    }

    void streamData_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<QByteArray>("length");
        QTest::newRow("LF, length given") << QByteArray("\n") << QByteArray("5");
        QTest::newRow("CR LF, length given") << QByteArray("\r\n") << QByteArray("5");
        // The reference points at object 3, whose text is 5, the length of "a\nend".
        QTest::newRow("LF, length in an object") << QByteArray("\n") << QByteArray("3 0 R");
    }

    void streamData()
    {
        QFETCH(QByteArray, lineEnd);
        QFETCH(QByteArray, length);
        // The data holds what would end the stream early if it were searched for.
        OpenFile open(document(
            {{{2, "<< /Length " + length + " >>" + lineEnd + "stream" + lineEnd + "a\nend"}, {3, "5"}}}, lineEnd));
        PdfObjectReader reader(open.file);
        // The data starts after the line end that follows stream, one byte or two, and runs for
        // /Length bytes.
        QCOMPARE(reader.streamData(2), QByteArray("a\nend"));
    }

    void objectLongerThanAFirstRead()
    {
        QByteArray kids = "[";
        // The numbers 100 to 3099 make 900 references of eight bytes and 2100 of nine, over 26,000
        // bytes in all.
        for (int i = 0; i < 3000; ++i)
            kids += QByteArray::number(100 + i) + " 0 R ";
        kids += ']';
        OpenFile open(document({{{1, "<< /Kids " + kids + " >>"}}}));
        PdfObjectReader reader(open.file);
        QCOMPARE(PdfObjectReader::items(PdfObjectReader::entry(reader.object(1), "/Kids")).size(), size_t(3000));
    }

    // The entries read stay as written (a name's #xx too); one put in replaces its
    // key's value in place, or follows them.
    void rewrittenDictionary_data()
    {
        QTest::addColumn<QByteArray>("dictionary");
        QTest::addColumn<QByteArray>("rewritten");
        // /Contents keeps its place with the new value, /Font is appended, and the #20 in the name
        // is left unexpanded.
        QTest::newRow("entries kept and replaced")
            << QByteArray("<< /Odd#20Name (x) /Contents 5 0 R /Keep [1 2] >>")
            << QByteArray("<< /Odd#20Name (x) /Contents [7 0 R] /Keep [1 2] /Font << /F 9 0 R >> >>");
        // With no dictionary, the entries are written in the order given.
        QTest::newRow("no dictionary") << QByteArray() << QByteArray("<< /Contents [7 0 R] /Font << /F 9 0 R >> >>");
    }

    void rewrittenDictionary()
    {
        QFETCH(QByteArray, dictionary);
        QFETCH(QByteArray, rewritten);
        QCOMPARE(
            PdfIncrementalUpdate::mergedDictionary(dictionary, {{"/Contents", "[7 0 R]"}, {"/Font", "<< /F 9 0 R >>"}}),
            rewritten);
    }

    void unreadable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("object");
        const QByteArray good = document({{{1, "<< /A 1 >>"}}});
        QByteArray moved = good;
        moved.replace("1 0 obj", "2 0 obj");
        QByteArray streamTable = good;
        streamTable.replace("xref\n", "7 0 obj\n");
        // Object 0 means the constructor alone must throw.
        QTest::newRow("no startxref") << QByteArray(good).replace("startxref", "startabc") << 0;
        // The keyword that starts the table is replaced by an object header, so startxref points
        // at an object, as a cross-reference stream would have it.
        QTest::newRow("cross-reference stream") << streamTable << 0;
        // The table entry still points at this offset, but the object found there has another
        // number.
        QTest::newRow("object not where its entry says") << moved << 1;
        QTest::newRow("string that never ends") << document({{{1, "<< /A (open >>"}}}) << 1;
        // The file is valid, but object 5 has no entry in its table.
        QTest::newRow("object not in the table") << good << 5;
    }

    void unreadable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, object);
        OpenFile open(bytes);
        // Construction sits inside the block, so a throw from either the constructor or the lookup
        // counts.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, {
            PdfObjectReader reader(open.file);
            if (object > 0)
                reader.object(object);
        });
    }
};

QTEST_GUILESS_MAIN(TestPdfObjectReader)
#include "tst_pdfobjectreader.moc"

#include "export/PdfDocumentInfo.h"

#include "export/PdfFileReader.h"

#include <QByteArray>
#include <QFile>

namespace PdfDocumentInfo {

namespace {

// A text string as UTF-16 with its byte-order mark, in hexadecimal: no character of
// the text can end the string early.
QByteArray pdfText(const QString &sText)
{
    QByteArray bytes("<FEFF");
    for (const QChar c : sText)
        bytes += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return bytes + '>';
}

} // namespace

bool AppendInfo(const QString &sFileName, const TPdfDocumentInfo &info)
{
    QFile file(sFileName);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    PdfFileReader reader(file);
    if (!reader.readTables())
        return false;
    const QByteArray trailer = reader.trailer();
    const auto infoObject = PdfFileReader::numberAfter(trailer, "/Info ");
    const auto rootObject = PdfFileReader::numberAfter(trailer, "/Root ");
    const auto objectCount = PdfFileReader::numberAfter(trailer, "/Size ");
    if (!infoObject || !rootObject || !objectCount)
        return false;
    const qint64 previousXref = reader.lastXref();
    const QByteArray infoText = reader.object(int(*infoObject));
    const qsizetype open = infoText.indexOf("<<");
    const qsizetype close = infoText.lastIndexOf(">>");
    if (open < 0 || close < open)
        return false;

    const qint64 size = file.size();
    QByteArray update = "\n";
    const qint64 objectAt = size + update.size();
    update += QByteArray::number(*infoObject) + " 0 obj\n";
    update += infoText.mid(open, close - open);
    update += "/Author " + pdfText(info.sAuthor) + "\n";
    update += "/Subject " + pdfText(info.sSubject) + "\n";
    update += "/Keywords " + pdfText(info.sKeywords) + "\n";
    update += ">>\nendobj\n";
    const qint64 xrefAt = size + update.size();
    update += "xref\n" + QByteArray::number(*infoObject) + " 1\n";
    update += QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(*objectCount) + "\n/Info " + QByteArray::number(*infoObject)
              + " 0 R\n/Root " + QByteArray::number(*rootObject) + " 0 R\n/Prev " + QByteArray::number(previousXref)
              + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";

    return file.seek(size) && file.write(update) == update.size() && file.flush();
}

} // namespace PdfDocumentInfo

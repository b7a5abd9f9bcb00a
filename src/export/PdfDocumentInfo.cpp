#include "export/PdfDocumentInfo.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

namespace PdfDocumentInfo {

namespace {

// The trailer and startxref of a classic cross-reference table fit in this much.
constexpr qint64 kTailBytes = 1024;
// "nnnnnnnnnn ggggg n\n": one entry of a cross-reference table.
constexpr qint64 kXrefEntryBytes = 20;

// A text string as UTF-16 with its byte-order mark, in hexadecimal: no character of
// the text can end the string early.
QByteArray pdfText(const QString &sText)
{
    QByteArray bytes("<FEFF");
    for (const QChar c : sText)
        bytes += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return bytes + '>';
}

std::optional<qint64> number(const QByteArray &text, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

bool AppendInfo(const QString &sFileName, const TPdfDocumentInfo &info)
{
    QFile file(sFileName);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = file.size();
    if (!file.seek(qMax<qint64>(0, size - kTailBytes)))
        return false;
    const QByteArray tail = file.read(kTailBytes);
    const qsizetype trailerAt = tail.lastIndexOf("trailer");
    if (trailerAt < 0)
        return false;
    const QByteArray trailer = tail.mid(trailerAt);

    const auto infoObject = number(trailer, QRegularExpression(QStringLiteral("/Info (\\d+) 0 R")));
    const auto rootObject = number(trailer, QRegularExpression(QStringLiteral("/Root (\\d+) 0 R")));
    const auto objectCount = number(trailer, QRegularExpression(QStringLiteral("/Size (\\d+)")));
    const auto previousXref = number(trailer, QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")));
    if (!infoObject || !rootObject || !objectCount || !previousXref)
        return false;

    // Where the writer put the information dictionary, from its cross-reference table.
    if (!file.seek(*previousXref))
        return false;
    const QByteArray xrefHead = file.read(64);
    const qsizetype firstEntry = xrefHead.indexOf('\n', xrefHead.indexOf("xref") + 5);
    if (!xrefHead.startsWith("xref") || firstEntry < 0)
        return false;
    if (!file.seek(*previousXref + firstEntry + 1 + *infoObject * kXrefEntryBytes))
        return false;
    bool ok = false;
    const qint64 infoAt = file.read(10).toLongLong(&ok);
    if (!ok || !file.seek(infoAt))
        return false;
    const QByteArray infoText = file.read(4096);
    const qsizetype open = infoText.indexOf("<<");
    const qsizetype close = infoText.indexOf(">>\nendobj");
    if (open < 0 || close < open)
        return false;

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
              + " 0 R\n/Root " + QByteArray::number(*rootObject) + " 0 R\n/Prev " + QByteArray::number(*previousXref)
              + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";

    return file.seek(size) && file.write(update) == update.size() && file.flush();
}

} // namespace PdfDocumentInfo

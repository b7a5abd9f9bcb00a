/*
 * Writes the report's document information into an incremental update, and reads it back from a
 * finished file's bytes through qpdf. Set turns every text into a PDF string. It then either sets
 * the entries on the existing information dictionary, or adds a new dictionary holding them and
 * makes it the trailer's /Info. Read parses the whole file and keeps only the string entries.
 */
#include "export/PdfDocumentInfo.h"

#include "export/PdfIncrementalUpdate.h"
#include "export/PdfObjectReader.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/QPDF.hh>

namespace PdfDocumentInfo {

void Set(PdfIncrementalUpdate &update, const TPdfDocumentInfo &info)
{
    const std::pair<const char *, const QString &> fields[] = {
        {"/Author", info.sAuthor},     {"/Title", info.sTitle},     {"/Subject", info.sSubject},
        {"/Keywords", info.sKeywords}, {"/Creator", info.sCreator},
    };
    // Any character of the texts, in the encoding a reader needs for it.
    const auto text = [](const QString &value) {
        return QByteArray::fromStdString(QPDFObjectHandle::newUnicodeString(value.toStdString()).unparse());
    };
    std::vector<std::pair<std::string, QByteArray>> entries;
    // The five standard fields come first, then the program's own names, which get their slash
    // here.
    for (const auto &[key, value] : fields)
        entries.emplace_back(key, text(value));
    for (const auto &[name, value] : info.entries)
        entries.emplace_back("/" + name.toStdString(), text(value));

    PdfObjectReader &document = update.document();
    const QByteArray current = PdfObjectReader::entry(document.trailer(), "/Info");
    // An indirect information dictionary gets its entries set one by one and keeps its others. A
    // direct dictionary, or none at all, is merged into a new object, since it has no number of
    // its own to rewrite.
    if (const int number = PdfObjectReader::referenceTo(current); number > 0) {
        for (auto &[key, value] : entries)
            update.setKey(number, key, std::move(value));
    } else {
        update.setInfo(update.add(PdfIncrementalUpdate::mergedDictionary(current, entries)));
    }
}

std::optional<QMap<QByteArray, QString>> Read(const QByteArray &file)
{
    try {
        QPDF pdf;
        // A damaged file is repaired as far as qpdf can, quietly: what counts is whether
        // the entries can be read.
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("the report", file.constData(), size_t(file.size()));
        QMap<QByteArray, QString> entries;
        QPDFObjectHandle dictionary = pdf.getTrailer().getKey("/Info");
        if (!dictionary.isDictionary())
            return entries;
        for (const std::string &key : dictionary.getKeys()) {
            QPDFObjectHandle value = dictionary.getKey(key);
            // substr(1) drops the leading slash, so "/Title" is stored as "Title".
            if (value.isString())
                entries.insert(QByteArray::fromStdString(key.substr(1)), QString::fromStdString(value.getUTF8Value()));
        }
        return entries;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace PdfDocumentInfo

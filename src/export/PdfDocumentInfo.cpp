#include "export/PdfDocumentInfo.h"

#include <exception>
#include <utility>

#include <qpdf/QPDF.hh>

namespace PdfDocumentInfo {

void Set(QPDF &pdf, const TPdfDocumentInfo &info)
{
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle dictionary = trailer.getKey("/Info");
    if (!dictionary.isDictionary()) {
        dictionary = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", dictionary);
    }
    const std::pair<const char *, const QString &> entries[] = {
        {"/Author", info.sAuthor},     {"/Title", info.sTitle},     {"/Subject", info.sSubject},
        {"/Keywords", info.sKeywords}, {"/Creator", info.sCreator},
    };
    // Any character of the texts, in the encoding a reader needs for it.
    for (const auto &[key, value] : entries)
        dictionary.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
    for (const auto &[name, value] : info.entries)
        dictionary.replaceKey("/" + name.toStdString(), QPDFObjectHandle::newUnicodeString(value.toStdString()));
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
            if (value.isString())
                entries.insert(QByteArray::fromStdString(key.substr(1)), QString::fromStdString(value.getUTF8Value()));
        }
        return entries;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace PdfDocumentInfo

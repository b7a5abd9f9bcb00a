#include "export/PdfDocumentInfo.h"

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
}

} // namespace PdfDocumentInfo

#pragma once

// The document information of the PDF files (author, title, subject, keywords and
// creator), which readers show as the document's properties.

#include <QString>

class QPDF;

struct TPdfDocumentInfo
{
    QString sAuthor;
    QString sTitle;
    QString sSubject;
    QString sKeywords;
    QString sCreator;
};

namespace PdfDocumentInfo {

// Sets the five entries in the document's information dictionary, which is made when
// the document has none; its other entries (producer, creation date) stay.
void Set(QPDF &pdf, const TPdfDocumentInfo &info);

} // namespace PdfDocumentInfo

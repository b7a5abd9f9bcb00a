#pragma once

// The document information of the PDF files (author, title, subject, keywords and
// creator), which readers show as the document's properties, and entries of the
// program's own beside them.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

class PdfIncrementalUpdate;

struct TPdfDocumentInfo
{
    QString sAuthor;
    QString sTitle;
    QString sSubject;
    QString sKeywords;
    QString sCreator;
    // The program's own entries: each name without its slash ("VexoReportId"), and
    // its text.
    QList<std::pair<QByteArray, QString>> entries;
};

namespace PdfDocumentInfo {

// Sets the entries in the document's information dictionary, which is made when the
// document has none; its other entries (producer, creation date) stay.
void Set(PdfIncrementalUpdate &update, const TPdfDocumentInfo &info);

// The text entries of the information dictionary of a PDF file's bytes, by name
// without the slash; entries that hold no text are left out. None when the bytes are
// no PDF file qpdf can read. Meant for files from anyone: does not throw.
std::optional<QMap<QByteArray, QString>> Read(const QByteArray &file);

} // namespace PdfDocumentInfo

#pragma once

// The document information of a finished PDF file (author, subject, keywords besides
// the title and creator the PDF writer sets itself).
//
// Qt's PDF writer knows no author, subject or keywords, so they are added afterwards
// as an incremental update: the information dictionary is written again with the
// extra entries, followed by a cross-reference section that points at it and a
// trailer that chains to the writer's own. The writer's bytes stay untouched, and
// every reader takes the newest definition of the object.

#include <QString>

struct TPdfDocumentInfo
{
    QString sAuthor;
    QString sTitle;
    QString sSubject;
    QString sKeywords;
    QString sCreator;
};

namespace PdfDocumentInfo {

// Appends author, subject and keywords to the file Qt's PDF writer produced. False
// when the file cannot be read or written or does not end as that writer ends it.
bool AppendInfo(const QString &sFileName, const TPdfDocumentInfo &info);

} // namespace PdfDocumentInfo

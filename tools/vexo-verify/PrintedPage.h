#pragma once

// What a PDF file prints, as a reader sees it rather than as its document information
// says: the number of its pages and the words of its first page with where they stand.
// The only place that reads a page's text; the file may come from anyone.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace PrintedPage {

struct Word
{
    QString sText;
    // In points from the page's top left corner.
    QRectF box;
};

struct Document
{
    int iPages = 0;
    // The first page's width in points.
    qreal fWidth = 0;
    // In reading order: the words of a line, or of a wrapped block of lines, follow
    // each other.
    QList<Word> firstPage;
};

// None when the bytes are no PDF file whose first page can be read.
std::optional<Document> Read(const QByteArray &pdf);

} // namespace PrintedPage

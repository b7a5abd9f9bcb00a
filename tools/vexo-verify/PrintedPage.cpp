#include "PrintedPage.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>

namespace PrintedPage {

namespace {

// The library's complaints about a damaged file would reach the verifier's output;
// what it could not read shows in what it returns.
void quiet(const std::string &, void *) {}

QString text(const poppler::ustring &word)
{
    const poppler::byte_array utf8 = word.to_utf8();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

std::optional<Document> Read(const QByteArray &pdf)
{
    poppler::set_debug_error_function(quiet, nullptr);
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    if (!document || document->is_locked() || document->pages() < 1)
        return std::nullopt;
    const std::unique_ptr<poppler::page> page(document->create_page(0));
    if (!page)
        return std::nullopt;
    Document read;
    read.iPages = document->pages();
    read.fWidth = page->page_rect().width();
    for (const poppler::text_box &box : page->text_list()) {
        const poppler::rectf r = box.bbox();
        read.firstPage.append({text(box.text()), QRectF(r.x(), r.y(), r.width(), r.height())});
    }
    return read;
}

} // namespace PrintedPage

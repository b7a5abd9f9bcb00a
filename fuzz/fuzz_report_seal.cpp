// A report's printed seal read from a file from anyone: the input is the bytes of a
// PDF file, read as vexo-verify --report reads them (qpdf repairs what it can of a
// damaged file). Reading must never crash, a seal read back must give the same seal
// when its entries are read again, and a data filter read from it must name the same
// filter when written again.

#include "export/PdfDocumentInfo.h"
#include "export/ReportSeal.h"

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QMap<QByteArray, QString>> entries = PdfDocumentInfo::Read(file);
    if (!entries)
        return 0;
    const std::optional<TReportSeal> seal = ReportSeal::FromEntries(*entries);
    if (!seal)
        return 0;
    QMap<QByteArray, QString> written;
    for (const auto &[name, value] : ReportSeal::Entries(*seal))
        written.insert(name, value);
    require(ReportSeal::FromEntries(written) == seal);
    if (const std::optional<TSqlFilter> filter = ReportSeal::FilterOf(seal->sDataFilter)) {
        const std::optional<TSqlFilter> again = ReportSeal::FilterOf(ReportSeal::FilterText(*filter));
        require(again && again->sCondition == filter->sCondition && again->values == filter->values);
    }
    return 0;
}

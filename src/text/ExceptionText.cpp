/*
 * Builds the unforeseen-failure message from row ExceptionRaised, filling its two placeholders
 * with the failure's text and kCompanyName.
 */
#include "text/ExceptionText.h"

#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

namespace ExceptionText {

QString Text(const QString &sMessage, int iLNG)
{
    return Catalogue::Format(Catalogue::ExceptionRaised, iLNG, {sMessage, QString::fromUtf16(Catalogue::kCompanyName)});
}

QString What(const std::exception &failure)
{
    return QString::fromUtf8(failure.what());
}

} // namespace ExceptionText

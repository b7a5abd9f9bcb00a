/*
 * Fills catalogue entry ExceptionRaised with a failure message and kCompanyName, and reads an
 * exception's what() text as UTF-8.
 */
#include "core/ExceptionText.h"

#include "core/CatalogueRows.h"
#include "core/MessageCatalogue.h"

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

/*
 * Picks the locale and date pattern for an interface language; dateText applies both, so month
 * names follow forLanguage and the pattern follows dateFormat.
 */
#include "text/LanguageLocale.h"

#include "text/MessageCatalogue.h"

namespace LanguageLocale {

QLocale forLanguage(int iLNG)
{
    if (iLNG == Catalogue::kDanish)
        return QLocale(QLocale::Danish, QLocale::Denmark);
    const QLocale system = QLocale::system();
    // Any English locale, of whatever country, or the C locale is kept, so its own short date
    // pattern is the one used.
    if (system.language() == QLocale::English || system.language() == QLocale::C)
        return system;
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

QString dateFormat(int iLNG)
{
    if (iLNG == Catalogue::kDanish)
        return QStringLiteral("d. MMM yyyy");
    return forLanguage(iLNG).dateFormat(QLocale::ShortFormat);
}

QString dateText(const QDate &date, int iLNG)
{
    return forLanguage(iLNG).toString(date, dateFormat(iLNG));
}

} // namespace LanguageLocale

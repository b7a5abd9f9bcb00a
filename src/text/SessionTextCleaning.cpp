/*
 * Strips the catalogue's illegal characters from session texts and words the operator's notice
 * that lists them all.
 */
#include "text/SessionTextCleaning.h"

#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

bool VerifyStringField(QString &sText)
{
    const qsizetype before = sText.size();
    for (const QString &illegal : Catalogue::IllegalCharacters())
        sText.remove(illegal);
    // Removing can only shorten the text, so an unchanged size means nothing was removed.
    return sText.size() == before;
}

QString IllegalCharacterMessage(int iLNG)
{
    return Catalogue::Format(Catalogue::IllegalCharacterRemoved, iLNG,
                             {Catalogue::IllegalCharacters().join(QString())});
}

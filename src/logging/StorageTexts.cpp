/*
 * Gives the texts the logging shows about storing sessions in a database: Danish when the language
 * number is 1, English for any other value. File names appear with the platform's native
 * separators. The server's error text is placed between paragraphs, which are separated by "\r\r".
 */
#include "logging/StorageTexts.h"

#include <QDir>

namespace StorageTexts {

namespace {

// Only the value 1 selects Danish, so 0, 2, a negative number or any other value gets the English
// text.
bool danish(int iLNG)
{
    return iLNG == 1;
}

// On Windows "C:/data/log.db" is shown as "C:\data\log.db"; elsewhere the name stays as given.
QString shown(const QString &sFileName)
{
    return QDir::toNativeSeparators(sFileName);
}

} // namespace

QString DatabaseBusy(int iLNG)
{
    // Short: the status bar's first panel is narrow on a small window.
    return danish(iLNG) ? QStringLiteral("Databasen er optaget - venter...")
                        : QStringLiteral("Database busy - waiting...");
}

// The two-argument arg fills %1 with the shown file name and %2 with the error in one pass, so a
// "%2" inside the file name is not replaced a second time.
QString WriteFailed(int iLNG, const QString &sFileName, const QString &sError)
{
    return (danish(iLNG) ? QStringLiteral("Sessionen kan ikke gemmes i databasen %1:\r\r%2\r\r"
                                          "Logningen fortsætter. De målinger, der ikke er gemt, bevares og skrives "
                                          "til en ny databasefil ved siden af, når sessionen slutter.")
                         : QStringLiteral("The session cannot be stored in the database %1:\r\r%2\r\r"
                                          "Logging continues. The samples not stored are kept and written to a new "
                                          "database file beside it when the session ends."))
        .arg(shown(sFileName), sError);
}

// iSamples goes into %1 in decimal, so 0 reads "the 0 samples".
QString RecoveryWritten(int iLNG, const QString &sRecoveryFile, int iSamples)
{
    return (danish(iLNG) ? QStringLiteral("Sessionen og de %1 målinger, der ikke kunne gemmes i databasen, er skrevet "
                                          "til:\r\r%2")
                         : QStringLiteral("The session and the %1 samples that could not be stored in the database "
                                          "were written to:\r\r%2"))
        .arg(QString::number(iSamples), shown(sRecoveryFile));
}

QString RecoveryFailed(int iLNG, const QString &sError)
{
    return (danish(iLNG) ? QStringLiteral("De målinger, der ikke kunne gemmes, kunne heller ikke skrives til en ny "
                                          "databasefil:\r\r%1\r\rDe bevares, og der forsøges igen, når sessionen "
                                          "slutter eller programmet lukkes.")
                         : QStringLiteral("The samples that could not be stored could not be written to a new "
                                          "database file either:\r\r%1\r\rThey are kept and written when the next "
                                          "session ends or the program closes."))
        .arg(sError);
}

} // namespace StorageTexts

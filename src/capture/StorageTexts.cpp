/*
 * Builds the operator's messages about the session's store, in Danish when the language index is 1
 * and in English otherwise. Each function picks its template by language and fills the
 * placeholders with QString::arg. Paths are shown with the platform's separators, and paragraphs
 * are broken by a pair of carriage returns. The longer texts put the folder of a file on a line of
 * its own.
 */
#include "capture/StorageTexts.h"

#include <QDir>
#include <QFileInfo>

namespace StorageTexts {

namespace {

bool danish(int iLNG)
{
    return iLNG == 1;
}

QString shown(const QString &sFileName)
{
    return QDir::toNativeSeparators(sFileName);
}

// The folder on a line of its own: it may lie far from the database (the database's
// folder may take no new file), and that is where the operator must look.
QString fileInFolder(int iLNG, const QString &sFileName)
{
    // The name and the absolute folder are given apart; a relative name resolves against the
    // current directory, so "rec/a.db" run from /home/op shows a.db in /home/op/rec.
    const QFileInfo file(sFileName);
    // A two-string arg fills %1 and %2 in one pass, so a % sign inside the file name or folder is
    // never taken as a placeholder.
    return (danish(iLNG) ? QStringLiteral("databasefilen \"%1\" i mappen:\r\r%2")
                         : QStringLiteral("the database file \"%1\" in the folder:\r\r%2"))
        .arg(file.fileName(), shown(file.absolutePath()));
}

} // namespace

QString DatabaseBusy(int iLNG)
{
    // Short: the status bar's first panel is narrow on a small window.
    return danish(iLNG) ? QStringLiteral("Databasen er optaget - venter...")
                        : QStringLiteral("Database busy - waiting...");
}

QString ServerUnreachable(int iLNG)
{
    return danish(iLNG) ? QStringLiteral("Serveren svarer ikke - logger lokalt")
                        : QStringLiteral("Server unreachable - logging locally");
}

QString ServerRefused(int iLNG, const QString &sRecoveryFile, const QString &sError)
{
    // Short first, as the panel may be narrow; the server's "ERROR:" says nothing here.
    QString sReason = sError.section(QLatin1Char('\n'), 0, 0).trimmed();
    // Six characters is the length of "ERROR:". A first line "ERROR:  duplicate key value" leaves
    // "duplicate key value", and any detail lines were already cut by section.
    if (sReason.startsWith(QLatin1String("ERROR:")))
        sReason = sReason.mid(6).trimmed();
    // Only the recovery file's name is shown, not its folder.
    return (danish(iLNG) ? QStringLiteral("Serveren afviste rækker, gemt i \"%1\": %2")
                         : QStringLiteral("Server refused rows, kept in \"%1\": %2"))
        .arg(QFileInfo(sRecoveryFile).fileName(), sReason);
}

QString LeftInSpool(int iLNG, const QString &sServer, const QString &sSpoolFile, qint64 iWrites)
{
    // Any negative count drops the number; 12 gives "12 rows".
    const QString sRows = iWrites < 0
                              ? (danish(iLNG) ? QStringLiteral("Rækkerne") : QStringLiteral("The rows"))
                              : (danish(iLNG) ? QStringLiteral("%1 rækker") : QStringLiteral("%1 rows")).arg(iWrites);
    // All four values go in one arg call, so a % in the server's name or the path cannot be read
    // as a placeholder.
    return (danish(iLNG) ? QStringLiteral("%1 til databaseserveren %2 er ikke nået frem og ligger i spoolen \"%3\" i "
                                          "mappen:\r\r%4\r\rNæste gang programmet starter og skriver til den server, "
                                          "sendes de videre.")
                         : QStringLiteral("%1 bound for the database server %2 did not reach it and are kept in the "
                                          "spool \"%3\" in the folder:\r\r%4\r\rThe next start that writes to that "
                                          "server forwards them."))
        .arg(sRows, sServer, QFileInfo(sSpoolFile).fileName(), shown(QFileInfo(sSpoolFile).absolutePath()));
}

QString LeftSpoolUnreadable(int iLNG, const QString &sSpoolFile, const QString &sError)
{
    return (danish(iLNG) ? QStringLiteral("Spoolen \"%1\", som en anden logger efterlod, kan ikke åbnes (%2); dens "
                                          "rækker bliver liggende der og er ikke sendt til serveren.")
                         : QStringLiteral("The spool \"%1\" another logger left cannot be opened (%2); its rows stay "
                                          "there and have not reached the server."))
        .arg(sSpoolFile, sError);
}

QString WriteFailed(int iLNG, const QString &sFileName, const QString &sError, const QString &sRecoveryFile)
{
    const QString sFailure = (danish(iLNG) ? QStringLiteral("Sessionen kan ikke gemmes i databasen %1:\r\r%2\r\r"
                                                            "Logningen fortsætter. ")
                                           : QStringLiteral("The session cannot be stored in the database %1:\r\r%2\r\r"
                                                            "Logging continues. "))
                                 .arg(shown(sFileName), sError);
    // With no recovery file yet, the closing sentence names no file or folder.
    if (sRecoveryFile.isEmpty()) {
        return sFailure
               + (danish(iLNG) ? QStringLiteral("De målinger, der ikke er gemt, bevares og skrives til en ny "
                                                "databasefil, når sessionen slutter.")
                               : QStringLiteral("The samples not stored are kept and written to a new database file "
                                                "when the session ends."));
    }
    return sFailure
           + (danish(iLNG) ? QStringLiteral("De målinger, der ikke er gemt, bevares og skrives, når sessionen "
                                            "slutter, til ")
                           : QStringLiteral("The samples not stored are kept and written, when the session ends, to "))
           + fileInFolder(iLNG, sRecoveryFile);
}

// The count is filled in before the file text is appended, so the file's name is never scanned for
// placeholders.
QString RecoveryWritten(int iLNG, const QString &sRecoveryFile, int iSamples)
{
    return (danish(iLNG) ? QStringLiteral("Sessionen og de %1 målinger, der ikke kunne gemmes i databasen, er skrevet "
                                          "til ")
                         : QStringLiteral("The session and the %1 samples that could not be stored in the database "
                                          "were written to "))
               .arg(QString::number(iSamples))
           + fileInFolder(iLNG, sRecoveryFile);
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

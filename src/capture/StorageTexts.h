#pragma once

// What the operator is told about the store of the logging session, in English and
// Danish (the language index as the catalogue's: 1 Danish, anything else English).
// The catalogue's numbered table has no rows for these.

#include <QString>

namespace StorageTexts {

// The status bar's text while writes wait for another program's lock on the file.
QString DatabaseBusy(int iLNG);
// The status bar's text while the rows bound for the database server wait in the local
// spool because the server does not take them.
QString ServerUnreachable(int iLNG);
// The status bar's text once the database server refused rows for good with sError:
// they are in sRecoveryFile, named without its folder (the settings folder), and the
// reason is the first line of the server's.
QString ServerRefused(int iLNG, const QString &sRecoveryFile, const QString &sError);
// At the end, iWrites rows bound for the server sServer did not reach it and stay in its
// spool sSpoolFile (its folder named), which the next start that writes to that server
// forwards; iWrites -1 when the spool could not be read to count them.
QString LeftInSpool(int iLNG, const QString &sServer, const QString &sSpoolFile, qint64 iWrites);
// A spool another logger of the server left cannot be opened: its rows stay there.
QString LeftSpoolUnreadable(int iLNG, const QString &sSpoolFile, const QString &sError);
// Writes to sFileName failed for good with sError; logging goes on into memory, and
// the rows go to sRecoveryFile, its folder named, when the session ends. An empty
// sRecoveryFile (none could be made yet) names no place.
QString WriteFailed(int iLNG, const QString &sFileName, const QString &sError, const QString &sRecoveryFile);
// The rows that could not be stored, iSamples samples among them, are in sRecoveryFile
// (its folder named).
QString RecoveryWritten(int iLNG, const QString &sRecoveryFile, int iSamples);
// The rows could not be written to a recovery file either.
QString RecoveryFailed(int iLNG, const QString &sError);

} // namespace StorageTexts

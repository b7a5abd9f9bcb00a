#pragma once

// The rows a logging program could not store in its session database file (another
// program held it locked to the end, the file failed) go to a recovery file: an
// ordinary session database named "<database's name> - recovered <date> <time>.DB3",
// beside the database where its folder takes a file, else in the documents, home or
// temporary folder. Each session there records the database it was bound for
// (kst_recovery_targets); a file written before that records nothing and belongs to
// the database beside it whose name it carries.
//
// The next opening of the database by a program that logs into it brings those rows
// back, so that the session is one, complete, and sealed once: a session the database
// lacks is taken whole; of one it holds, the samples it lacks (a sample is the n-th
// of its timecode in the session; a stored one is never replaced, and one that differs
// from the recovered one is kept and named as a conflict) and the header values of the
// session's end: all of them where the database lacks the end (its row holds what the
// start wrote), else those it has not stored (NULL, or an empty timecode), a value it
// holds otherwise being kept as a conflict. A session that has its end then is sealed
// as finished after an interruption; one without stays for the finishing of
// interrupted sessions. A session sealed in the database already takes nothing: its
// seal vouches for it as it is (and seal rows left without their session row show a
// session removed by other means). Everything is one transaction on the database: a
// failure or a crash leaves the database and the recovery files as they were. Only
// after it committed is each recovery file whose every session is in the database
// renamed "<its name>.merged" (never over an existing file) and kept.

#include <QList>
#include <QString>
#include <QStringList>

namespace SQLite {
class Database;
}

// One session of a recovery file, and what its merge came to.
struct RecoveredSession
{
    enum class Outcome {
        // Its rows are in the database now (or were already, all of them).
        Merged,
        // The database holds it sealed, and lacks rows the recovery file holds: nothing
        // was merged, the recovery file stays as it is.
        SealedWithout,
    };
    QString sReportID;
    QString sTitle;
    Outcome outcome = Outcome::Merged;
    // The database did not hold the session: its header came from the recovery file.
    bool bAdded = false;
    // Samples the database took.
    int iSamplesAdded = 0;
    // Samples the database lacks, for a session that took none (SealedWithout).
    int iSamplesLacking = 0;
    // Header values and samples the database holds otherwise than the recovery file:
    // the stored ones are kept. A column name, or "sample <timecode>".
    QStringList conflicts;
    // As stored after the merge; empty when the database has none yet.
    QString sTimeCodeStart;
    QString sTimeCodeEnd;
    // The merge sealed it (its end is known); otherwise it is sealed when it is
    // finished from its samples, or was sealed before.
    bool bSealed = false;
};

// One recovery file of the database.
struct RecoveryFileMerge
{
    QString sFile;
    // The name it was renamed to; empty when it stays as it was (a session not merged,
    // one for another database or the one being logged, or sError).
    QString sMergedFile;
    QList<RecoveredSession> sessions;
    // Why the file could not be read, or renamed after its rows were merged.
    QString sError;
};

namespace RecoveryMerge {

// The name of a new recovery file for the database sDatabaseFile, made at sStamp
// ("yyyy-MM-dd HH.mm.ss"), without its folder and extension.
QString baseName(const QString &sDatabaseFile, const QString &sStamp);
// Where a recovery file for the database is made, the first folder that takes one.
QStringList folders(const QString &sDatabaseFile);
// Records in the recovery file that the session sReportID was bound for sDatabaseFile.
// False with the reason when the file cannot be written.
bool recordTarget(const QString &sRecoveryFile, const QString &sReportID, const QString &sDatabaseFile,
                  QString &sError);

// The recovery files holding sessions bound for the database that are not merged yet,
// oldest first. Only reads them; a file that cannot be read is listed.
QStringList waitingFiles(const QString &sDatabaseFile);
// What a program that only reads the database says of such a file.
QString waitingText(const QString &sRecoveryFile);

// Merges the recovery files of sDatabaseFile into `database`, its connection, leaving
// sLoggingReportID (the session being logged) and every file holding it as they are.
// The files found, and what came of each, oldest first; none in almost every case.
// Throws SQLite::Exception when the database fails: then nothing was merged or renamed.
QList<RecoveryFileMerge> merge(SQLite::Database &database, const QString &sDatabaseFile,
                               const QString &sLoggingReportID);

// Whether the interrupted sessions of the database may be finished from their samples
// now: not when the merge failed (bMerged false) or a recovery file could not be read,
// for a session whose rows wait there would be sealed without them.
bool finishingMayFollow(bool bMerged, const QList<RecoveryFileMerge> &merged);
// What the log says when they may not.
QString finishingPostponedText(const QString &sDatabase);

// The lines a log gives of what came of the merge into sDatabase.
QStringList logLines(const RecoveryFileMerge &file, const QString &sDatabase);

} // namespace RecoveryMerge

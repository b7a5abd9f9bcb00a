// What is said of recovery files and their merge: the read-only tools' note of a file
// waiting, the log's lines of what a merge came to, and whether finishing interrupted
// sessions may follow. Apart from the merge, which never reads them.

#include "store/RecoveryMerge.h"

#include <QDir>

#include <algorithm>

namespace RecoveryMerge {

// Each file that waitingFiles lists gets this note, its path in the platform's separators.
QString waitingText(const QString &sRecoveryFile)
{
    return QStringLiteral(
               "The recovery file %1 holds rows of this database that are not merged into it yet; the "
               "window or a logger merges them when it next opens the database.")
        .arg(QDir::toNativeSeparators(sRecoveryFile));
}

// Only a file that could not be read has an error and no sessions, so only that blocks finishing.
// A file whose rows were committed but whose rename failed still has sessions, so it does not
// block. Example: one entry with sError "It holds no session tables." and no sessions gives false.
bool finishingMayFollow(bool bMerged, const QList<RecoveryFileMerge> &merged)
{
    return bMerged && std::none_of(merged.cbegin(), merged.cend(), [](const RecoveryFileMerge &file) {
               return file.sessions.isEmpty() && !file.sError.isEmpty();
           });
}

QString finishingPostponedText(const QString &sDatabase)
{
    return QStringLiteral(
               "The sessions of %1 without their end are finished at a later opening, once its recovery "
               "files are merged.")
        .arg(QDir::toNativeSeparators(sDatabase));
}

// Gives one line per session, one more per conflict, then at most one closing line for the file.
QStringList logLines(const RecoveryFileMerge &file, const QString &sDatabase)
{
    const QString sFile = QDir::toNativeSeparators(file.sFile);
    const QString sInto = QDir::toNativeSeparators(sDatabase);
    QStringList lines;
    for (const RecoveredSession &session : file.sessions) {
        const QString sSession = QStringLiteral("Session %1 \"%2\"").arg(session.sReportID, session.sTitle);
        if (session.outcome == RecoveredSession::Outcome::SealedWithout) {
            // The multi-value arg fills %1 to %3, then the number fills %4. A sealed session's
            // conflicts were cleared, so it gets this line only.
            lines << QStringLiteral(
                         "%1 is sealed in %2, and the recovery file %3 holds what it lacks (%4 samples): "
                         "nothing was merged into it; the recovery file is kept as it is.")
                         .arg(sSession, sInto, sFile)
                         .arg(session.iSamplesLacking);
            continue;
        }
        // With 12 samples and bAdded set, this reads "...: 12 samples added, with its header".
        QString sLine = QStringLiteral("%1 merged from the recovery file %2 into %3: %4 samples added%5")
                            .arg(sSession, sFile, sInto)
                            .arg(session.iSamplesAdded)
                            .arg(session.bAdded ? QStringLiteral(", with its header") : QString());
        // The time span is given only when both ends are stored.
        if (!session.sTimeCodeStart.isEmpty() && !session.sTimeCodeEnd.isEmpty())
            sLine += QStringLiteral("; %1 to %2").arg(session.sTimeCodeStart, session.sTimeCodeEnd);
        if (session.bSealed)
            sLine += QStringLiteral("; sealed as finished after an interruption");
        lines << sLine + QLatin1Char('.');
        for (const QString &sConflict : session.conflicts) {
            lines << QStringLiteral(
                         "%1: the stored %2 differs from the one in the recovery file %3; the stored one "
                         "is kept.")
                         .arg(sSession, sConflict, sFile);
        }
    }
    // Checked in this order: renamed, then error without sessions (unreadable), then error with
    // sessions (merged but the rename failed). A file kept for another session or database has
    // none of these and gets no closing line.
    if (!file.sMergedFile.isEmpty())
        lines << QStringLiteral("The recovery file %1 is merged and kept as %2.")
                     .arg(sFile, QDir::toNativeSeparators(file.sMergedFile));
    else if (!file.sError.isEmpty() && file.sessions.isEmpty())
        lines << QStringLiteral("The recovery file %1 cannot be merged: %2").arg(sFile, file.sError);
    else if (!file.sError.isEmpty())
        lines << QStringLiteral("The recovery file %1 keeps its name: %2").arg(sFile, file.sError);
    return lines;
}

} // namespace RecoveryMerge

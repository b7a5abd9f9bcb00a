/*
 * Builds the status-line texts about crash recovery from the browser's reports. merged sorts
 * sessions by outcome and collects the files that could not be merged. finished adds the sessions
 * finished from stored samples after the merge's note. Parts with nothing to list are left out and
 * the rest are joined with a semicolon, so both functions give an empty string when there is
 * nothing to say.
 */
#include "ui/mainwindow/RecoveryNotes.h"

#include "store/RecoveryMerge.h"
#include "store/SessionStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

// The texts keep the main window's translation context, where their Danish is.

namespace RecoveryNotes {

QString merged(const QList<RecoveryFileMerge> &merged, const QString &sFailure)
{
    QStringList mergedNames;
    QStringList sealedNames;
    QStringList unmerged;
    for (const RecoveryFileMerge &file : merged) {
        for (const RecoveredSession &session : file.sessions) {
            // Each session shows as its report ID and quoted title, e.g. 42 "Run 3".
            const QString sName = QStringLiteral("%1 \"%2\"").arg(session.sReportID, session.sTitle);
            (session.outcome == RecoveredSession::Outcome::Merged ? mergedNames : sealedNames).append(sName);
        }
        // A file with an error is named by its file name alone; the sessions it did yield are
        // still listed above.
        if (!file.sError.isEmpty())
            unmerged.append(QFileInfo(file.sFile).fileName());
    }
    // sFailure is listed among the unmerged files exactly as given.
    if (!sFailure.isEmpty())
        unmerged.append(sFailure);
    QStringList notes;
    if (!mergedNames.isEmpty())
        notes.append(QCoreApplication::translate("TfrmMain", "Merged from recovery files: %1")
                         .arg(mergedNames.join(QStringLiteral(", "))));
    if (!sealedNames.isEmpty())
        notes.append(QCoreApplication::translate("TfrmMain", "Sealed, so not merged from recovery files: %1")
                         .arg(sealedNames.join(QStringLiteral(", "))));
    if (!unmerged.isEmpty())
        notes.append(QCoreApplication::translate("TfrmMain", "Recovery files not merged: %1")
                         .arg(unmerged.join(QStringLiteral(", "))));
    // Worked: one merged session and one failed file give "Merged from recovery files: 42 "Run 3";
    // Recovery files not merged:" followed by the file's name.
    return notes.join(QStringLiteral("; "));
}

QString finished(const QList<FinishedSession> &finished, const QString &sMergeNote)
{
    // With no finished sessions, only the merge note shows, followed by the log hint; with both
    // empty, the result is empty.
    if (finished.isEmpty()) {
        if (sMergeNote.isEmpty())
            return {};
        return QCoreApplication::translate("TfrmMain", "%1 (Help > Show Log)").arg(sMergeNote);
    }
    QStringList names;
    for (const FinishedSession &session : finished)
        names.append(QStringLiteral("%1 \"%2\"").arg(session.sReportID, session.sTitle));
    const QString sFinished = QCoreApplication::translate(
                                  "TfrmMain", "Finished after a crash, from their stored samples: %1 (Help > Show Log)")
                                  .arg(names.join(QStringLiteral(", ")));
    // The merge note comes first. The log hint then appears once, at the end, since the finished
    // text already carries it.
    return sMergeNote.isEmpty() ? sFinished : sMergeNote + QStringLiteral("; ") + sFinished;
}

} // namespace RecoveryNotes

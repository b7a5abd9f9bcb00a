#pragma once

// The status line that tells the operator, after a database was opened, what became of
// the sessions a crash left behind: merged from recovery files, not merged as they were
// sealed, files that could not be merged, and sessions finished from their stored
// samples. The log has each session's detail; the line says that there is some.
//
// Apart from the window as it is a text of its own, made from the browser's reports.

#include <QList>
#include <QString>

struct FinishedSession;
struct RecoveryFileMerge;

namespace RecoveryNotes {

// What merging the recovery files came to; empty when there was nothing to merge.
QString merged(const QList<RecoveryFileMerge> &merged, const QString &sFailure);
// The status line once the interrupted sessions are finished, after the merge's note;
// empty when neither has anything to say.
QString finished(const QList<FinishedSession> &finished, const QString &sMergeNote);

} // namespace RecoveryNotes

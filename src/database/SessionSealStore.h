#pragma once

// The seals of a session database: one row per sealed session in kst_session_seals,
// a table beside the two of the file format, made when the first session is sealed.
// Files without it read as before; their sessions are unsealed.
//
// All functions work on an open connection and throw SQLite::Exception on failure.

#include "database/SealVerdict.h"

#include <SQLiteCpp/Database.h>

#include <QList>
#include <QString>

class SampleRecords;

namespace SessionSealStore {

// Seals the session as it is stored now, replacing an earlier seal of it (the
// program's own end of a session rewrites its row). bAfterInterruption marks a
// session that a crash left open and the next opening finished. With the samples'
// records as their writer kept them, the rows are not read back.
void seal(SQLite::Database &database, const QString &sReportID, bool bAfterInterruption,
          const SampleRecords *samples = nullptr);

enum class LaterSeal { Sealed, SealedAlready, NotEnded };
// Seals an ended session that has no seal yet, on the operator's request, marked
// "sealed later". Writes nothing for a session that has a seal, or has no end
// timecode (it may still be being logged).
LaterSeal sealLater(SQLite::Database &database, const QString &sReportID);

// Checks every session row, oldest first, or only those with the report id.
QList<SealVerdict> verify(SQLite::Database &database, const QString &sReportID = {});
// Checks one session. Given the records of all its samples as stored, read in the
// same pass that loaded them, those are chained instead of the rows read again.
SealVerdict verifySession(SQLite::Database &database, const QString &sReportID, const SampleRecords *samples);

} // namespace SessionSealStore

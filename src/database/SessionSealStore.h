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

namespace SessionSealStore {

// Seals the session as it is stored now, replacing an earlier seal of it (the
// program's own end of a session rewrites its row). bAfterInterruption marks a
// session that a crash left open and the next opening finished.
void seal(SQLite::Database &database, const QString &sReportID, bool bAfterInterruption);

// Checks every session row, oldest first, or only those with the report id.
QList<SealVerdict> verify(SQLite::Database &database, const QString &sReportID = {});

} // namespace SessionSealStore

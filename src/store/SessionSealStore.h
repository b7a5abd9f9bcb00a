#pragma once

// The seals of a session store: one row per sealed session in kst_session_seals, a
// table beside the two of the file format, made when the first session is sealed.
// Files without it read as before; their sessions are unsealed.
//
// The rules are the same for every store: each function works on the store's seal
// tables (SealTables), or on an open database file, and throws the store's exception
// (SQLite::Exception for a file) on failure.

#include "seal/SealVerdict.h"

#include <SQLiteCpp/Database.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class SampleRecords;
class SealTables;
class StationKey;

namespace SessionSealStore {

// Seals the session as it is stored now and signs the seal with the key (unsigned when
// the key is not valid), replacing an earlier seal of it together with its edit history
// (the program's own end of a session rewrites its row). bAfterInterruption marks a
// session that a crash left open and the next opening finished. With the samples'
// records as their writer kept them, the rows are not read back.
void seal(SealTables &tables, const QString &sReportID, bool bAfterInterruption, const StationKey &key,
          const SampleRecords *samples = nullptr);
void seal(SQLite::Database &database, const QString &sReportID, bool bAfterInterruption, const StationKey &key,
          const SampleRecords *samples = nullptr);
// The same, signed with the station's key (StationKey::station()).
void seal(SQLite::Database &database, const QString &sReportID, bool bAfterInterruption,
          const SampleRecords *samples = nullptr);

// Whether the session has a seal, whatever its state, or rows left of one (its
// signature, its edits): either way the program never seals it anew.
bool isSealed(SealTables &tables, const QString &sReportID);
// Why a session whose seal was removed is not sealed again, naming what is left of its
// seal ("its signature and 2 edits"): the message for the person who asked.
QString sealRemovedMessage(SealTables &tables, const QString &sReportID);
bool isSealed(SQLite::Database &database, const QString &sReportID);

// Removes the session's seal with its signature and edit history, for a session the
// program deletes: rows left of it would read as a seal removed by other means.
void forget(SealTables &tables, const QString &sReportID);
void forget(SQLite::Database &database, const QString &sReportID);

enum class LaterSeal { Sealed, SealedAlready, NotEnded, SealRemoved };
// Seals an ended session that has no seal yet, on the operator's request, marked
// "sealed later" and signed with the key like any seal. Writes nothing for a session
// that has a seal, has rows left of a removed one (SealRemoved; sealRemovedMessage()
// says which), or has no end timecode (it may still be being logged).
LaterSeal sealLater(SealTables &tables, const QString &sReportID, const StationKey &key);
LaterSeal sealLater(SQLite::Database &database, const QString &sReportID, const StationKey &key);
// The same, signed with the station's key.
LaterSeal sealLater(SQLite::Database &database, const QString &sReportID);

// Checks every session, oldest first, or only the one with the report id: one verdict
// per report id. A signature counts when it is by one of the trusted keys (raw public
// keys). Report ids that have seal rows or samples but no session row follow, altered.
QList<SealVerdict> verify(SealTables &tables, const QString &sReportID, const QList<QByteArray> &trustedKeys);
QList<SealVerdict> verify(SQLite::Database &database, const QString &sReportID, const QList<QByteArray> &trustedKeys);
// The same, trusting the station's known keys (StationKey::knownKeys()).
QList<SealVerdict> verify(SQLite::Database &database, const QString &sReportID = {});
// Checks the session (its first row) in the database file, opened read-only on a
// connection of its own, trusting the station's known keys: the check the session
// browser and the report run. None when the file or the session cannot be read. Does
// not throw.
std::optional<SealVerdict> verifyFile(const QString &sFileName, const QString &sReportID);

} // namespace SessionSealStore

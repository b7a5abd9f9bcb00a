#pragma once

// The edit history of sealed sessions: each change the program makes to a sealed
// session's descriptive information appends one row per changed field to
// kst_session_edits, a table beside the seals. The rows form a hash chain that starts
// at the seal's chain head, and the seal's signature is renewed over the chain's new
// head, so an edit through the program keeps the session intact while a row changed,
// removed or added by any other means breaks it. docs/session-seal.md gives the bytes.
//
// All functions work on a store's seal tables and throw the store's exception on failure.

#include "seal/SealTables.h"
#include "seal/SessionEdit.h"

#include <SQLiteCpp/Database.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class StationKey;

namespace SessionEditHistory {

// The columns of kst_sessions an edit may change: the descriptive information.
const QStringList &editableFields();

// The editable fields of a sealed session as stored, taken before its header is
// rewritten; empty for a session without a seal, whose edits are not recorded.
struct Snapshot
{
    using Value = SealTables::StoredValue;
    QList<Value> values;
};
Snapshot take(SealTables &tables, const QString &sReportID);

// After the header was rewritten: appends one row for each editable field whose stored
// value now differs from the snapshot. The seal is signed anew with the key when its
// signature, by one of the trusted keys, vouched for the history as it was; a seal
// stored unsigned stays so, and any other is left as it was. Nothing for an empty
// snapshot. Returns the rows appended.
int record(SealTables &tables, const QString &sReportID, const Snapshot &before, const StationKey &key,
           const QList<QByteArray> &trustedKeys);

// The history followed from the seal's raw chain head.
struct Chain
{
    qint64 iEdits = 0;
    // The first row (counted from 1) whose stored link is not the one computed; 0 when
    // every link matches.
    qint64 iFirstBroken = 0;
    // Raw 32-byte head computed over the rows as stored; the seal's head without rows.
    QByteArray head;
    // Per edited field, the encoding (as quote() renders it) of the value it held when
    // sealed (the first edit's old value) and of the value the last edit gave it.
    QHash<QString, QByteArray> sealedValues;
    QHash<QString, QByteArray> lastValues;
    // The first edited field whose stored value is not the one its last edit gave it;
    // empty when each holds its last edit's value.
    QString sUneditedField;
};
Chain follow(SealTables &tables, const QString &sReportID, const QByteArray &sealHead);

// The session's edits, oldest first; none for a store without a history.
QList<SessionEdit> list(SealTables &tables, const QString &sReportID);
// The same in a database file.
QList<SessionEdit> list(SQLite::Database &database, const QString &sReportID);

// Drops the session's history, as a new seal of it covers its header as it is.
void forget(SealTables &tables, const QString &sReportID);

} // namespace SessionEditHistory

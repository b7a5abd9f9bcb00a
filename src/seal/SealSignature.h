#pragma once

// The signature of a seal: the station key's Ed25519 signature over the seal's signed
// record, kept with the head of the session's edit history in kst_seal_signatures, a
// table beside kst_session_seals. The record is built from the stored rows
// (SealTables::signedRecord), for signing and for checking alike; docs/session-seal.md
// gives its bytes.
//
// All functions work on a store's seal tables and throw the store's exception on failure.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class SealTables;
class StationKey;

namespace SealSignature {

// A seal's signature row as stored.
struct Stored
{
    // Edits in the history when it was signed, and the raw 32-byte head of the
    // history's chain then (the seal's chain head when there were none).
    qint64 iEdits = 0;
    QByteArray editHead;
    // Raw key and signature; both empty when the seal was stored unsigned.
    QByteArray publicKey;
    QByteArray signature;
};

enum class Check { Valid, Invalid, UnknownKey };

// Writes the session's signature row: the history's edit count and head, signed with
// the key; unsigned when the key is not valid. The seal row must be stored.
void sign(SealTables &tables, const QString &sReportID, qint64 iEdits, const QByteArray &editHead,
          const StationKey &key);

// The session's signature row; none when the store or the session has none.
std::optional<Stored> read(SealTables &tables, const QString &sReportID);

// Whether the stored signature is one of a trusted key over the record as stored now.
Check check(SealTables &tables, const QString &sReportID, const Stored &stored, const QList<QByteArray> &trustedKeys);

} // namespace SealSignature

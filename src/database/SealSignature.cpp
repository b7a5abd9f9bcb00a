/*
 * Keeps one row per report id in kst_seal_signatures. The row holds the edit count and edit-chain
 * head that the signature covers, and optionally a public key and a libsodium detached signature.
 * sign stores the edit fields first, then signs a record that the database builds by quoting the
 * seal row joined to that row, so one signature covers both the seal and its edit history. read
 * decodes a stored row, and check verifies it against a record rebuilt from the current rows and a
 * trusted key list. Only sign creates the table; read and forget treat a missing table as no row.
 */
#include "database/SealSignature.h"

#include "database/SealKeyText.h"
#include "database/StationKey.h"

#include <SQLiteCpp/Statement.h>

#include <sodium.h>

namespace {

// Rows are found by sReportId, which is UNIQUE, so the INSERT OR REPLACE in sign replaces a
// session's row rather than adding a second one.
constexpr const char *kCreateSignaturesTable =
    "CREATE TABLE IF NOT EXISTS kst_seal_signatures (nId INTEGER PRIMARY KEY ASC,sReportId TEXT UNIQUE,"
    "iEdits INTEGER,sEditHead TEXT,sPublicKey TEXT,sSignature TEXT);";
constexpr const char *kSignaturesTableProbe =
    "SELECT 1 FROM sqlite_master WHERE type='table' AND name='kst_seal_signatures';";
constexpr const char *kStoreEdits =
    "INSERT OR REPLACE INTO kst_seal_signatures (sReportId,iEdits,sEditHead) VALUES (?,?,?);";
constexpr const char *kStoreSignature = "UPDATE kst_seal_signatures SET sPublicKey=?,sSignature=? WHERE sReportId=?;";
constexpr const char *kReadSignature =
    "SELECT iEdits,sEditHead,sPublicKey,sSignature FROM kst_seal_signatures WHERE sReportId=?;";
constexpr const char *kForget = "DELETE FROM kst_seal_signatures WHERE sReportId=?;";
// The signed record: every value as quote() renders it, so the storage class is signed
// too, and one text cannot run into the next.
constexpr const char *kSignedRecord =
    "SELECT 'VEXO-SEAL-SIGNATURE-1,'||quote(s.sAlgorithm)||','||quote(s.sReportId)||','||quote(s.iSamples)||','||"
    "quote(s.sChainHead)||','||quote(s.sSealedAt)||','||quote(s.sHost)||','||quote(s.bAfterInterruption)||','||"
    "quote(g.iEdits)||','||quote(g.sEditHead) FROM kst_session_seals s JOIN kst_seal_signatures g ON "
    "g.sReportId=s.sReportId WHERE s.sReportId=?;";

std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

bool hasTable(SQLite::Database &database)
{
    SQLite::Statement probe(database, kSignaturesTableProbe);
    return probe.executeStep();
}

// The JOIN yields a row only when both the seal and its signature row exist; otherwise an empty
// array comes back. quote() output is text, so reading it as a blob gives exactly its bytes.
QByteArray signedRecord(SQLite::Database &database, const QString &sReportID)
{
    SQLite::Statement record(database, kSignedRecord);
    record.bind(1, utf8(sReportID));
    if (!record.executeStep())
        return {};
    const SQLite::Column value = record.getColumn(0);
    return QByteArray(static_cast<const char *>(value.getBlob()), value.getBytes());
}

QByteArray base64Of(const SQLite::Column &column)
{
    if (column.isNull())
        return {};
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        QByteArray(column.getText()), QByteArray::AbortOnBase64DecodingErrors);
    // Present but unreadable is not the same as absent: a single byte that no key or
    // signature has stands for it, so that it fails the check rather than pass as unsigned.
    return decoded ? decoded.decoded : QByteArray(1, '\0');
}

} // namespace

namespace SealSignature {

void sign(SQLite::Database &database, const QString &sReportID, qint64 iEdits, const QByteArray &editHead,
          const StationKey &key)
{
    database.exec(kCreateSignaturesTable);
    // INSERT OR REPLACE rewrites the whole row, so sPublicKey and sSignature become NULL here. A
    // key that fails isValid therefore leaves the row unsigned, holding only the edit count and
    // head.
    SQLite::Statement store(database, kStoreEdits);
    store.bind(1, utf8(sReportID));
    store.bind(2, static_cast<int64_t>(iEdits));
    store.bind(3, editHead.toHex().toStdString());
    store.exec();
    if (!key.isValid())
        return;
    // The record is read only after the count and head are stored, because it takes them from this
    // very row; the signature then covers them along with the seal.
    const QByteArray record = signedRecord(database, sReportID);
    if (record.isEmpty())
        throw SQLite::Exception("The session's seal is not stored.");
    SQLite::Statement signature(database, kStoreSignature);
    signature.bind(1, SealKeyText::publicKey(key.publicKey()).toStdString());
    signature.bind(2, key.sign(record).toBase64().toStdString());
    signature.bind(3, utf8(sReportID));
    signature.exec();
}

std::optional<Stored> read(SQLite::Database &database, const QString &sReportID)
{
    if (!hasTable(database))
        return std::nullopt;
    SQLite::Statement row(database, kReadSignature);
    row.bind(1, utf8(sReportID));
    if (!row.executeStep())
        return std::nullopt;
    Stored stored;
    stored.iEdits = row.getColumn(0).getInt64();
    stored.editHead = QByteArray::fromHex(row.getColumn(1).getText());
    stored.publicKey = base64Of(row.getColumn(2));
    stored.signature = base64Of(row.getColumn(3));
    return stored;
}

Check check(SQLite::Database &database, const QString &sReportID, const Stored &stored,
            const QList<QByteArray> &trustedKeys)
{
    // The key is checked first, so a key outside the list gives UnknownKey before any signature
    // work.
    if (!trustedKeys.contains(stored.publicKey))
        return Check::UnknownKey;
    const QByteArray record = signedRecord(database, sReportID);
    // Sizes are checked before libsodium reads its fixed-length buffers; the single byte base64Of
    // returns for an unreadable value fails here as Invalid.
    if (sodium_init() < 0 || stored.signature.size() != crypto_sign_BYTES
        || stored.publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return Check::Invalid;
    const bool bValid = crypto_sign_verify_detached(
                            reinterpret_cast<const unsigned char *>(stored.signature.constData()),
                            reinterpret_cast<const unsigned char *>(record.constData()),
                            static_cast<unsigned long long>(record.size()),
                            reinterpret_cast<const unsigned char *>(stored.publicKey.constData()))
                        == 0;
    return bValid ? Check::Valid : Check::Invalid;
}

void forget(SQLite::Database &database, const QString &sReportID)
{
    // Without the table there is nothing to delete, and the DELETE would fail on the missing
    // table.
    if (!hasTable(database))
        return;
    SQLite::Statement drop(database, kForget);
    drop.bind(1, utf8(sReportID));
    drop.exec();
}

} // namespace SealSignature

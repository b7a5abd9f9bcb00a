/*
 * Signs and checks seals. sign() stores the edit count and head, which clears any earlier
 * signature, then signs the record rebuilt from the stored rows; read() turns the stored texts
 * back into raw bytes; check() verifies the signature over the record as the tables give it now.
 * Because the record is rebuilt each time, any later change to a signed column changes the record
 * and fails verification.
 */
#include "seal/SealSignature.h"

#include "seal/SealKeyText.h"
#include "seal/SealTables.h"
#include "seal/StationKey.h"

#include <sodium.h>

namespace {

QByteArray base64Of(const std::optional<QString> &text)
{
    if (!text)
        return QByteArray();
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text->toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    // Present but unreadable is not the same as absent: a single byte that no key or
    // signature has stands for it, so that it fails the check rather than pass as unsigned.
    return decoded ? decoded.decoded : QByteArray(1, '\0');
}

} // namespace

namespace SealSignature {

void sign(SealTables &tables, const QString &sReportID, qint64 iEdits, const QByteArray &editHead,
          const StationKey &key)
{
    // Written first, so that an invalid key still leaves an unsigned row for the current history,
    // and so that the record read next carries these values.
    tables.storeSignedHistory(sReportID, iEdits, QString::fromLatin1(editHead.toHex()));
    if (!key.isValid())
        return;
    const QByteArray record = tables.signedRecord(sReportID);
    if (record.isEmpty())
        tables.fail("The session's seal is not stored.");
    tables.storeSignature(sReportID, SealKeyText::publicKey(key.publicKey()),
                          QString::fromLatin1(key.sign(record).toBase64()));
}

std::optional<Stored> read(SealTables &tables, const QString &sReportID)
{
    const std::optional<SealTables::SignatureRow> row = tables.signature(sReportID);
    if (!row)
        return std::nullopt;
    Stored stored;
    stored.iEdits = row->iEdits;
    stored.editHead = QByteArray::fromHex(row->sEditHead.toUtf8());
    stored.publicKey = base64Of(row->sPublicKey);
    stored.signature = base64Of(row->sSignature);
    return stored;
}

Check check(SealTables &tables, const QString &sReportID, const Stored &stored, const QList<QByteArray> &trustedKeys)
{
    // The key is looked up before the signature, so a signature by an untrusted key, or an
    // unsigned row's empty key, gives UnknownKey unless the list holds that exact value.
    if (!trustedKeys.contains(stored.publicKey))
        return Check::UnknownKey;
    const QByteArray record = tables.signedRecord(sReportID);
    // Wrong lengths, including the single byte that base64Of() gives for unreadable text, are
    // Invalid before anything reaches libsodium.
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

} // namespace SealSignature

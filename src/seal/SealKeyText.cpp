/*
 * Converts Ed25519 public keys between raw bytes and base64 text, makes SHA-256 fingerprints
 * grouped in fours, and parses key lists line by line through fromText().
 */
#include "seal/SealKeyText.h"

#include <sodium.h>

namespace SealKeyText {

QString publicKey(const QByteArray &publicKey)
{
    return QString::fromLatin1(publicKey.toBase64());
}

QByteArray fromText(QStringView text)
{
    // Decoding aborts on any character outside base64, and a decoded length other than 32 bytes
    // also gives empty, so empty always means the text is not a key.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kPublicKeyBytes)
        return {};
    return decoded.decoded;
}

QString fingerprint(const QByteArray &publicKey)
{
    if (publicKey.isEmpty())
        return {};
    // The 32-byte digest gives 64 hex digits, which come out as 16 groups of four.
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char *>(publicKey.constData()),
                       static_cast<unsigned long long>(publicKey.size()));
    return grouped(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(sizeof digest)).toHex()));
}

QString grouped(const QString &sHex)
{
    QString text;
    // For example, "3f2a91c0ab" gives "3f2a 91c0 ab"; a short last group is kept as it is.
    for (qsizetype i = 0; i < sHex.size(); i += 4) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += sHex.mid(i, 4);
    }
    return text;
}

bool readList(const QByteArray &text, QList<QByteArray> &keys, int &iBadLine)
{
    keys.clear();
    iBadLine = 0;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Lines are trimmed before the tests, so an indented '#' still marks a comment. Each key
        // is kept once, in the order first seen, and a bad line empties the list, so a partial
        // list is never returned.
        const QByteArray key = fromText(QString::fromLatin1(line));
        if (key.isEmpty()) {
            keys.clear();
            iBadLine = int(i) + 1;
            return false;
        }
        if (!keys.contains(key))
            keys.append(key);
    }
    return true;
}

} // namespace SealKeyText

#include "core/CredentialCipher.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <utility>

namespace {

// The running key: the high byte masks each byte, and each cipher byte moves the key
// on, so one changed byte changes everything after it.
constexpr quint16 kStartKey = 0x6C3B;
constexpr quint16 kMultiplier = 0x9A2D;
constexpr quint16 kAddend = 0x47E1;

constexpr char kSeparator = '|';

// Settings are written on the user-interface thread only, so a plain static suffices.
ScopedCredentialPause::Pause g_pause;

// A random byte is 0 to 254.
constexpr unsigned kRandomByteLimit = 255;
constexpr qsizetype kRandomPairs = qsizetype(kRandomByteLimit) * kRandomByteLimit;

quint16 nextKey(quint16 key, quint8 cipherByte)
{
    return quint16((quint32(key) + cipherByte) * kMultiplier + kAddend);
}

QByteArray encipher(const QByteArray &clear)
{
    QByteArray out(clear.size(), Qt::Uninitialized);
    quint16 key = kStartKey;
    for (qsizetype i = 0; i < clear.size(); ++i) {
        const quint8 cipherByte = quint8(clear[i]) ^ quint8(key >> 8);
        out[i] = char(cipherByte);
        key = nextKey(key, cipherByte);
    }
    return out;
}

QByteArray decipher(const QByteArray &cipher)
{
    QByteArray out(cipher.size(), Qt::Uninitialized);
    quint16 key = kStartKey;
    for (qsizetype i = 0; i < cipher.size(); ++i) {
        const quint8 cipherByte = quint8(cipher[i]);
        out[i] = char(cipherByte ^ quint8(key >> 8));
        key = nextKey(key, cipherByte);
    }
    return out;
}

// The 16-bit sum of the bytes, inverted.
quint16 checkValue(QByteArrayView bytes)
{
    quint16 sum = 0;
    for (const char byte : bytes)
        sum = quint16(sum + quint8(byte));
    return sum ^ 0xFFFF;
}

QByteArray hexDigits(unsigned value, int width)
{
    return QByteArray::number(value, 16).rightJustified(width, '0').toUpper();
}

bool isHexText(QByteArrayView text)
{
    for (const char ch : text) {
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f')))
            return false;
    }
    return true;
}

} // namespace

CredentialCipher::CredentialCipher(const QDateTime &moment)
    : m_timestamp(moment.toString(QStringLiteral("yyyy-MM-dd_hh:mm:ss:zzz")).toLatin1())
{
}

QString CredentialCipher::EncryptCredential(const QString &credential)
{
    // The moment is the same for the whole write, so the random bytes alone keep its
    // records apart (as long as pairs are left to draw).
    quint16 pair = 0;
    do {
        pair = quint16(QRandomGenerator::global()->bounded(kRandomByteLimit) << 8
                       | QRandomGenerator::global()->bounded(kRandomByteLimit));
    } while (m_randomPairs.contains(pair) && m_randomPairs.size() < kRandomPairs);
    m_randomPairs.insert(pair);
    const unsigned r1 = pair >> 8;
    const unsigned r2 = pair & 0xFF;

    QByteArray record;
    record += hexDigits(r1, 2);
    record += kSeparator;
    record += credential.toUtf8();
    record += kSeparator;
    record += hexDigits(r2, 2);
    record += kSeparator;
    record += m_timestamp;
    record += kSeparator;
    record += hexDigits(checkValue(record), 4);

    return QString::fromLatin1(encipher(record).toBase64());
}

std::chrono::milliseconds CredentialPause()
{
    const std::chrono::milliseconds drawn(QRandomGenerator::global()->bounded(kRandomByteLimit));
    return g_pause ? g_pause(drawn) : drawn;
}

ScopedCredentialPause::ScopedCredentialPause(Pause pause)
    : m_previous(std::exchange(g_pause, std::move(pause)))
{
}

ScopedCredentialPause::~ScopedCredentialPause()
{
    g_pause = std::move(m_previous);
}

TDecryptedCredential DecryptCredential(const QString &stored)
{
    TDecryptedCredential result;
    result.sCredential = stored;

    // Base64 text is ASCII; anything else cannot decode.
    const QByteArray encoded = stored.toLatin1();
    if (stored.size() % 4 != 0 || encoded != stored.toUtf8()) {
        result.bFormatError = true;
        return result;
    }
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        result.bFormatError = true;
        return result;
    }

    const QByteArray clear = decipher(*decoded);
    if (clear.size() < 4)
        return result;
    const QByteArrayView body = QByteArrayView(clear).first(clear.size() - 4);
    const QByteArrayView check = QByteArrayView(clear).last(4);
    bool ok = false;
    if (!isHexText(check) || check.toByteArray().toUInt(&ok, 16) != checkValue(body) || !ok)
        return result;

    // R1 | credential | R2 | timestamp | (check value). Only the credential may hold a
    // separator, so it runs from the first separator to the third from the end.
    const QList<QByteArray> fields = body.toByteArray().split(kSeparator);
    if (fields.size() < 5)
        return result;
    QByteArray credential = fields[1];
    for (qsizetype i = 2; i < fields.size() - 3; ++i)
        credential += kSeparator + fields[i];

    // Latin-1 text with letters beyond ASCII is never valid UTF-8 in practice (a
    // letter would have to follow "Ã" or "Â" exactly as UTF-8 encodes it).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(credential);
    result.sCredential = utf8.hasError() ? QString::fromLatin1(credential) : text;
    result.bDeciphered = true;
    return result;
}

#include "seal/StationKey.h"

#include "core/FileAccess.h"
#include "seal/SealKeyText.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sodium.h>

namespace {

// RFC 8410: an Ed25519 private key in PKCS #8 is this DER prefix and the 32-byte seed,
// so openssl and other tools read the file as it is.
const QByteArray kPkcs8Prefix = QByteArray::fromHex("302e020100300506032b657004220420");
constexpr char kPemBegin[] = "-----BEGIN PRIVATE KEY-----";
constexpr char kPemEnd[] = "-----END PRIVATE KEY-----";

constexpr QFileDevice::Permissions kOwnerOnly = FileAccess::kOwnerOnly;

QByteArray pemOf(const QByteArray &seed)
{
    return QByteArray(kPemBegin) + '\n' + (kPkcs8Prefix + seed).toBase64() + '\n' + kPemEnd + '\n';
}

QByteArray seedOf(const QByteArray &pem)
{
    const qsizetype begin = pem.indexOf(kPemBegin);
    const qsizetype end = pem.indexOf(kPemEnd);
    if (begin < 0 || end < begin)
        return {};
    const qsizetype body = begin + qsizetype(sizeof kPemBegin) - 1;
    const QByteArray::FromBase64Result der = QByteArray::fromBase64Encoding(
        pem.mid(body, end - body).simplified().replace(' ', QByteArray()), QByteArray::AbortOnBase64DecodingErrors);
    if (!der || der.decoded.size() != kPkcs8Prefix.size() + crypto_sign_SEEDBYTES
        || !der.decoded.startsWith(kPkcs8Prefix))
        return {};
    return der.decoded.mid(kPkcs8Prefix.size());
}

QByteArray newSeed()
{
    QByteArray seed(crypto_sign_SEEDBYTES, '\0');
    randombytes_buf(seed.data(), size_t(seed.size()));
    return seed;
}

bool startSodium(QString &sError)
{
    if (sodium_init() >= 0)
        return true;
    sError = QStringLiteral("The signature library could not be started.");
    return false;
}

} // namespace

QString StationKey::defaultFolder()
{
    return SettingsLocation::dataFolder();
}

StationKey StationKey::station()
{
    QString sError;
    const StationKey key = open(defaultFolder(), sError);
    if (!key.isValid())
        qWarning("%s", qPrintable(sError));
    return key;
}

QList<QByteArray> StationKey::stationKnownKeys()
{
    QList<QByteArray> keys;
    QString sError;
    if (!knownKeys(defaultFolder(), keys, sError))
        qWarning("%s", qPrintable(sError));
    return keys;
}

StationKey StationKey::fromSeed(const QByteArray &seed)
{
    StationKey key;
    key.m_publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    key.m_secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(key.m_publicKey.data()),
                             reinterpret_cast<unsigned char *>(key.m_secretKey.data()),
                             reinterpret_cast<const unsigned char *>(seed.constData()));
    return key;
}

StationKey StationKey::read(const QString &sPath, QString &sError)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly)) {
        sError = QStringLiteral("The station key %1 cannot be read: %2").arg(sPath, file.errorString());
        return {};
    }
    if (FileAccess::othersMayRead(sPath) || FileAccess::othersMayWrite(sPath)) {
        sError = QStringLiteral(
                     "The station key %1 may be read or written by other users, so it is not used. "
                     "Make it readable and writable by its owner only (chmod 600), or make a new key "
                     "with vexo-verify --new-key.")
                     .arg(sPath);
        return {};
    }
    const QByteArray seed = seedOf(file.readAll());
    if (seed.isEmpty()) {
        sError = QStringLiteral("The station key %1 holds no Ed25519 private key.").arg(sPath);
        return {};
    }
    return fromSeed(seed);
}

bool StationKey::remember(const QString &sFolder, const QByteArray &publicKey, QString &sError)
{
    QList<QByteArray> keys;
    if (!readKnownKeys(sFolder, keys, sError))
        return false;
    if (keys.contains(publicKey))
        return true;
    QFile file(QDir(sFolder).filePath(kKnownKeysFile));
    // Made its owner's alone whatever the umask: a file others may write is refused.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerOnly) || !file.setPermissions(kOwnerOnly)
        || file.write(SealKeyText::publicKey(publicKey).toLatin1() + '\n') < 0 || !file.flush()) {
        sError = QStringLiteral("The station's known keys %1 cannot be written: %2")
                     .arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

bool StationKey::knownKeys(const QString &sFolder, QList<QByteArray> &keys, QString &sError)
{
    if (!readKnownKeys(sFolder, keys, sError))
        return false;
    // The station's own key is known whether or not the file still names it: a lost
    // file must not make every seal of this station read as signed by a stranger. It is
    // read, never made, and only when its file is the owner's alone.
    const QString sKeyPath = QDir(sFolder).filePath(kPrivateKeyFile);
    if (QFileInfo::exists(sKeyPath)) {
        QString sKeyError;
        const StationKey current = read(sKeyPath, sKeyError);
        if (current.isValid() && !keys.contains(current.publicKey()))
            keys.append(current.publicKey());
    }
    return true;
}

bool StationKey::readKnownKeys(const QString &sFolder, QList<QByteArray> &keys, QString &sError)
{
    keys.clear();
    QFile file(QDir(sFolder).filePath(kKnownKeysFile));
    if (!file.exists())
        return true;
    if (FileAccess::othersMayWrite(file.fileName())) {
        sError = QStringLiteral(
                     "The station's known keys %1 may be written by other users, so they are not trusted. "
                     "Make the file writable by its owner only (chmod 600).")
                     .arg(file.fileName());
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        sError =
            QStringLiteral("The station's known keys %1 cannot be read: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    int iBadLine = 0;
    if (!SealKeyText::readList(file.readAll(), keys, iBadLine)) {
        sError = QStringLiteral("Line %1 of %2 is no public key.").arg(iBadLine).arg(file.fileName());
        return false;
    }
    return true;
}

StationKey StationKey::open(const QString &sFolder, QString &sError)
{
    if (!startSodium(sError))
        return {};
    const QString sPath = QDir(sFolder).filePath(kPrivateKeyFile);
    if (!QFileInfo::exists(sPath)) {
        FileAccess::makeOwnerOnlyFolder(sFolder);
        // Written whole under another name first and then given its name, which never
        // replaces a file: of two processes making a key at once, the first one wins.
        QTemporaryFile draft(QDir(sFolder).filePath(kPrivateKeyFile + QStringLiteral(".XXXXXX")));
        if (!draft.open() || !draft.setPermissions(kOwnerOnly) || draft.write(pemOf(newSeed())) < 0 || !draft.flush()) {
            sError = QStringLiteral("The station key cannot be made in %1: %2").arg(sFolder, draft.errorString());
            return {};
        }
        draft.close();
        if (QFile::rename(draft.fileName(), sPath))
            draft.setAutoRemove(false);
    }
    StationKey key = read(sPath, sError);
    if (key.isValid() && !remember(sFolder, key.publicKey(), sError))
        return {};
    return key;
}

StationKey StationKey::replace(const QString &sFolder, QString &sError)
{
    if (!startSodium(sError))
        return {};
    FileAccess::makeOwnerOnlyFolder(sFolder);
    // The key being replaced is among the known keys already: it was remembered when
    // it was first used, and a key never used signed nothing.
    const QString sPath = QDir(sFolder).filePath(kPrivateKeyFile);
    QSaveFile file(sPath);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) || file.write(pemOf(newSeed())) < 0
        || !file.commit()) {
        sError = QStringLiteral("The station key %1 cannot be written: %2").arg(sPath, file.errorString());
        return {};
    }
    return open(sFolder, sError);
}

QByteArray StationKey::sign(const QByteArray &message) const
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char *>(m_secretKey.constData()));
    return signature;
}

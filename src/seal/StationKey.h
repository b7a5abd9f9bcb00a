#pragma once

// The station's Ed25519 key, which signs every seal this user's program makes. It
// lives in the folder of the program's settings, made on first use:
//
// - station-key.pem: the private key (PKCS #8, PEM), readable and writable by its
//   owner only. A file that anyone else may read or write is refused: a key others
//   can read proves nothing.
// - known-keys: every public key this station has had, the current one included, one
//   key text (SealKeyText) per line. Verifying trusts these, so seals made before the
//   key was replaced keep verifying and keep naming the key that signed them. A file
//   that others may write (or that belongs to another user) is refused: anyone could
//   add a key to it. Both files are made their owner's alone, in a folder that is too.
//
// Several processes of one user may make the key at the same moment; one key wins
// and all of them use it.

#include <QByteArray>
#include <QList>
#include <QString>

class StationKey
{
public:
    static inline const QString kPrivateKeyFile = QStringLiteral("station-key.pem");
    static inline const QString kKnownKeysFile = QStringLiteral("known-keys");

    // The folder of the program's settings.
    static QString defaultFolder();

    // The key and the known keys in defaultFolder(), as sealing and verifying in the
    // program use them. When they cannot be had: a key that is not valid, no known
    // keys, and the reason in the warning log.
    static StationKey station();
    static QList<QByteArray> stationKnownKeys();

    // The station's key in sFolder, made when there is none yet. Not valid when the
    // key cannot be made or is refused; sError then says why, in words for the user.
    static StationKey open(const QString &sFolder, QString &sError);
    // A new key for the station; the public key of the one it replaces stays among the
    // known keys. Not valid on failure, with sError as above.
    static StationKey replace(const QString &sFolder, QString &sError);
    // The public keys of known-keys in sFolder, and the current key of sFolder when it
    // has a usable one, even if the file is missing or does not name it. False when the
    // file cannot be read, may be written by others, or a line is no key (sError says
    // which).
    static bool knownKeys(const QString &sFolder, QList<QByteArray> &keys, QString &sError);

    bool isValid() const { return !m_secretKey.isEmpty(); }
    // The raw 32 bytes.
    QByteArray publicKey() const { return m_publicKey; }
    // The Ed25519 signature of the message: 64 bytes.
    QByteArray sign(const QByteArray &message) const;

private:
    static StationKey fromSeed(const QByteArray &seed);
    static StationKey read(const QString &sPath, QString &sError);
    static bool remember(const QString &sFolder, const QByteArray &publicKey, QString &sError);
    // The keys the file names, and only those.
    static bool readKnownKeys(const QString &sFolder, QList<QByteArray> &keys, QString &sError);

    QByteArray m_secretKey;
    QByteArray m_publicKey;
};

#pragma once

// The stored form of the network instruments' user names and passwords in the
// settings file. Not a protection against a determined reader: it keeps credentials
// from being read over a shoulder and makes two stored copies of the same password
// differ.

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>

// Enciphers the credentials of one settings write. Each record carries the moment of
// the write and two random bytes that no other record of the write carries, so no two
// stored copies of one credential are alike.
class CredentialCipher
{
public:
    explicit CredentialCipher(const QDateTime &moment);

    // Builds, enciphers and Base64-encodes one credential, as UTF-8 so that every
    // character is kept.
    QString EncryptCredential(const QString &credential);

private:
    QByteArray m_timestamp;
    QSet<quint16> m_randomPairs;
};

// How long a settings write waits before it takes the moment its credentials carry:
// a random time below a quarter of a second, drawn anew by each call. One wait per
// write keeps the moments of two writes apart; the writer waits it on a timer, so no
// thread is held.
std::chrono::milliseconds CredentialPause();

// Replaces the pause for as long as the object lives (the previous rule comes back
// when it goes): `pause` gets the duration drawn and returns the one to wait. Tests
// shorten or count the pauses with it; install it on the thread that writes the
// settings, before the write starts.
class ScopedCredentialPause
{
public:
    using Pause = std::function<std::chrono::milliseconds(std::chrono::milliseconds drawn)>;

    explicit ScopedCredentialPause(Pause pause);
    ~ScopedCredentialPause();
    ScopedCredentialPause(const ScopedCredentialPause &) = delete;
    ScopedCredentialPause &operator=(const ScopedCredentialPause &) = delete;

private:
    Pause m_previous;
};

struct TDecryptedCredential
{
    // The credential, or the stored text unchanged when it did not decipher: a
    // credential written in clear by hand is used as it stands.
    QString sCredential;
    bool bDeciphered = false;
    // The stored text is no Base64 text at all; the caller logs it.
    bool bFormatError = false;
};

// Reads both stored forms: UTF-8 inside the cipher, and the older 8-bit code page
// (Latin-1), told apart by whether the credential's bytes are valid UTF-8.
TDecryptedCredential DecryptCredential(const QString &stored);

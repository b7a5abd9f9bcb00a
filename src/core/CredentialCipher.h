#pragma once

// The stored form of the network instruments' user names and passwords in the
// settings file. Not a protection against a determined reader: it keeps credentials
// from being read over a shoulder and makes two stored copies of the same password
// differ.

#include <QString>

#include <chrono>
#include <functional>

// Builds, enciphers and Base64-encodes one credential, as UTF-8 so that every
// character is kept. Pauses for up to a quarter of a second (a random part of the
// record), so two calls never give the same text.
QString EncryptCredential(const QString &credential);

// The pause of EncryptCredential, given the random duration drawn for it. The
// program sleeps for that long. Every settings file written pays it at least twice,
// so tests replace it for as long as the object lives (the previous pause comes back
// when it goes). Install it on the thread that stores the credentials, while none is
// being stored.
class ScopedCredentialPause
{
public:
    using Pause = std::function<void(std::chrono::milliseconds drawn)>;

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

#pragma once

// The stored form of the network instruments' user names and passwords in the
// settings file. Not a protection against a determined reader: it keeps credentials
// from being read over a shoulder and makes two stored copies of the same password
// differ.

#include <QString>

// Builds, enciphers and Base64-encodes one credential, as UTF-8 so that every
// character is kept. Pauses for up to a quarter of a second (a random part of the
// record), so two calls never give the same text.
QString EncryptCredential(const QString &credential);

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

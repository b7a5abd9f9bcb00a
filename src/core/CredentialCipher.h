#pragma once

// The stored form of the network instruments' user names and passwords in the
// settings file. Not a protection against a determined reader: it keeps credentials
// from being read over a shoulder and makes two stored copies of the same password
// differ.

#include <QString>

// Builds, enciphers and Base64-encodes one credential. Pauses for up to a quarter of
// a second (a random part of the record), so two calls never give the same text.
// Characters outside Latin-1 are stored as "?".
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

TDecryptedCredential DecryptCredential(const QString &stored);

#pragma once

// The text forms of a station's Ed25519 public key, as vexo-verify prints them, the
// known-keys file and a trusted-keys file hold them, and the seal table stores them:
// docs/session-seal.md describes them for other tools.

#include <QByteArray>
#include <QList>
#include <QString>

namespace SealKeyText {

// Raw key bytes: 32.
constexpr int kPublicKeyBytes = 32;

// Standard base64 of the 32 raw bytes: 44 characters on one line.
QString publicKey(const QByteArray &publicKey);
// The raw key of such a text (surrounding blanks ignored); empty when it is not one.
QByteArray fromText(QStringView text);
// The key's fingerprint: SHA-256 of the 32 raw bytes in lower-case hexadecimal, in
// groups of four digits separated by blanks ("3f2a 91c0 ..."); empty for no key.
QString fingerprint(const QByteArray &publicKey);
// A hexadecimal text in groups of four digits separated by blanks, as fingerprints and
// chain heads are printed for people to compare.
QString grouped(const QString &sHex);

// The keys of a key list: one key text per line; blank lines and lines starting with
// '#' are skipped. A line that is no key makes the whole list unusable: false, with
// its line number (from 1) in iBadLine.
bool readList(const QByteArray &text, QList<QByteArray> &keys, int &iBadLine);

} // namespace SealKeyText

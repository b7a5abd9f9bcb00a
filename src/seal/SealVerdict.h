#pragma once

// What checking one stored session against its seal found.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct SealVerdict
{
    // SignatureInvalid: the seal's signature does not verify over the seal as stored.
    // UnknownKey: the seal is signed by a key that is not trusted.
    enum class State { Intact, Altered, Unsealed, SignatureInvalid, UnknownKey };

    QString sReportID;
    State state = State::Unsealed;
    // Altered: the first sample (counted from 1, in logging order) whose link no longer
    // matches; 0 when the break is not in the samples.
    qint64 iFirstBrokenSample = 0;
    // Altered: the sealed column of kst_sessions that differs; empty when none does.
    QString sField;
    // Altered: the first row of the edit history (counted from 1) that was changed,
    // removed or added by other means; 0 when the history holds.
    qint64 iAlteredEdit = 0;
    // Altered: a part of the seal or of the session that is gone or doubled, in the
    // verifier's words: "session row missing", "session row repeated", "seal removed",
    // "signature removed". Empty when none is.
    QString sDamage;
    // The chain head and the signature hold, but the locating marks (the seal's field
    // and chain marks, the edit rows' links) were changed: they no longer tell where a
    // later change would be, but they never decide whether the session is intact.
    bool bMarksDamaged = false;
    // Finished and sealed by a later start of the program, after the one logging it was
    // interrupted (a crash, a power cut): its end is its last stored sample.
    bool bSealedAfterInterruption = false;
    // Sealed on request, some time after the session ended: the seal vouches only for
    // the session as it was stored then.
    bool bSealedLater = false;
    // Edits the program recorded since the session was sealed.
    qint64 iEdits = 0;
    // The raw public key the seal names as its signer; empty for a seal stored unsigned.
    QByteArray publicKey;
    // The seal as stored, as a report prints it: the chain head in lower-case hexadecimal,
    // when (UTC, ISO 8601) and on which host it was sealed. Empty for an unsealed session.
    QString sChainHead;
    QString sSealedAt;
    QString sHost;

    // "intact", "unsealed", "signature invalid", "unknown key", or "altered: " and
    // where ("sample 17", "field sTitle", "edit 2", "chain head", "seal removed" ...):
    // the verifier's words, which scripts read. An intact session adds its
    // qualifiers() in brackets ("intact (sealed later, 2 edits)").
    QString text() const;
    // What an intact seal's line adds, in the verifier's words and in this order: how
    // it came to be sealed ("sealed later" or "finished after an interruption"),
    // "unsigned", the edits ("2 edits") and "marks damaged". Empty for any other state.
    QStringList qualifiers() const;
    // The fingerprint of the key that signed the seal (SealKeyText::fingerprint);
    // empty for an unsigned seal.
    QString keyFingerprint() const;
    // Intact, but with nothing to prove who sealed it.
    bool isUnsigned() const { return state == State::Intact && publicKey.isEmpty(); }
};

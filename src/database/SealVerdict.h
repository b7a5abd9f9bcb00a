#pragma once

// What checking one stored session against its seal found.

#include <QByteArray>
#include <QString>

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
    // where ("sample 17", "field sTitle", "edit 2", "chain head"): the verifier's
    // words, which scripts read. An intact session adds in brackets that its seal is
    // unsigned and how many edits it has ("intact (unsigned, 2 edits)").
    QString text() const;
    // The fingerprint of the key that signed the seal (SealKeyText::fingerprint);
    // empty for an unsigned seal.
    QString keyFingerprint() const;
    // Intact, but with nothing to prove who sealed it.
    bool isUnsigned() const { return state == State::Intact && publicKey.isEmpty(); }
};

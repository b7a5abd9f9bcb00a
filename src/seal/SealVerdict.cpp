#include "seal/SealVerdict.h"

#include "seal/SealKeyText.h"

#include <QStringList>

QString SealVerdict::text() const
{
    switch (state) {
    case State::Intact: {
        const QStringList notes = qualifiers();
        return notes.isEmpty() ? QStringLiteral("intact")
                               : QStringLiteral("intact (%1)").arg(notes.join(QStringLiteral(", ")));
    }
    case State::Unsealed:
        return QStringLiteral("unsealed");
    case State::SignatureInvalid:
        return QStringLiteral("signature invalid");
    case State::UnknownKey:
        return QStringLiteral("unknown key");
    case State::Altered:
        break;
    }
    if (!sDamage.isEmpty())
        return QStringLiteral("altered: ") + sDamage;
    if (iAlteredEdit > 0)
        return QStringLiteral("altered: edit ") + QString::number(iAlteredEdit);
    if (!sField.isEmpty())
        return QStringLiteral("altered: field ") + sField;
    if (iFirstBrokenSample > 0)
        return QStringLiteral("altered: sample ") + QString::number(iFirstBrokenSample);
    return QStringLiteral("altered: chain head");
}

QStringList SealVerdict::qualifiers() const
{
    QStringList notes;
    if (state != State::Intact)
        return notes;
    // A seal made later vouches for less than one made at the session's end: a script
    // reading only this line must see it.
    if (bSealedLater)
        notes << QStringLiteral("sealed later");
    // Its end was taken from its last stored sample, not given by the program ending it:
    // what came after that sample was never stored.
    if (bSealedAfterInterruption)
        notes << QStringLiteral("finished after an interruption");
    if (publicKey.isEmpty())
        notes << QStringLiteral("unsigned");
    if (iEdits > 0)
        notes << (iEdits == 1 ? QStringLiteral("1 edit") : QStringLiteral("%1 edits").arg(iEdits));
    if (bMarksDamaged)
        notes << QStringLiteral("marks damaged");
    return notes;
}

QString SealVerdict::keyFingerprint() const
{
    return SealKeyText::fingerprint(publicKey);
}

/*
 * Turns a seal verdict into the short status text shown to the operator, in English or Danish
 * chosen by the language number. Status() covers every state and, for Altered, names the most
 * specific cause it knows. PrintedBefore() gives the earlier wording of an intact seal finished
 * after an interruption, and empty text for any other verdict.
 */
#include "seal/SealStatusText.h"

#include "text/MessageCatalogue.h"

#include <QStringList>

namespace SealStatusText {

namespace {

QString text(int iLNG, const char *english, const char *danish)
{
    // Any language other than Danish gets English.
    return QString::fromUtf8(iLNG == Catalogue::kDanish ? danish : english);
}

// The wording of a session finished after an interruption: reports printed before
// named it "sealed after an interruption", and unsigned ones did not name it.
enum class Wording { Current, BeforeFinishedAfterInterruption };

// The circumstances of an intact seal worth knowing: how it came to be made and the
// edits recorded since.
QString intact(const SealVerdict &verdict, int iLNG, Wording wording)
{
    const bool bCurrent = wording == Wording::Current;
    const QString sInterrupted = bCurrent
                                     ? text(iLNG, "finished after an interruption", "afsluttet efter en afbrydelse")
                                     : text(iLNG, "sealed after an interruption", "forseglet efter en afbrydelse");
    // An unsigned intact seal drops every note except the interruption, and names that only in the
    // current wording.
    if (verdict.isUnsigned()) {
        const QString sUnsigned = text(iLNG, "intact, but unsigned", "intakt, men ikke underskrevet");
        // A session whose end was taken from its last sample is told so, signed or not.
        return bCurrent && verdict.bSealedAfterInterruption ? QStringLiteral("%1 (%2)").arg(sUnsigned, sInterrupted)
                                                            : sUnsigned;
    }
    QStringList notes;
    if (verdict.bSealedLater)
        notes << text(iLNG, "sealed later, on request", "forseglet senere, efter ønske");
    if (verdict.bSealedAfterInterruption)
        notes << sInterrupted;
    // Notes keep this order: 3 edits on a seal made later gives "intact (sealed later, on request;
    // 3 edits)".
    if (verdict.iEdits == 1)
        notes << text(iLNG, "1 edit", "1 redigering");
    else if (verdict.iEdits > 1)
        notes << text(iLNG, "%1 edits", "%1 redigeringer").arg(verdict.iEdits);
    if (verdict.bMarksDamaged)
        notes << text(iLNG, "its locating marks were changed", "dens markeringer er ændret");
    const QString sIntact = text(iLNG, "intact", "intakt");
    return notes.isEmpty() ? sIntact : QStringLiteral("%1 (%2)").arg(sIntact, notes.join(QStringLiteral("; ")));
}

} // namespace

QString Status(const std::optional<SealVerdict> &verdict, int iLNG)
{
    if (!verdict)
        return text(iLNG, "could not be checked", "kunne ikke kontrolleres");
    // Every state but Altered returns in the switch; Altered falls through to find its cause
    // below.
    switch (verdict->state) {
    case SealVerdict::State::Intact:
        return intact(*verdict, iLNG, Wording::Current);
    case SealVerdict::State::Unsealed:
        return text(iLNG, "not sealed", "ikke forseglet");
    case SealVerdict::State::SignatureInvalid:
        return text(iLNG, "signature invalid", "underskriften er ugyldig");
    case SealVerdict::State::UnknownKey:
        return text(iLNG, "signed by an unknown key", "underskrevet med en ukendt nøgle");
    case SealVerdict::State::Altered:
        break;
    }
    // The verifier's words for what is gone or doubled, in the operator's.
    static const struct
    {
        const char *sDamage;
        const char *english;
        const char *danish;
    } kDamages[] = {
        {"session row missing", "altered (the session's row is missing)", "ændret (sessionens række mangler)"},
        {"session row repeated", "altered (the session's row is there twice)",
         "ændret (sessionens række findes to gange)"},
        {"seal removed", "altered (the seal was removed)", "ændret (forseglingen er fjernet)"},
        {"signature removed", "altered (the signature was removed)", "ændret (underskriften er fjernet)"},
    };
    // Known damage words, matched exactly, are tried first, then the altered edit, the field and
    // the first broken sample, where numbers count only above 0; when none applies, only the chain
    // head differs.
    for (const auto &damage : kDamages) {
        if (verdict->sDamage == QLatin1String(damage.sDamage))
            return text(iLNG, damage.english, damage.danish);
    }
    if (verdict->iAlteredEdit > 0)
        return text(iLNG, "altered at edit %1", "ændret ved redigering %1").arg(verdict->iAlteredEdit);
    if (!verdict->sField.isEmpty())
        return text(iLNG, "altered in the field %1", "ændret i feltet %1").arg(verdict->sField);
    if (verdict->iFirstBrokenSample > 0)
        return text(iLNG, "altered at sample %1", "ændret ved måling %1").arg(verdict->iFirstBrokenSample);
    return text(iLNG, "altered (the chain head differs)", "ændret (kædens hoved afviger)");
}

QString PrintedBefore(const std::optional<SealVerdict> &verdict, int iLNG)
{
    // Empty unless the verdict is intact and the seal was made after an interruption.
    if (!verdict || verdict->state != SealVerdict::State::Intact || !verdict->bSealedAfterInterruption)
        return {};
    return intact(*verdict, iLNG, Wording::BeforeFinishedAfterInterruption);
}

} // namespace SealStatusText

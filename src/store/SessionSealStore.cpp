#include "store/SessionSealStore.h"

#include "seal/SampleRecords.h"
#include "seal/SealSignature.h"
#include "seal/SessionChain.h"
#include "seal/SessionEditHistory.h"
#include "seal/SqliteSealTables.h"
#include "seal/StationKey.h"
#include "store/dbSQLite.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSysInfo>

namespace {

// How many samples the seals of one batch of a check may count: their marks and their
// chains' take 4 bytes each per sample.
constexpr qint64 kSamplesChainedAtOnce = qint64(1) << 23;

// What bAfterInterruption holds: how the session came to be sealed. It is part of the
// signed record, so a seal made later cannot pass for one made at the session's end.
enum Occasion { AtItsEnd = 0, AfterInterruption = 1, LaterOnRequest = 2 };

// The seal's own values, as a report prints them, whatever the check finds.
void describeSeal(SealVerdict &verdict, const SealTables::SealRow &seal)
{
    verdict.sChainHead = seal.sChainHead;
    verdict.bSealedAfterInterruption = seal.iOccasion == AfterInterruption;
    verdict.bSealedLater = seal.iOccasion == LaterOnRequest;
    verdict.sSealedAt = seal.sSealedAt;
    verdict.sHost = seal.sHost;
}

// Where the chain that the head shows broken breaks, by the seal's marks: the first
// sealed field or link that differs. A session that only grew or shrank breaks just
// past the shorter one; with marks that tell nothing, only the head is known to differ.
void locateBreak(SealVerdict &verdict, const SealTables::SealRow &seal, const SessionChain &chain)
{
    const QStringList &fields = SessionChain::sealedFields();
    const QByteArray fieldMarks = chain.fieldMarks();
    for (int i = 0; i < fields.size(); ++i) {
        const qsizetype at = qsizetype(i) * SessionChain::kMarkBytes;
        if (seal.fieldMarks.mid(at, SessionChain::kMarkBytes) != fieldMarks.mid(at, SessionChain::kMarkBytes)) {
            verdict.sField = fields.at(i);
            return;
        }
    }
    const QByteArray links = chain.chainMarks();
    const qint64 iCommon = qMin(chain.samples(), seal.iSamples);
    for (qint64 i = 0; i < iCommon; ++i) {
        const qsizetype at = qsizetype(i) * SessionChain::kMarkBytes;
        if (seal.chainMarks.mid(at, SessionChain::kMarkBytes) != links.mid(at, SessionChain::kMarkBytes)) {
            verdict.iFirstBrokenSample = i + 1;
            return;
        }
    }
    if (chain.samples() != seal.iSamples)
        verdict.iFirstBrokenSample = iCommon + 1;
}

// What is left of a seal whose row is gone: its signature row and its edit rows.
QStringList leftOf(SealTables &tables, const QString &sReportID)
{
    QStringList parts;
    if (tables.signature(sReportID))
        parts << QStringLiteral("its signature");
    const qsizetype iEdits = tables.edits(sReportID).size();
    if (iEdits == 1)
        parts << QStringLiteral("1 edit");
    else if (iEdits > 1)
        parts << QStringLiteral("%1 edits").arg(iEdits);
    return parts;
}

// A session's check up to its chain, which is computed apart so that the chains of a
// whole store can be computed in one pass over its samples.
struct Check
{
    SealVerdict verdict;
    // The chain is still to decide; otherwise the verdict is final.
    bool bNeedsChain = false;
    std::optional<SealTables::SealRow> seal;
    std::optional<SealSignature::Stored> signature;
    SessionEditHistory::Chain edits;
    QByteArray sealedHead;
};

// The head and the signature decide; the marks only locate a break the head shows.
Check beforeChain(SealTables &tables, const QString &sReportID, bool bKeepsSignatures)
{
    Check check;
    SealVerdict &verdict = check.verdict;
    verdict.sReportID = sReportID;
    check.seal = tables.seal(sReportID);
    if (!check.seal) {
        // A seal is never removed by the program: what is left of one tells that it was
        // there, and the session must not pass as one that never had a seal.
        if (!leftOf(tables, sReportID).isEmpty()) {
            verdict.state = SealVerdict::State::Altered;
            verdict.sDamage = QStringLiteral("seal removed");
        }
        return check;
    }
    const SealTables::SealRow &seal = *check.seal;
    describeSeal(verdict, seal);
    check.sealedHead = QByteArray::fromHex(seal.sChainHead.toUtf8());

    verdict.state = SealVerdict::State::Altered;
    if (seal.sAlgorithm != SessionChain::kAlgorithm) {
        verdict.sField = QStringLiteral("sAlgorithm");
        return check;
    }
    check.signature = SealSignature::read(tables, sReportID);
    const std::optional<SealSignature::Stored> &signature = check.signature;
    // A row removed is never the program's doing once the store keeps signatures, but
    // for a seal from before them; the history's count and head went with it.
    if (!signature && bKeepsSignatures && !tables.sealedBeforeSignatures(sReportID)) {
        verdict.sDamage = QStringLiteral("signature removed");
        return check;
    }
    // The edit history first: the header is checked against the values its last edits
    // gave, and the chain against the values the fields held when sealed. Its computed
    // head and count, signed with the seal, prove it; the rows' links only say where a
    // history that does not give them was changed.
    check.edits = SessionEditHistory::follow(tables, sReportID, check.sealedHead);
    const SessionEditHistory::Chain &edits = check.edits;
    verdict.iEdits = edits.iEdits;
    // Without edits the history's head is the seal's, which the chain itself checks.
    const bool bHistoryAsSigned = signature ? signature->iEdits == edits.iEdits
                                                  && (edits.iEdits == 0 || signature->editHead == edits.head)
                                            : edits.iEdits == 0;
    if (!bHistoryAsSigned) {
        // A broken link shows where; else rows were removed or added past the signed
        // count, or, with as many rows as signed, rewritten down to their links.
        const qint64 iSigned = signature ? signature->iEdits : 0;
        if (edits.iFirstBroken > 0)
            verdict.iAlteredEdit = edits.iFirstBroken;
        else if (iSigned != edits.iEdits)
            verdict.iAlteredEdit = qBound<qint64>(0, iSigned, edits.iEdits) + 1;
        else
            verdict.iAlteredEdit = qMax<qint64>(1, edits.iEdits);
        return check;
    }
    if (!edits.sUneditedField.isEmpty()) {
        verdict.sField = edits.sUneditedField;
        return check;
    }
    check.bNeedsChain = true;
    return check;
}

// The rest of the check, with the session's chain as stored now.
SealVerdict withChain(SealTables &tables, const Check &check, const SessionChain &chain,
                      const QList<QByteArray> &trustedKeys, bool bHoldsSignedSeals)
{
    SealVerdict verdict = check.verdict;
    const SealTables::SealRow &seal = *check.seal;
    const std::optional<SealSignature::Stored> &signature = check.signature;
    if (chain.head() != check.sealedHead || chain.samples() != seal.iSamples) {
        locateBreak(verdict, seal, chain);
        return verdict;
    }
    verdict.bMarksDamaged = check.edits.iFirstBroken > 0 || seal.fieldMarks != chain.fieldMarks()
                            || seal.chainMarks != chain.chainMarks();

    // A row stored unsigned is the program's doing where no key could be used or the
    // seal is older than signatures: it tells a removed signature only among signed ones,
    // and not for a seal stored before the first of them.
    const bool bUnsigned = !signature || signature->signature.isEmpty() || signature->publicKey.isEmpty();
    if (bUnsigned && bHoldsSignedSeals && !tables.sealedBeforeSignatures(verdict.sReportID)) {
        verdict.sDamage = QStringLiteral("signature removed");
        return verdict;
    }
    if (!bUnsigned) {
        verdict.publicKey = signature->publicKey;
        switch (SealSignature::check(tables, verdict.sReportID, *signature, trustedKeys)) {
        case SealSignature::Check::UnknownKey:
            verdict.state = SealVerdict::State::UnknownKey;
            return verdict;
        case SealSignature::Check::Invalid:
            verdict.state = SealVerdict::State::SignatureInvalid;
            return verdict;
        case SealSignature::Check::Valid:
            break;
        }
    }
    verdict.state = SealVerdict::State::Intact;
    return verdict;
}

// A report id that has seal rows or samples but no session row: whatever is left of it
// no longer proves anything, and its session must not vanish from the list.
SealVerdict withoutSession(SealTables &tables, const QString &sReportID)
{
    SealVerdict verdict;
    verdict.sReportID = sReportID;
    if (const std::optional<SealTables::SealRow> seal = tables.seal(sReportID))
        describeSeal(verdict, *seal);
    verdict.state = SealVerdict::State::Altered;
    verdict.sDamage = QStringLiteral("session row missing");
    return verdict;
}

void store(SealTables &tables, const QString &sReportID, Occasion occasion, const StationKey &key,
           const SampleRecords *samples)
{
    const SessionChain chain = samples ? SessionChain::compute(tables, sReportID, *samples)
                                       : SessionChain::compute(tables, sReportID);
    if (!chain.found())
        tables.fail("No session with this report id is stored.");
    SessionEditHistory::forget(tables, sReportID);
    SealTables::SealRow seal;
    seal.sReportID = sReportID;
    seal.sAlgorithm = SessionChain::kAlgorithm;
    seal.iSamples = chain.samples();
    seal.sChainHead = QString::fromLatin1(chain.head().toHex());
    seal.sSealedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    seal.sHost = QSysInfo::machineHostName();
    seal.iOccasion = occasion;
    seal.fieldMarks = chain.fieldMarks();
    seal.chainMarks = chain.chainMarks();
    tables.storeSeal(seal);
    SealSignature::sign(tables, sReportID, 0, chain.head(), key);
}

} // namespace

namespace SessionSealStore {

void seal(SealTables &tables, const QString &sReportID, bool bAfterInterruption, const StationKey &key,
          const SampleRecords *samples)
{
    store(tables, sReportID, bAfterInterruption ? AfterInterruption : AtItsEnd, key, samples);
}

void seal(SQLite::Database &database, const QString &sReportID, bool bAfterInterruption, const StationKey &key,
          const SampleRecords *samples)
{
    SqliteSealTables tables(database);
    seal(tables, sReportID, bAfterInterruption, key, samples);
}

void seal(SQLite::Database &database, const QString &sReportID, bool bAfterInterruption, const SampleRecords *samples)
{
    seal(database, sReportID, bAfterInterruption, StationKey::station(), samples);
}

bool isSealed(SealTables &tables, const QString &sReportID)
{
    return tables.seal(sReportID).has_value() || !leftOf(tables, sReportID).isEmpty();
}

QString sealRemovedMessage(SealTables &tables, const QString &sReportID)
{
    return QStringLiteral(
               "The seal of the session %1 was removed by other means; left of it: %2. It is not sealed "
               "again: a new seal would hide what was changed (vexo-verify: altered: seal removed).")
        .arg(sReportID, leftOf(tables, sReportID).join(QStringLiteral(" and ")));
}

bool isSealed(SQLite::Database &database, const QString &sReportID)
{
    SqliteSealTables tables(database);
    return isSealed(tables, sReportID);
}

void forget(SealTables &tables, const QString &sReportID)
{
    tables.forgetSeal(sReportID);
}

void forget(SQLite::Database &database, const QString &sReportID)
{
    SqliteSealTables tables(database);
    forget(tables, sReportID);
}

LaterSeal sealLater(SealTables &tables, const QString &sReportID, const StationKey &key)
{
    if (!tables.hasEnded(sReportID))
        return LaterSeal::NotEnded;
    if (tables.seal(sReportID))
        return LaterSeal::SealedAlready;
    // Sealing anew over what is left of a removed seal would overwrite its signature
    // and make a session changed since pass as intact.
    if (!leftOf(tables, sReportID).isEmpty())
        return LaterSeal::SealRemoved;
    store(tables, sReportID, LaterOnRequest, key, nullptr);
    return LaterSeal::Sealed;
}

LaterSeal sealLater(SQLite::Database &database, const QString &sReportID, const StationKey &key)
{
    SqliteSealTables tables(database);
    return sealLater(tables, sReportID, key);
}

LaterSeal sealLater(SQLite::Database &database, const QString &sReportID)
{
    return sealLater(database, sReportID, StationKey::station());
}

QList<SealVerdict> verify(SQLite::Database &database, const QString &sReportID)
{
    return verify(database, sReportID, StationKey::stationKnownKeys());
}

QList<SealVerdict> verify(SealTables &tables, const QString &sReportID, const QList<QByteArray> &trustedKeys)
{
    const bool bKeepsSignatures = tables.keepsSignatures();
    const bool bHoldsSignedSeals = bKeepsSignatures && tables.holdsSignedSeals();
    QList<SealVerdict> verdicts;
    const QStringList sessions = tables.sessions(sReportID);
    QHash<QString, int> rows;
    for (const QString &reportId : sessions)
        ++rows[reportId];
    // The sessions are checked in batches whose chains are computed together; a batch's
    // seals and chains hold their marks until its verdicts, so a file of months is not
    // held whole.
    QList<Check> checks;
    qint64 iChainedSamples = 0;
    const auto settle = [&] {
        QStringList chained;
        QList<QHash<QString, QByteArray>> sealedValues;
        for (const Check &check : std::as_const(checks)) {
            if (check.bNeedsChain) {
                chained.append(check.verdict.sReportID);
                sealedValues.append(check.edits.sealedValues);
            }
        }
        const QList<SessionChain> chains = SessionChain::compute(tables, chained, sealedValues);
        qsizetype iChain = 0;
        for (const Check &check : std::as_const(checks)) {
            SealVerdict verdict = check.bNeedsChain
                                      ? withChain(tables, check, chains.at(iChain++), trustedKeys, bHoldsSignedSeals)
                                      : check.verdict;
            // The seal covers the first row only: a second one with its id could be shown
            // in its place, so a sealed session holding two is not intact.
            if (verdict.state != SealVerdict::State::Unsealed && rows.value(verdict.sReportID) > 1) {
                verdict.state = SealVerdict::State::Altered;
                verdict.sDamage = QStringLiteral("session row repeated");
            }
            verdicts.append(verdict);
        }
        checks.clear();
        iChainedSamples = 0;
    };
    QSet<QString> told;
    for (const QString &reportId : sessions) {
        if (told.contains(reportId))
            continue;
        told.insert(reportId);
        checks.append(beforeChain(tables, reportId, bKeepsSignatures));
        if (checks.last().bNeedsChain)
            iChainedSamples += qMax<qint64>(0, checks.last().seal->iSamples);
        if (iChainedSamples >= kSamplesChainedAtOnce)
            settle();
    }
    settle();
    if (sReportID.isEmpty() || sessions.isEmpty()) {
        for (const QString &reportId : tables.orphans(sReportID))
            verdicts.append(withoutSession(tables, reportId));
    }
    return verdicts;
}

QList<SealVerdict> verify(SQLite::Database &database, const QString &sReportID, const QList<QByteArray> &trustedKeys)
{
    SqliteSealTables tables(database);
    return verify(tables, sReportID, trustedKeys);
}

std::optional<SealVerdict> verifyFile(const QString &sFileName, const QString &sReportID)
{
    if (sFileName.isEmpty() || sReportID.isEmpty())
        return std::nullopt;
    try {
        SQLite::Database database(QFile::encodeName(sFileName).toStdString(), TdbSQLite::kSealCheckOpenFlags,
                                  TdbSQLite::kBusyTimeoutMs);
        const QList<SealVerdict> verdicts = verify(database, sReportID);
        if (verdicts.isEmpty())
            return std::nullopt;
        return verdicts.first();
    } catch (const SQLite::Exception &) {
        return std::nullopt;
    }
}

} // namespace SessionSealStore

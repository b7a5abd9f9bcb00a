/*
 * Seals sessions and checks their seals through a SealTables interface, with overloads that wrap a
 * SQLite database in SqliteSealTables and take the station key by default. store computes the
 * session's chain, drops its edit history, and writes a seal row plus a signature. compare
 * recomputes the chain and runs the checks in a fixed order, stopping at the first that fails.
 * Each verdict records the first field, edit or sample where the stored data parts from the seal.
 */
#include "database/SessionSealStore.h"

#include "database/SampleRecords.h"
#include "database/SealSignature.h"
#include "database/SessionChain.h"
#include "database/SessionEditHistory.h"
#include "database/SqliteSealTables.h"
#include "database/StationKey.h"
#include "database/dbSQLite.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>

namespace {

// What bAfterInterruption holds: how the session came to be sealed. It is part of the
// signed record, so a seal made later cannot pass for one made at the session's end.
enum Occasion { AtItsEnd = 0, AfterInterruption = 1, LaterOnRequest = 2 };

// A missing seal returns the verdict with only its report id set. From the algorithm check on, the
// state is Altered until every check passes; only the end sets Intact, or a key state once the
// signature is checked.
SealVerdict compare(SealTables &tables, const QString &sReportID, const QList<QByteArray> &trustedKeys)
{
    SealVerdict verdict;
    verdict.sReportID = sReportID;
    const std::optional<SealTables::SealRow> seal = tables.seal(sReportID);
    if (!seal)
        return verdict;
    const qint64 iSealedSamples = seal->iSamples;
    const QByteArray sealedHead = QByteArray::fromHex(seal->sChainHead.toUtf8());
    verdict.sChainHead = seal->sChainHead;
    verdict.bSealedAfterInterruption = seal->iOccasion == AfterInterruption;
    verdict.bSealedLater = seal->iOccasion == LaterOnRequest;
    const QByteArray &sealedFields = seal->fieldMarks;
    const QByteArray &sealedLinks = seal->chainMarks;
    verdict.sSealedAt = seal->sSealedAt;
    verdict.sHost = seal->sHost;

    verdict.state = SealVerdict::State::Altered;
    if (seal->sAlgorithm != SessionChain::kAlgorithm) {
        verdict.sField = QStringLiteral("sAlgorithm");
        return verdict;
    }
    // The edit history first: the header is checked against the values its last edits
    // gave, and the chain against the values the fields held when sealed.
    const SessionEditHistory::Chain edits = SessionEditHistory::follow(tables, sReportID, sealedHead);
    verdict.iEdits = edits.iEdits;
    if (edits.iFirstBroken > 0) {
        verdict.iAlteredEdit = edits.iFirstBroken;
        return verdict;
    }
    // The count and head stored with the signature tell a history whose last rows
    // were removed, or that was removed whole. Without edits the head is the seal's,
    // which the chain itself checks.
    const std::optional<SealSignature::Stored> signature = SealSignature::read(tables, sReportID);
    // With a signature, the edit count must match it, and when there are edits the head must match
    // too; without a signature, only an unedited history passes.
    const bool bHistoryAsSigned = signature ? signature->iEdits == edits.iEdits
                                                  && (edits.iEdits == 0 || signature->editHead == edits.head)
                                            : edits.iEdits == 0;
    if (!bHistoryAsSigned) {
        // Points at the first edit past the signed count, clamped to those present. Signed 3 and
        // found 5 gives 4, an added edit; signed 5 and found 3 gives 4, the first removed one.
        verdict.iAlteredEdit = qBound<qint64>(0, signature ? signature->iEdits : 0, edits.iEdits) + 1;
        return verdict;
    }
    if (!edits.sUneditedField.isEmpty()) {
        verdict.sField = edits.sUneditedField;
        return verdict;
    }
    // The chain is computed over the values the fields held when sealed, as the edit history
    // recovered them.
    const SessionChain chain = SessionChain::compute(tables, sReportID, edits.sealedValues);
    const QStringList &fields = SessionChain::sealedFields();
    const QByteArray fieldMarks = chain.fieldMarks();
    for (int i = 0; i < fields.size(); ++i) {
        // Marks sit back to back, kMarkBytes each, in the order of sealedFields, so field i starts
        // at i times kMarkBytes.
        const qsizetype at = qsizetype(i) * SessionChain::kMarkBytes;
        if (sealedFields.mid(at, SessionChain::kMarkBytes) != fieldMarks.mid(at, SessionChain::kMarkBytes)) {
            verdict.sField = fields.at(i);
            return verdict;
        }
    }
    // The first link that differs is where a sample was changed, removed, moved or
    // added; a session that only grew or shrank breaks just past the shorter one.
    const QByteArray links = chain.chainMarks();
    const qint64 iCommon = qMin(chain.samples(), iSealedSamples);
    for (qint64 i = 0; i < iCommon; ++i) {
        const qsizetype at = qsizetype(i) * SessionChain::kMarkBytes;
        if (sealedLinks.mid(at, SessionChain::kMarkBytes) != links.mid(at, SessionChain::kMarkBytes)) {
            verdict.iFirstBrokenSample = i + 1;
            return verdict;
        }
    }
    // Sealed with 100 samples and now holding 102, with all 100 common links agreeing, the first
    // broken sample is 101.
    if (chain.samples() != iSealedSamples) {
        verdict.iFirstBrokenSample = iCommon + 1;
        return verdict;
    }
    // The marks are short; only the full head proves the chain.
    if (chain.head() != sealedHead)
        return verdict;

    // A seal with no stored signature, or an empty one, is Intact once the chain matches.
    if (signature && !signature->signature.isEmpty()) {
        verdict.publicKey = signature->publicKey;
        switch (SealSignature::check(tables, sReportID, *signature, trustedKeys)) {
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

// With samples given, the chain is built from those records instead of the stored rows.
void store(SealTables &tables, const QString &sReportID, Occasion occasion, const StationKey &key,
           const SampleRecords *samples)
{
    const SessionChain chain = samples ? SessionChain::compute(tables, sReportID, *samples)
                                       : SessionChain::compute(tables, sReportID);
    // A report id with no stored session is reported through tables.fail.
    if (!chain.found())
        tables.fail("No session with this report id is stored.");
    // The new seal covers the current values, so the old edit history is dropped and the signature
    // below is made with an edit count of 0.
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
    return tables.seal(sReportID).has_value();
}

bool isSealed(SQLite::Database &database, const QString &sReportID)
{
    SqliteSealTables tables(database);
    return isSealed(tables, sReportID);
}

LaterSeal sealLater(SealTables &tables, const QString &sReportID, const StationKey &key)
{
    // A session with no end is turned away before the seal check, so a sealed but unended one
    // reports NotEnded.
    if (!tables.hasEnded(sReportID))
        return LaterSeal::NotEnded;
    if (isSealed(tables, sReportID))
        return LaterSeal::SealedAlready;
    // No samples are passed, so the chain is read from the stored rows.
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
    QList<SealVerdict> verdicts;
    for (const QString &reportId : tables.sessions(sReportID))
        verdicts.append(compare(tables, reportId, trustedKeys));
    return verdicts;
}

QList<SealVerdict> verify(SQLite::Database &database, const QString &sReportID, const QList<QByteArray> &trustedKeys)
{
    SqliteSealTables tables(database);
    return verify(tables, sReportID, trustedKeys);
}

std::optional<SealVerdict> verifyFile(const QString &sFileName, const QString &sReportID)
{
    // An empty file name or report id, a file that fails to open or read, and an id with no
    // session all give nullopt; otherwise the first verdict is returned.
    if (sFileName.isEmpty() || sReportID.isEmpty())
        return std::nullopt;
    try {
        SQLite::Database database(QFile::encodeName(sFileName).toStdString(), SQLite::OPEN_READONLY,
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

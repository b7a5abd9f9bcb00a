/*
 * Keeps the edit history of a sealed session. take snapshots the editable fields before the header
 * is rewritten; record then appends one row per changed field, links the new rows and renews the
 * signature. Each row's link is SHA-256 over the previous link followed by the row's record,
 * starting at the seal's raw chain head. follow recomputes that chain to find the first broken
 * link and any field whose stored value differs from its last edit.
 */
#include "seal/SessionEditHistory.h"

#include "core/AccountName.h"
#include "seal/SealSignature.h"
#include "seal/SessionChain.h"
#include "seal/SqliteSealTables.h"
#include "seal/StationKey.h"

#include <QDateTime>
#include <QSysInfo>

#include <sodium.h>

namespace {

// The next head: SHA-256 of the previous head's raw bytes followed by the record, always 32 bytes.
QByteArray link(const QByteArray &previous, const QByteArray &record)
{
    QByteArray input = previous + record;
    QByteArray digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(digest.data()),
                       reinterpret_cast<const unsigned char *>(input.constData()),
                       static_cast<unsigned long long>(input.size()));
    return digest;
}

QByteArray sealHeadOf(SealTables &tables, const QString &sReportID)
{
    const std::optional<SealTables::SealRow> seal = tables.seal(sReportID);
    // Raw bytes decoded from the stored hex; empty without a seal, which take reads as an unsealed
    // session.
    return seal ? QByteArray::fromHex(seal->sChainHead.toUtf8()) : QByteArray();
}

} // namespace

namespace SessionEditHistory {

const QStringList &editableFields()
{
    static const QStringList fields{
        QStringLiteral("sTitle"),  QStringLiteral("sNo"),    QStringLiteral("sOperator"),
        QStringLiteral("sFormat"), QStringLiteral("sNotes"),
    };
    return fields;
}

Snapshot take(SealTables &tables, const QString &sReportID)
{
    Snapshot snapshot;
    // An unsealed session gets an empty snapshot, so record does nothing for it.
    if (!sealHeadOf(tables, sReportID).isEmpty())
        snapshot.values = tables.editableValues(sReportID);
    return snapshot;
}

int record(SealTables &tables, const QString &sReportID, const Snapshot &before, const StationKey &key,
           const QList<QByteArray> &trustedKeys)
{
    if (before.values.isEmpty())
        return 0;
    const QList<Snapshot::Value> after = tables.editableValues(sReportID);
    // Both lists are in editableFields order and pair up by position, so a different length
    // records nothing.
    if (after.size() != before.values.size())
        return 0;
    const QByteArray sealHead = sealHeadOf(tables, sReportID);
    // The chain is followed before any row is appended, so the signature test compares the signed
    // count and head with the history as it was.
    const Chain chain = follow(tables, sReportID, sealHead);
    const std::optional<SealSignature::Stored> stored = SealSignature::read(tables, sReportID);

    const QString sEditedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString sHost = QSysInfo::machineHostName();
    const QString sUser = AccountName::current();
    int iAppended = 0;
    for (int i = 0; i < after.size(); ++i) {
        if (after.at(i) == before.values.at(i))
            continue;
        // The field name comes from the index because editableValues reads its columns in
        // editableFields order; if only sNotes changed, one row is appended and 1 returned.
        tables.appendEdit(sReportID, sEditedAt, editableFields().at(i), before.values.at(i), after.at(i), sHost, sUser);
        ++iAppended;
    }
    if (iAppended == 0)
        return 0;

    // The new rows' links continue the chain as it is stored.
    QByteArray head = sealHead;
    qint64 iEdits = 0;
    // Walks every row from the seal head, so head and iEdits end as the new history's; only rows
    // without a link, the ones just appended, get one stored.
    for (const SealTables::EditRow &row : tables.edits(sReportID)) {
        head = link(head, row.record);
        ++iEdits;
        if (!row.sLink)
            tables.storeEditLink(row.nId, QString::fromLatin1(head.toHex()));
    }

    // The signature is renewed only over a history that its last signature vouches
    // for, by its count and head: an edit never makes a changed or foreign record pass.
    // The rows' links only locate a change, as in the check. An unsigned seal stays
    // unsigned, so that an edit cannot turn a seal whose signature was stripped into a
    // signed one.
    const bool bHistoryAsSigned = stored ? stored->iEdits == chain.iEdits && stored->editHead == chain.head
                                         : chain.iEdits == 0;
    if (!bHistoryAsSigned)
        return iAppended;
    if (stored && !stored->signature.isEmpty()) {
        // A signature that fails against the trusted keys is neither renewed nor changed.
        if (SealSignature::check(tables, sReportID, *stored, trustedKeys) == SealSignature::Check::Valid)
            SealSignature::sign(tables, sReportID, iEdits, head, key);
    } else {
        // An empty key stores the new count and head without a signature.
        SealSignature::sign(tables, sReportID, iEdits, head, StationKey());
    }
    return iAppended;
}

Chain follow(SealTables &tables, const QString &sReportID, const QByteArray &sealHead)
{
    Chain chain;
    chain.head = sealHead;
    for (const SealTables::EditRow &row : tables.edits(sReportID)) {
        ++chain.iEdits;
        chain.head = link(chain.head, row.record);
        // A missing link compares as empty bytes and so counts as broken; only the first break is
        // kept.
        if (chain.iFirstBroken == 0 && QByteArray::fromHex(row.sLink.value_or(QString()).toUtf8()) != chain.head)
            chain.iFirstBroken = chain.iEdits;
        const QString &sField = row.edit.sField;
        // A field's first row holds its sealed value, while each later row overwrites lastValues.
        if (!chain.sealedValues.contains(sField))
            chain.sealedValues.insert(sField, row.oldValue);
        chain.lastValues.insert(sField, row.newValue);
    }
    if (chain.lastValues.isEmpty())
        return chain;
    const QList<QByteArray> header = tables.sealedFieldValues(sReportID);
    if (header.isEmpty())
        return chain;
    for (const QString &sField : editableFields()) {
        const auto last = chain.lastValues.constFind(sField);
        // Both sides are quote() encodings and compare byte for byte; the first mismatch in
        // editableFields order is reported.
        if (last != chain.lastValues.constEnd() && *last != header.at(SessionChain::sealedFields().indexOf(sField))) {
            chain.sUneditedField = sField;
            break;
        }
    }
    return chain;
}

QList<SessionEdit> list(SealTables &tables, const QString &sReportID)
{
    QList<SessionEdit> edits;
    for (const SealTables::EditRow &row : tables.edits(sReportID))
        edits.append(row.edit);
    return edits;
}

QList<SessionEdit> list(SQLite::Database &database, const QString &sReportID)
{
    SqliteSealTables tables(database);
    // A database without the edits table yields an empty list.
    return list(tables, sReportID);
}

void forget(SealTables &tables, const QString &sReportID)
{
    tables.forgetEdits(sReportID);
}

} // namespace SessionEditHistory

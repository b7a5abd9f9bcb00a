/*
 * Records edits to a sealed session's editable fields as history rows chained onto the seal's
 * chain head, and reads that history back. take snapshots the editable values of a sealed session
 * before a change. record then compares them with the row after it, appends one row per changed
 * field, links the new rows and may renew the seal's signature. follow replays the chain, finding
 * the first broken link, each field's sealed and last values, and a field changed outside the
 * history. list returns the rows as text, and forget deletes them.
 */
#include "database/SessionEditHistory.h"

#include "core/AccountName.h"
#include "database/SealSignature.h"
#include "database/StationKey.h"

#include <SQLiteCpp/Statement.h>

#include <QDateTime>
#include <QSysInfo>

#include <sodium.h>
#include <sqlite3.h>

namespace {

constexpr const char *kCreateEditsTable =
    "CREATE TABLE IF NOT EXISTS kst_session_edits (nId INTEGER PRIMARY KEY ASC,sReportId TEXT,sEditedAt TEXT,"
    "sField TEXT,sOldValue TEXT,sNewValue TEXT,sHost TEXT,sUser TEXT,sLink TEXT);";
constexpr const char *kEditsTableProbe = "SELECT 1 FROM sqlite_master WHERE type='table' AND name='kst_session_edits';";
constexpr const char *kSealsTableProbe = "SELECT 1 FROM sqlite_master WHERE type='table' AND name='kst_session_seals';";
constexpr const char *kAppendEdit =
    "INSERT INTO kst_session_edits (sReportId,sEditedAt,sField,sOldValue,sNewValue,sHost,sUser) VALUES "
    "(?,?,?,?,?,?,?);";
constexpr const char *kStoreLink = "UPDATE kst_session_edits SET sLink=? WHERE nId=?;";
// The edit record of each row, built by the database as the session's records are.
constexpr const char *kEditRecords =
    "SELECT nId,sField,quote(sOldValue),quote(sNewValue),sLink,'VEXO-EDIT-1,'||quote(sReportId)||','||"
    "quote(sEditedAt)||','||quote(sField)||','||quote(sOldValue)||','||quote(sNewValue)||','||quote(sHost)||','||"
    "quote(sUser) FROM kst_session_edits WHERE sReportId=? ORDER BY nId;";
constexpr const char *kListEdits =
    "SELECT sEditedAt,sField,sOldValue,sNewValue,sHost,sUser FROM kst_session_edits WHERE sReportId=? ORDER BY nId;";
constexpr const char *kForget = "DELETE FROM kst_session_edits WHERE sReportId=?;";

std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

QByteArray bytesOf(const SQLite::Column &column)
{
    return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
}

QString textOf(const SQLite::Column &column)
{
    return QString::fromUtf8(bytesOf(column));
}

bool hasTable(SQLite::Database &database, const char *probe)
{
    SQLite::Statement statement(database, probe);
    return statement.executeStep();
}

// Each link is the SHA-256 of the previous head followed by the edit's record; the first row links
// from the seal's chain head.
QByteArray link(const QByteArray &previous, const QByteArray &record)
{
    QByteArray input = previous + record;
    QByteArray digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(digest.data()),
                       reinterpret_cast<const unsigned char *>(input.constData()),
                       static_cast<unsigned long long>(input.size()));
    return digest;
}

// The seal's chain head, decoded from hex; empty when there is no seals table or no seal for the
// report, which take reads as not sealed.
QByteArray sealHeadOf(SQLite::Database &database, const QString &sReportID)
{
    if (!hasTable(database, kSealsTableProbe))
        return {};
    SQLite::Statement head(database, "SELECT sChainHead FROM kst_session_seals WHERE sReportId=?;");
    head.bind(1, utf8(sReportID));
    return head.executeStep() ? QByteArray::fromHex(head.getColumn(0).getText()) : QByteArray();
}

// sColumn shapes each column's expression ("%1" the column itself).
std::string editableValuesQuery(const QString &sColumn = QStringLiteral("%1"))
{
    // Columns come in editableFields order, and callers index results by that order. The default
    // pattern reads raw columns, while follow passes quote(%1) to compare in the history's quoted
    // form.
    std::string columns;
    for (const QString &field : SessionEditHistory::editableFields())
        columns += "," + sColumn.arg(field).toStdString();
    return "SELECT " + columns.substr(1) + " FROM kst_sessions WHERE sReportId=? ORDER BY nId LIMIT 1;";
}

QList<SessionEditHistory::Snapshot::Value> editableValues(SQLite::Database &database, const QString &sReportID)
{
    SQLite::Statement read(database, editableValuesQuery());
    read.bind(1, utf8(sReportID));
    QList<SessionEditHistory::Snapshot::Value> values;
    // Empty when the session row is missing, which record takes as nothing to compare.
    if (!read.executeStep())
        return values;
    for (int i = 0; i < read.getColumnCount(); ++i)
        values.append({read.getColumn(i).getType(), bytesOf(read.getColumn(i))});
    return values;
}

// Binds the value with the storage class it was read with, so the history holds it as
// the session did.
void bindValue(SQLite::Statement &statement, int index, const SessionEditHistory::Snapshot::Value &value)
{
    switch (value.iType) {
    case SQLITE_NULL:
        statement.bind(index);
        break;
    case SQLITE_BLOB:
        statement.bind(index, value.bytes.constData(), int(value.bytes.size()));
        break;
    default:
        statement.bind(index, value.bytes.toStdString());
        break;
    }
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

Snapshot take(SQLite::Database &database, const QString &sReportID)
{
    Snapshot snapshot;
    // Only a sealed session gets values; an empty snapshot makes record append nothing, so an
    // unsealed session gains no history.
    if (!sealHeadOf(database, sReportID).isEmpty())
        snapshot.values = editableValues(database, sReportID);
    return snapshot;
}

int record(SQLite::Database &database, const QString &sReportID, const Snapshot &before, const StationKey &key,
           const QList<QByteArray> &trustedKeys)
{
    // An empty snapshot, or a session row that has gone since take, leaves the history untouched
    // and returns 0.
    if (before.values.isEmpty())
        return 0;
    const QList<Snapshot::Value> after = editableValues(database, sReportID);
    if (after.size() != before.values.size())
        return 0;
    database.exec(kCreateEditsTable);
    const QByteArray sealHead = sealHeadOf(database, sReportID);
    // The chain and signature row are read before any row is appended, so they describe the
    // history this edit builds on.
    const Chain chain = follow(database, sReportID, sealHead);
    const std::optional<SealSignature::Stored> stored = SealSignature::read(database, sReportID);

    const QString sEditedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString sHost = QSysInfo::machineHostName();
    const QString sUser = AccountName::current();
    int iAppended = 0;
    // One row per changed field, all sharing one time, host and user; fields whose values compare
    // equal are skipped.
    for (int i = 0; i < after.size(); ++i) {
        if (after.at(i) == before.values.at(i))
            continue;
        SQLite::Statement append(database, kAppendEdit);
        append.bind(1, utf8(sReportID));
        append.bind(2, utf8(sEditedAt));
        append.bind(3, utf8(editableFields().at(i)));
        bindValue(append, 4, before.values.at(i));
        bindValue(append, 5, after.at(i));
        append.bind(6, utf8(sHost));
        append.bind(7, utf8(sUser));
        append.exec();
        ++iAppended;
    }
    if (iAppended == 0)
        return 0;

    // The new rows' links continue the chain as it is stored.
    SQLite::Statement records(database, kEditRecords);
    records.bind(1, utf8(sReportID));
    QByteArray head = sealHead;
    qint64 iEdits = 0;
    while (records.executeStep()) {
        head = link(head, bytesOf(records.getColumn(5)));
        ++iEdits;
        // The head is recomputed from every row's record. Rows that already hold a link are only
        // followed, and only rows without one (those just appended) get the head stored. Example:
        // two old rows and one new give iEdits 3, with the new row's link taken over three
        // records.
        if (!records.getColumn(4).isNull())
            continue;
        SQLite::Statement store(database, kStoreLink);
        store.bind(1, head.toHex().toStdString());
        store.bind(2, records.getColumn(0).getInt64());
        store.exec();
    }

    // The signature is renewed only over a history that its last signature vouches
    // for: an edit never makes a changed or foreign record pass. An unsigned seal stays
    // unsigned, so that an edit cannot turn a seal whose signature was stripped into a
    // signed one.
    const bool bHistoryAsSigned = chain.iFirstBroken == 0
                                  && (stored ? stored->iEdits == chain.iEdits && stored->editHead == chain.head
                                             : chain.iEdits == 0);
    // Example: a signature row recording 2 edits with head H is renewed only when follow found 2
    // unbroken edits ending at H; with no signature row, only a history with no earlier edits
    // qualifies.
    if (!bHistoryAsSigned)
        return iAppended;
    if (stored && !stored->signature.isEmpty()) {
        // The signature is renewed only if it still verifies under a trusted key; otherwise the
        // row keeps its old count and head.
        if (SealSignature::check(database, sReportID, *stored, trustedKeys) == SealSignature::Check::Valid)
            SealSignature::sign(database, sReportID, iEdits, head, key);
    } else {
        // The row's count and head are brought up to date, with a default-constructed StationKey
        // passed instead of the station's key.
        SealSignature::sign(database, sReportID, iEdits, head, StationKey());
    }
    return iAppended;
}

Chain follow(SQLite::Database &database, const QString &sReportID, const QByteArray &sealHead)
{
    Chain chain;
    chain.head = sealHead;
    if (!hasTable(database, kEditsTableProbe))
        return chain;
    SQLite::Statement records(database, kEditRecords);
    records.bind(1, utf8(sReportID));
    while (records.executeStep()) {
        ++chain.iEdits;
        chain.head = link(chain.head, bytesOf(records.getColumn(5)));
        // A row breaks the chain when its stored link, decoded from hex, differs from the head
        // recomputed so far. Only the first such row is kept, counted from 1.
        if (chain.iFirstBroken == 0 && QByteArray::fromHex(records.getColumn(4).getText()) != chain.head)
            chain.iFirstBroken = chain.iEdits;
        const QString sField = textOf(records.getColumn(1));
        // A field's first edit keeps its old value, the value that was sealed; later edits only
        // move lastValues. Both are in quote() form from the query.
        if (!chain.sealedValues.contains(sField))
            chain.sealedValues.insert(sField, bytesOf(records.getColumn(2)));
        chain.lastValues.insert(sField, bytesOf(records.getColumn(3)));
    }
    if (chain.lastValues.isEmpty())
        return chain;
    SQLite::Statement header(database, editableValuesQuery(QStringLiteral("quote(%1)")));
    header.bind(1, utf8(sReportID));
    if (!header.executeStep())
        return chain;
    // The current values are quoted like the history's. The first field, in editableFields order,
    // whose last recorded new value differs from its current one was changed outside the history.
    for (int i = 0; i < header.getColumnCount(); ++i) {
        const QString &sField = editableFields().at(i);
        const auto last = chain.lastValues.constFind(sField);
        if (last != chain.lastValues.constEnd() && *last != bytesOf(header.getColumn(i))) {
            chain.sUneditedField = sField;
            break;
        }
    }
    return chain;
}

QList<SessionEdit> list(SQLite::Database &database, const QString &sReportID)
{
    QList<SessionEdit> edits;
    if (!hasTable(database, kEditsTableProbe))
        return edits;
    SQLite::Statement rows(database, kListEdits);
    rows.bind(1, utf8(sReportID));
    while (rows.executeStep()) {
        // Values come back as plain text, not the quoted form the chain hashes.
        edits.append({textOf(rows.getColumn(0)), textOf(rows.getColumn(1)), textOf(rows.getColumn(2)),
                      textOf(rows.getColumn(3)), textOf(rows.getColumn(4)), textOf(rows.getColumn(5))});
    }
    return edits;
}

void forget(SQLite::Database &database, const QString &sReportID)
{
    if (!hasTable(database, kEditsTableProbe))
        return;
    SQLite::Statement drop(database, kForget);
    drop.bind(1, utf8(sReportID));
    drop.exec();
}

} // namespace SessionEditHistory

/*
 * Reads and writes a session's seal, signature and edit rows on a PostgreSQL server through the
 * transaction it is given, answering each SealTables question with one or a few statements. Texts
 * go to the server as UTF-8 and come back with NULL read as empty text or 0, and bytea columns
 * come back as raw bytes. Values that get hashed or signed pass through the shared
 * ServerValueEncoding, so their bytes match what the file gives. Reads of session lists, seals and
 * samples call answered() once their result is in. Nothing is committed here: every write lands in
 * the caller's transaction.
 */
#include "seal/PostgresSealTables.h"

#include "seal/ServerValueEncoding.h"
#include "seal/SessionChain.h"
#include "seal/SessionEditHistory.h"

#include <pqxx/binarystring>
#include <pqxx/result>

#include <sqlite3.h>

#include <charconv>
#include <stdexcept>
#include <string>

namespace {

// Run in order by create(), each with IF NOT EXISTS so that running the step again changes
// nothing. sReportId is UNIQUE in the seal and signature tables, which the ON CONFLICT upserts
// below need; edit rows may share a report id and are ordered by their identity nId.
constexpr const char *kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS kst_session_seals (nId bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    "sReportId text UNIQUE,sAlgorithm text,iSamples bigint,sChainHead text,sSealedAt text,sHost text,"
    "bAfterInterruption integer,bFieldMarks bytea,bChainMarks bytea)",
    "CREATE TABLE IF NOT EXISTS kst_seal_signatures (nId bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    "sReportId text UNIQUE,iEdits bigint,sEditHead text,sPublicKey text,sSignature text)",
    "CREATE TABLE IF NOT EXISTS kst_session_edits (nId bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    "sReportId text,sEditedAt text,sField text,sOldValue text,sNewValue text,sHost text,sUser text,sLink text)",
    "CREATE INDEX IF NOT EXISTS kst_session_edits_sreportid ON kst_session_edits (sReportId,nId)",
};

// Every session's id in row order; a NULL id comes back as empty text through textOf().
constexpr const char *kSessions = "SELECT sReportId FROM kst_sessions ORDER BY nId";
// Returns the id once per matching row, so a session row that is there twice shows as the id
// twice.
constexpr const char *kSession = "SELECT sReportId FROM kst_sessions WHERE sReportId=$1 ORDER BY nId";
// Each table's report ids looked up once in the session rows' (a hashed NOT IN), not
// once per sample row.
constexpr const char *kOrphans =
    "SELECT sReportId FROM kst_loudness_levels WHERE sReportId IS NULL OR sReportId NOT IN (SELECT sReportId FROM "
    "kst_sessions WHERE sReportId IS NOT NULL) UNION SELECT sReportId FROM kst_session_seals WHERE sReportId IS NULL "
    "OR sReportId NOT IN (SELECT sReportId FROM kst_sessions WHERE sReportId IS NOT NULL) UNION SELECT sReportId "
    "FROM kst_seal_signatures WHERE sReportId IS NULL OR sReportId NOT IN (SELECT sReportId FROM kst_sessions WHERE "
    "sReportId IS NOT NULL) UNION SELECT sReportId FROM kst_session_edits WHERE sReportId IS NULL OR sReportId NOT "
    "IN (SELECT sReportId FROM kst_sessions WHERE sReportId IS NOT NULL) ORDER BY 1";
// Returns the id once, only when no session row has it but some sample, seal, signature or edit
// row does; otherwise there is no row, and reportIds() gives an empty list.
constexpr const char *kOrphan =
    "SELECT $1::text WHERE NOT EXISTS (SELECT 1 FROM kst_sessions WHERE sReportId=$1) AND (EXISTS (SELECT 1 FROM "
    "kst_loudness_levels WHERE sReportId=$1) OR EXISTS (SELECT 1 FROM kst_session_seals WHERE sReportId=$1) OR "
    "EXISTS (SELECT 1 FROM kst_seal_signatures WHERE sReportId=$1) OR EXISTS (SELECT 1 FROM kst_session_edits WHERE "
    "sReportId=$1))";
// Yields a row only when the end time code is set and not empty; a NULL end compares as NULL and
// yields none.
constexpr const char *kEnded = "SELECT 1 FROM kst_sessions WHERE sReportId=$1 AND sTimeCodeEnd<>''";
// Built once at static initialisation from the chain's field list, so the columns and their order
// follow SessionChain::kSampleFields; the sample number gives logging order.
const std::string kSampleRecords = std::string("SELECT ") + SessionChain::kSampleFields
                                   + " FROM kst_loudness_levels WHERE sReportId=$1 ORDER BY iSampleNumber";
// seal() reads these columns by position, so this list and that function change together.
constexpr const char *kReadSeal =
    "SELECT sAlgorithm,iSamples,sChainHead,bAfterInterruption,bFieldMarks,bChainMarks,sSealedAt,sHost "
    "FROM kst_session_seals WHERE sReportId=$1";
// One seal row per report: sealing again overwrites every stored column of the earlier seal.
constexpr const char *kStoreSeal =
    "INSERT INTO kst_session_seals (sReportId,sAlgorithm,iSamples,sChainHead,sSealedAt,sHost,bAfterInterruption,"
    "bFieldMarks,bChainMarks) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9) ON CONFLICT (sReportId) DO UPDATE SET "
    "sAlgorithm=EXCLUDED.sAlgorithm,iSamples=EXCLUDED.iSamples,sChainHead=EXCLUDED.sChainHead,"
    "sSealedAt=EXCLUDED.sSealedAt,sHost=EXCLUDED.sHost,bAfterInterruption=EXCLUDED.bAfterInterruption,"
    "bFieldMarks=EXCLUDED.bFieldMarks,bChainMarks=EXCLUDED.bChainMarks";
constexpr const char *kReadSignature =
    "SELECT iEdits,sEditHead,sPublicKey,sSignature FROM kst_seal_signatures WHERE sReportId=$1";
// The row is replaced whole, as the file's INSERT OR REPLACE does: no signature of the
// history before stays with the new one.
constexpr const char *kStoreSignedHistory =
    "INSERT INTO kst_seal_signatures (sReportId,iEdits,sEditHead) VALUES ($1,$2,$3) ON CONFLICT (sReportId) DO "
    "UPDATE SET iEdits=EXCLUDED.iEdits,sEditHead=EXCLUDED.sEditHead,sPublicKey=NULL,sSignature=NULL";
// Fills in the key and signature of the row kStoreSignedHistory left with NULLs; changes nothing
// when no row has the id.
constexpr const char *kStoreSignature = "UPDATE kst_seal_signatures SET sPublicKey=$1,sSignature=$2 WHERE sReportId=$3";
// The signed record's values, in its order.
constexpr const char *kSignedValues =
    "SELECT s.sAlgorithm,s.sReportId,s.iSamples,s.sChainHead,s.sSealedAt,s.sHost,s.bAfterInterruption,g.iEdits,"
    "g.sEditHead FROM kst_session_seals s JOIN kst_seal_signatures g ON g.sReportId=s.sReportId "
    "WHERE s.sReportId=$1";
// The edit record's values follow nId and sLink, in its order.
constexpr const char *kEdits =
    "SELECT nId,sLink,sReportId,sEditedAt,sField,sOldValue,sNewValue,sHost,sUser FROM kst_session_edits "
    "WHERE sReportId=$1 ORDER BY nId";
// nId comes from the identity column and sLink is left NULL; storeEditLink() writes the link later
// by nId.
constexpr const char *kAppendEdit =
    "INSERT INTO kst_session_edits (sReportId,sEditedAt,sField,sOldValue,sNewValue,sHost,sUser) VALUES "
    "($1,$2,$3,$4,$5,$6,$7)";
constexpr const char *kStoreLink = "UPDATE kst_session_edits SET sLink=$1 WHERE nId=$2";
constexpr const char *kForgetEdits = "DELETE FROM kst_session_edits WHERE sReportId=$1";

// The columns of the session row, as a select list.
std::string columnsOf(const QStringList &fields)
{
    // Names are joined as given, unquoted, and converted to UTF-8.
    return fields.join(QLatin1Char(',')).toStdString();
}

std::string sessionRowQuery(const QStringList &fields)
{
    // ORDER BY nId with LIMIT 1 takes the earliest row when the session row is there more than
    // once, so every value comes from one row.
    return "SELECT " + columnsOf(fields) + " FROM kst_sessions WHERE sReportId=$1 ORDER BY nId LIMIT 1";
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A NULL reads as empty text or 0, as the file's columns do.
QString textOf(const pqxx::field &field)
{
    // Copies exactly size() bytes as UTF-8 instead of stopping at a terminator; a NULL gives a
    // null QString.
    return field.is_null() ? QString() : QString::fromUtf8(field.c_str(), qsizetype(field.size()));
}

std::optional<QString> optionalTextOf(const pqxx::field &field)
{
    // Keeps NULL apart from empty text, which signature() needs to tell an unsigned row from a
    // signed one.
    return field.is_null() ? std::nullopt : std::optional<QString>(textOf(field));
}

// Parses the field's decimal text with from_chars, so "42" gives 42. On NULL, on text that does
// not begin with a number or on a value out of range, the result stays 0.
qint64 integerOf(const pqxx::field &field)
{
    long long value = 0;
    if (!field.is_null())
        std::from_chars(field.c_str(), field.c_str() + field.size(), value);
    return value;
}

// binarystring unescapes the bytea field into raw bytes; a NULL gives an empty array, so an absent
// mark and an empty one read alike.
QByteArray bytesOf(const pqxx::field &field)
{
    if (field.is_null())
        return {};
    const pqxx::binarystring bytes(field);
    return QByteArray(bytes.get(), qsizetype(bytes.size()));
}

} // namespace

// Each statement runs in the caller's transaction; exec0 throws if one returns rows, and any
// failure leaves the whole migration step to fail.
void PostgresSealTables::create(pqxx::transaction_base &work)
{
    for (const char *statement : kCreateTables)
        work.exec0(statement);
}

// Throws std::runtime_error carrying the message, so a broken rule reaches callers like any other
// failure of the store.
void PostgresSealTables::fail(const char *sMessage)
{
    throw std::runtime_error(sMessage);
}

// An empty sReportID means every report: sAll then runs without parameters, otherwise sOne runs
// with the id as $1. answered() is called as soon as the server's reply is in, before the ids are
// copied out.
QStringList PostgresSealTables::reportIds(const char *sAll, const char *sOne, const QString &sReportID)
{
    const pqxx::result rows = sReportID.isEmpty() ? m_work.exec(sAll) : m_work.exec_params(sOne, utf8(sReportID));
    answered();
    QStringList ids;
    for (const pqxx::row &row : rows)
        ids.append(textOf(row[0]));
    return ids;
}

QStringList PostgresSealTables::sessions(const QString &sReportID)
{
    return reportIds(kSessions, kSession, sReportID);
}

// An orphan is a report id that has sample, seal, signature or edit rows but no session row; a
// NULL id among those rows counts as one and reads as empty text.
QStringList PostgresSealTables::orphans(const QString &sReportID)
{
    return reportIds(kOrphans, kOrphan, sReportID);
}

bool PostgresSealTables::keepsSignatures()
{
    // The server's layout has had the table since seals came to it.
    return true;
}

// True as soon as any signature row carries a signature; LIMIT 1 stops at the first one found.
bool PostgresSealTables::holdsSignedSeals()
{
    return !m_work.exec("SELECT 1 FROM kst_seal_signatures WHERE sSignature IS NOT NULL LIMIT 1").empty();
}

bool PostgresSealTables::hasEnded(const QString &sReportID)
{
    return !m_work.exec_params(kEnded, utf8(sReportID)).empty();
}

// One encoded value per sealed field, in SessionChain::sealedFields() order, from the session's
// earliest row; the list is empty when the session has no row.
QList<QByteArray> PostgresSealTables::sealedFieldValues(const QString &sReportID)
{
    const pqxx::result rows = m_work.exec_params(sessionRowQuery(SessionChain::sealedFields()), utf8(sReportID));
    QList<QByteArray> values;
    if (rows.empty())
        return values;
    for (const pqxx::field &field : rows[0])
        values.append(m_encoding.of(field));
    return values;
}

// Each editable field becomes a stored value typed as SQLite would type text: NULL stays
// SQLITE_NULL with no bytes, and anything else becomes SQLITE_TEXT holding the server's text
// bytes, whatever the column's type. The list is empty when there is no session row.
QList<SealTables::StoredValue> PostgresSealTables::editableValues(const QString &sReportID)
{
    const pqxx::result rows = m_work.exec_params(sessionRowQuery(SessionEditHistory::editableFields()),
                                                 utf8(sReportID));
    QList<StoredValue> values;
    if (rows.empty())
        return values;
    for (const pqxx::field &field : rows[0]) {
        values.append(field.is_null() ? StoredValue{SQLITE_NULL, {}}
                                      : StoredValue{SQLITE_TEXT, QByteArray(field.c_str(), qsizetype(field.size()))});
    }
    return values;
}

void PostgresSealTables::forEachSampleRecord(const QString &sReportID,
                                             const std::function<void(std::string_view)> &take)
{
    // The whole result is fetched at once; each row's joined encoding of all its columns then goes
    // to take, in sample-number order.
    const pqxx::result rows = m_work.exec_params(kSampleRecords, utf8(sReportID));
    answered();
    for (const pqxx::row &row : rows)
        take(m_encoding.joined(row, 0, row.size()));
    // Chaining a day's samples takes a while, with nothing asked of the server.
    answered();
}

// None when the report has no seal row. Columns are read by position in kReadSeal's order, and
// bAfterInterruption is read into iOccasion as an int.
std::optional<SealTables::SealRow> PostgresSealTables::seal(const QString &sReportID)
{
    const pqxx::result rows = m_work.exec_params(kReadSeal, utf8(sReportID));
    answered();
    if (rows.empty())
        return std::nullopt;
    const pqxx::row row = rows[0];
    SealRow seal;
    seal.sReportID = sReportID;
    seal.sAlgorithm = textOf(row[0]);
    seal.iSamples = integerOf(row[1]);
    seal.sChainHead = textOf(row[2]);
    seal.iOccasion = int(integerOf(row[3]));
    seal.fieldMarks = bytesOf(row[4]);
    seal.chainMarks = bytesOf(row[5]);
    seal.sSealedAt = textOf(row[6]);
    seal.sHost = textOf(row[7]);
    return seal;
}

void PostgresSealTables::storeSeal(const SealRow &seal)
{
    // Arguments follow kStoreSeal's $1 to $9: iOccasion fills bAfterInterruption, and each mark
    // goes as bytea built from its pointer and length, so zero bytes inside it are kept.
    m_work.exec_params0(kStoreSeal, utf8(seal.sReportID), utf8(seal.sAlgorithm), static_cast<long long>(seal.iSamples),
                        utf8(seal.sChainHead), utf8(seal.sSealedAt), utf8(seal.sHost), seal.iOccasion,
                        pqxx::binarystring(seal.fieldMarks.constData(), size_t(seal.fieldMarks.size())),
                        pqxx::binarystring(seal.chainMarks.constData(), size_t(seal.chainMarks.size())));
}

// None when there is no signature row; the key and signature stay optional, so a NULL (unsigned)
// differs from empty text.
std::optional<SealTables::SignatureRow> PostgresSealTables::signature(const QString &sReportID)
{
    const pqxx::result rows = m_work.exec_params(kReadSignature, utf8(sReportID));
    if (rows.empty())
        return std::nullopt;
    const pqxx::row row = rows[0];
    return SignatureRow{integerOf(row[0]), textOf(row[1]), optionalTextOf(row[2]), optionalTextOf(row[3])};
}

void PostgresSealTables::storeSignedHistory(const QString &sReportID, qint64 iEdits, const QString &sEditHead)
{
    // Stores the count and the hex head and clears any earlier key and signature, so the row stays
    // unsigned until storeSignature().
    m_work.exec_params0(kStoreSignedHistory, utf8(sReportID), static_cast<long long>(iEdits), utf8(sEditHead));
}

void PostgresSealTables::storeSignature(const QString &sReportID, const QString &sPublicKey, const QString &sSignature)
{
    // Arguments in kStoreSignature's order: key, signature, then the report id as $3.
    m_work.exec_params0(kStoreSignature, utf8(sPublicKey), utf8(sSignature), utf8(sReportID));
}

// The JOIN yields nothing unless both the seal and the signature row exist, and then the result is
// empty, which sign() reports as a missing seal. Otherwise the nine values are joined by the
// shared encoding behind a fixed prefix.
QByteArray PostgresSealTables::signedRecord(const QString &sReportID)
{
    const pqxx::result rows = m_work.exec_params(kSignedValues, utf8(sReportID));
    if (rows.empty())
        return {};
    return QByteArray("VEXO-SEAL-SIGNATURE-1,") + QByteArray::fromStdString(m_encoding.joined(rows[0], 0, 9));
}

QList<SealTables::EditRow> PostgresSealTables::edits(const QString &sReportID)
{
    // Edits come in nId order, which is the order they were appended.
    const pqxx::result rows = m_work.exec_params(kEdits, utf8(sReportID));
    QList<EditRow> edits;
    for (const pqxx::row &row : rows) {
        // Per row: the id; the six texts from sEditedAt to sUser; the encoded old and new values;
        // the link, which is none while it is NULL; and a record made of a fixed prefix and the
        // encoding joined from sReportId on.
        edits.append({integerOf(row[0]),
                      {textOf(row[3]), textOf(row[4]), textOf(row[5]), textOf(row[6]), textOf(row[7]), textOf(row[8])},
                      m_encoding.of(row[5]),
                      m_encoding.of(row[6]),
                      optionalTextOf(row[1]),
                      QByteArray("VEXO-EDIT-1,") + QByteArray::fromStdString(m_encoding.joined(row, 2, 7))});
    }
    return edits;
}

void PostgresSealTables::appendEdit(const QString &sReportID, const QString &sEditedAt, const QString &sField,
                                    const StoredValue &oldValue, const StoredValue &newValue, const QString &sHost,
                                    const QString &sUser)
{
    // The server's texts are the file's TEXT; a NULL stays NULL.
    const std::string oldText = oldValue.bytes.toStdString();
    // Both strings outlive the statement, so their c_str() pointers stay valid while it runs. A
    // NULL value is passed as a null pointer and stored as NULL; every other type is sent as the
    // text of its bytes.
    const std::string newText = newValue.bytes.toStdString();
    m_work.exec_params0(kAppendEdit, utf8(sReportID), utf8(sEditedAt), utf8(sField),
                        oldValue.iType == SQLITE_NULL ? nullptr : oldText.c_str(),
                        newValue.iType == SQLITE_NULL ? nullptr : newText.c_str(), utf8(sHost), utf8(sUser));
}

void PostgresSealTables::storeEditLink(qint64 nId, const QString &sLink)
{
    // Sets the link of one edit by its identity; no row having that nId is no error.
    m_work.exec_params0(kStoreLink, utf8(sLink), static_cast<long long>(nId));
}

void PostgresSealTables::forgetEdits(const QString &sReportID)
{
    m_work.exec_params0(kForgetEdits, utf8(sReportID));
}

void PostgresSealTables::forgetSeal(const QString &sReportID)
{
    // Deletes the seal, the signature and the edits of the report, in that order, in the caller's
    // transaction; rows that are not there are no error.
    for (const char *statement : {"DELETE FROM kst_session_seals WHERE sReportId=$1",
                                  "DELETE FROM kst_seal_signatures WHERE sReportId=$1", kForgetEdits})
        m_work.exec_params0(statement, utf8(sReportID));
}

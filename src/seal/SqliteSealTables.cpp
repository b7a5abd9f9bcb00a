#include "seal/SqliteSealTables.h"

#include "seal/SessionChain.h"
#include "seal/SessionChainEncoding.h"
#include "seal/SessionEditHistory.h"

#include <QDateTime>

#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr const char *kTableProbe = "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?;";
// An index of the samples whose first column is the report id, usable for its order.
constexpr const char *kSampleIndexProbe =
    "SELECT 1 FROM pragma_index_list('kst_loudness_levels') l,pragma_index_xinfo(l.name) c WHERE l.partial=0 AND "
    "c.seqno=0 AND c.name='sReportId' AND c.coll='BINARY' LIMIT 1;";
// The samples' distinct report ids, NULL included, found by one index seek per id: the
// samples table holds millions of rows for a few thousand ids. Without such an index
// every seek would read the whole table.
constexpr const char *kSampledReportIds =
    "(WITH RECURSIVE sampled(sReportId) AS (SELECT (SELECT min(sReportId) FROM kst_loudness_levels) UNION ALL "
    "SELECT (SELECT min(sReportId) FROM kst_loudness_levels WHERE sReportId>sampled.sReportId) FROM sampled WHERE "
    "sampled.sReportId IS NOT NULL) SELECT sReportId FROM sampled WHERE sReportId IS NOT NULL UNION ALL SELECT NULL "
    "WHERE EXISTS (SELECT 1 FROM kst_loudness_levels WHERE sReportId IS NULL))";

constexpr const char *kSessions = "SELECT sReportId FROM kst_sessions ORDER BY nId;";
constexpr const char *kSession = "SELECT sReportId FROM kst_sessions WHERE sReportId=? ORDER BY nId;";
constexpr const char *kEnded =
    "SELECT 1 FROM kst_sessions WHERE sReportId=? AND sTimeCodeEnd<>'' ORDER BY nId LIMIT 1;";

constexpr const char *kCreateSealsTable =
    "CREATE TABLE IF NOT EXISTS kst_session_seals (nId INTEGER PRIMARY KEY ASC,sReportId TEXT UNIQUE,"
    "sAlgorithm TEXT,iSamples INTEGER,sChainHead TEXT,sSealedAt TEXT,sHost TEXT,bAfterInterruption INTEGER,"
    "bFieldMarks BLOB,bChainMarks BLOB);";
constexpr const char *kStoreSeal =
    "INSERT OR REPLACE INTO kst_session_seals (sReportId,sAlgorithm,iSamples,sChainHead,sSealedAt,sHost,"
    "bAfterInterruption,bFieldMarks,bChainMarks) VALUES (?,?,?,?,?,?,?,?,?);";
constexpr const char *kReadSeal =
    "SELECT sAlgorithm,iSamples,sChainHead,bAfterInterruption,bFieldMarks,bChainMarks,sSealedAt,sHost "
    "FROM kst_session_seals WHERE sReportId=?;";

constexpr const char *kCreateSignaturesTable =
    "CREATE TABLE IF NOT EXISTS kst_seal_signatures (nId INTEGER PRIMARY KEY ASC,sReportId TEXT UNIQUE,"
    "iEdits INTEGER,sEditHead TEXT,sPublicKey TEXT,sSignature TEXT);";
constexpr const char *kStoreSignedHistory =
    "INSERT OR REPLACE INTO kst_seal_signatures (sReportId,iEdits,sEditHead) VALUES (?,?,?);";
constexpr const char *kStoreSignature = "UPDATE kst_seal_signatures SET sPublicKey=?,sSignature=? WHERE sReportId=?;";
constexpr const char *kReadSignature =
    "SELECT iEdits,sEditHead,sPublicKey,sSignature FROM kst_seal_signatures WHERE sReportId=?;";
// The signed record: every value as quote() renders it, so the storage class is signed
// too, and one text cannot run into the next.
constexpr const char *kSignedRecord =
    "SELECT 'VEXO-SEAL-SIGNATURE-1,'||quote(s.sAlgorithm)||','||quote(s.sReportId)||','||quote(s.iSamples)||','||"
    "quote(s.sChainHead)||','||quote(s.sSealedAt)||','||quote(s.sHost)||','||quote(s.bAfterInterruption)||','||"
    "quote(g.iEdits)||','||quote(g.sEditHead) FROM kst_session_seals s JOIN kst_seal_signatures g ON "
    "g.sReportId=s.sReportId WHERE s.sReportId=?;";

// The earliest signed seal by row and by sealing time (either may be another's): a seal
// before both was stored before the file held any signature.
constexpr const char *kFirstSigned =
    "SELECT min(s.nId),min(s.sSealedAt) FROM kst_session_seals s JOIN kst_seal_signatures g ON "
    "g.sReportId=s.sReportId WHERE g.sSignature IS NOT NULL;";
// Seconds before the first signed seal within which a seal is not taken for one from
// before signatures: replacing the program and logging a session take longer.
constexpr qint64 kSignaturesBeganWithin = 60;
constexpr const char *kSealedBefore =
    "SELECT 1 FROM kst_session_seals WHERE sReportId=? AND nId<? AND "
    "typeof(sSealedAt)='text' AND sSealedAt<?;";

constexpr const char *kCreateEditsTable =
    "CREATE TABLE IF NOT EXISTS kst_session_edits (nId INTEGER PRIMARY KEY ASC,sReportId TEXT,sEditedAt TEXT,"
    "sField TEXT,sOldValue TEXT,sNewValue TEXT,sHost TEXT,sUser TEXT,sLink TEXT);";
constexpr const char *kAppendEdit =
    "INSERT INTO kst_session_edits (sReportId,sEditedAt,sField,sOldValue,sNewValue,sHost,sUser) VALUES "
    "(?,?,?,?,?,?,?);";
constexpr const char *kStoreLink = "UPDATE kst_session_edits SET sLink=? WHERE nId=?;";
// Each row with its edit record, built by the database as the session's records are.
constexpr const char *kEdits =
    "SELECT nId,sEditedAt,sField,sOldValue,sNewValue,sHost,sUser,quote(sOldValue),quote(sNewValue),sLink,"
    "'VEXO-EDIT-1,'||quote(sReportId)||','||quote(sEditedAt)||','||quote(sField)||','||quote(sOldValue)||','||"
    "quote(sNewValue)||','||quote(sHost)||','||quote(sUser) FROM kst_session_edits WHERE sReportId=? ORDER BY nId;";
constexpr const char *kForgetEdits = "DELETE FROM kst_session_edits WHERE sReportId=?;";

// sColumn shapes each column's expression ("%1" the column itself).
std::string sessionRowQuery(const QStringList &fields, const QString &sColumn)
{
    std::string columns;
    for (const QString &field : fields)
        columns += "," + sColumn.arg(field).toStdString();
    return "SELECT " + columns.substr(1) + " FROM kst_sessions WHERE sReportId=? ORDER BY nId LIMIT 1;";
}

// Each sample's sealed columns as stored, in record order, encoded here: SQLite's
// quote() of every value would take most of a verification's time.
const std::string kSampleColumns = std::string("SELECT ") + SessionChain::kSampleFields
                                   + " FROM kst_loudness_levels WHERE sReportId=? ORDER BY nId;";

// Every session's samples in logging order, each with its report id first.
const std::string kAllSampleColumns = std::string("SELECT sReportId,") + SessionChain::kSampleFields
                                      + " FROM kst_loudness_levels ORDER BY nId;";
// The samples' report id is compared byte for byte, as text: declared TEXT, without a
// collation of its own.
constexpr const char *kPlainTextReportIds =
    "SELECT 1 FROM sqlite_master m,pragma_table_info('kst_loudness_levels') c WHERE m.type='table' AND "
    "m.name='kst_loudness_levels' AND m.sql NOT LIKE '%collate%' AND c.name='sReportId' AND c.type='TEXT';";
constexpr const char *kSessionCount = "SELECT count(*) FROM kst_sessions;";

// Steps the statement (its one parameter bound to `bound` when given), handing each row
// to `take`. Read through SQLite's own interface: a file's samples are millions of
// values, each read through one call that takes the connection's mutex and no more, so
// the mutex is held for the whole read (a connection of one thread has none).
template <typename Take>
void readRows(SQLite::Database &database, const char *sql, const std::string *bound, Take &&take)
{
    sqlite3_stmt *prepared = nullptr;
    const int iPrepared = sqlite3_prepare_v2(database.getHandle(), sql, -1, &prepared, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(prepared, sqlite3_finalize);
    if (iPrepared != SQLITE_OK)
        throw SQLite::Exception(database.getHandle(), iPrepared);
    if (bound)
        sqlite3_bind_text(prepared, 1, bound->data(), int(bound->size()), SQLITE_STATIC);
    sqlite3_mutex *const mutex = sqlite3_db_mutex(database.getHandle());
    sqlite3_mutex_enter(mutex);
    const std::unique_ptr<sqlite3_mutex, void (*)(sqlite3_mutex *)> held(mutex, sqlite3_mutex_leave);
    int iStep = SQLITE_ROW;
    while ((iStep = sqlite3_step(prepared)) == SQLITE_ROW)
        take(prepared);
    if (iStep != SQLITE_DONE)
        throw SQLite::Exception(database.getHandle(), iStep);
}

// The row's columns from `first` on as a sample record.
void renderRecord(SessionChainEncoding &encoding, std::string &record, sqlite3_stmt *row, int first)
{
    record.clear();
    const int iColumns = sqlite3_column_count(row);
    for (int i = first; i < iColumns; ++i) {
        if (i > first)
            record += ',';
        encoding.appendValue(record, sqlite3_column_value(row, i));
    }
}

void bindText(SQLite::Statement &statement, int index, const QString &text)
{
    statement.bind(index, text.toUtf8().toStdString());
}

// Binds the value with the storage class it was read with, so the history holds it as
// the session did.
void bindValue(SQLite::Statement &statement, int index, const SealTables::StoredValue &value)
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

QByteArray bytesOf(const SQLite::Column &column)
{
    return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
}

QString textOf(const SQLite::Column &column)
{
    return QString::fromUtf8(bytesOf(column));
}

std::optional<QString> optionalTextOf(const SQLite::Column &column)
{
    return column.isNull() ? std::nullopt : std::optional<QString>(textOf(column));
}

} // namespace

void SqliteSealTables::fail(const char *sMessage)
{
    throw SQLite::Exception(sMessage);
}

bool SqliteSealTables::hasTable(const char *sTable)
{
    SQLite::Statement probe(m_database, kTableProbe);
    probe.bind(1, sTable);
    return probe.executeStep();
}

QStringList SqliteSealTables::sessions(const QString &sReportID)
{
    SQLite::Statement sessions(m_database, sReportID.isEmpty() ? kSessions : kSession);
    if (!sReportID.isEmpty())
        bindText(sessions, 1, sReportID);
    QStringList reportIds;
    while (sessions.executeStep())
        reportIds.append(textOf(sessions.getColumn(0)));
    return reportIds;
}

QStringList SqliteSealTables::orphans(const QString &sReportID)
{
    // Each table's report ids are gathered once and looked up in the session rows'
    // once: NOT IN builds its lookup a single time, where a correlated look-up per row
    // would scan the sessions for each of a file's millions of samples.
    std::string sql;
    for (const char *sTable :
         {"kst_loudness_levels", "kst_session_seals", "kst_seal_signatures", "kst_session_edits"}) {
        if (!hasTable(sTable))
            continue;
        if (!sql.empty())
            sql += " UNION ";
        const bool bSkipSamples = sReportID.isEmpty() && std::string_view(sTable) == "kst_loudness_levels"
                                  && SQLite::Statement(m_database, kSampleIndexProbe).executeStep();
        sql += std::string("SELECT sReportId FROM ") + (bSkipSamples ? kSampledReportIds : sTable)
               + (sReportID.isEmpty() ? " WHERE (sReportId IS NULL OR sReportId NOT IN (SELECT sReportId FROM "
                                        "kst_sessions WHERE sReportId IS NOT NULL))"
                                      : " WHERE sReportId=?1 AND NOT EXISTS (SELECT 1 FROM kst_sessions WHERE "
                                        "sReportId=?1)");
    }
    QStringList reportIds;
    if (sql.empty())
        return reportIds;
    SQLite::Statement rows(m_database, sql + " ORDER BY 1;");
    if (!sReportID.isEmpty())
        bindText(rows, 1, sReportID);
    while (rows.executeStep())
        reportIds.append(textOf(rows.getColumn(0)));
    return reportIds;
}

bool SqliteSealTables::keepsSignatures()
{
    return hasTable("kst_seal_signatures");
}

bool SqliteSealTables::holdsSignedSeals()
{
    if (!hasTable("kst_seal_signatures"))
        return false;
    SQLite::Statement signedSeal(m_database, "SELECT 1 FROM kst_seal_signatures WHERE sSignature IS NOT NULL LIMIT 1;");
    return signedSeal.executeStep();
}

bool SqliteSealTables::sealedBeforeSignatures(const QString &sReportID)
{
    if (!m_firstSigned) {
        m_firstSigned.emplace();
        if (hasTable("kst_seal_signatures") && hasTable("kst_session_seals")) {
            SQLite::Statement first(m_database, kFirstSigned);
            if (first.executeStep() && !first.getColumn(0).isNull())
                m_firstSigned->emplace(FirstSigned{first.getColumn(0).getInt64(), textOf(first.getColumn(1))});
        }
    }
    if (!*m_firstSigned)
        return false;
    const QDateTime firstSignedAt = QDateTime::fromString((*m_firstSigned)->sSealedAt, Qt::ISODate);
    if (!firstSignedAt.isValid())
        return false;
    const QString sBefore = firstSignedAt.toUTC().addSecs(-kSignaturesBeganWithin).toString(Qt::ISODate);
    // A sealing time that is no text (a number sorts before every text) places nothing.
    SQLite::Statement before(m_database, kSealedBefore);
    bindText(before, 1, sReportID);
    before.bind(2, static_cast<int64_t>((*m_firstSigned)->nId));
    bindText(before, 3, sBefore);
    return before.executeStep();
}

bool SqliteSealTables::hasEnded(const QString &sReportID)
{
    SQLite::Statement ended(m_database, kEnded);
    bindText(ended, 1, sReportID);
    return ended.executeStep();
}

QList<QByteArray> SqliteSealTables::sealedFieldValues(const QString &sReportID)
{
    SQLite::Statement row(m_database, sessionRowQuery(SessionChain::sealedFields(), QStringLiteral("quote(%1)")));
    bindText(row, 1, sReportID);
    QList<QByteArray> values;
    if (!row.executeStep())
        return values;
    for (int i = 0; i < row.getColumnCount(); ++i)
        values.append(bytesOf(row.getColumn(i)));
    return values;
}

QList<SealTables::StoredValue> SqliteSealTables::editableValues(const QString &sReportID)
{
    SQLite::Statement row(m_database, sessionRowQuery(SessionEditHistory::editableFields(), QStringLiteral("%1")));
    bindText(row, 1, sReportID);
    QList<StoredValue> values;
    if (!row.executeStep())
        return values;
    for (int i = 0; i < row.getColumnCount(); ++i)
        values.append({row.getColumn(i).getType(), bytesOf(row.getColumn(i))});
    return values;
}

void SqliteSealTables::forEachSampleRecord(const QString &sReportID, const std::function<void(std::string_view)> &take)
{
    const std::string sID = sReportID.toUtf8().toStdString();
    SessionChainEncoding encoding;
    std::string record;
    readRows(m_database, kSampleColumns.c_str(), &sID, [&](sqlite3_stmt *row) {
        renderRecord(encoding, record, row, 0);
        take(record);
    });
}

void SqliteSealTables::forEachSampleRecordOf(const QStringList &reportIds,
                                             const std::function<void(qsizetype, std::string_view)> &take)
{
    // One pass over every sample reads the file once; a statement per session reads its
    // samples through the index, less for a few sessions among many, and without the
    // index the whole file each time. The pass tells a session's samples by their report
    // id as the statement's comparison would only while the id is plain text.
    const auto probe = [this](const char *sql) { return SQLite::Statement(m_database, sql).executeStep(); };
    bool bOnePass = reportIds.size() > 1 && probe(kPlainTextReportIds);
    if (bOnePass && probe(kSampleIndexProbe)) {
        SQLite::Statement sessions(m_database, kSessionCount);
        bOnePass = sessions.executeStep() && reportIds.size() * 2 >= sessions.getColumn(0).getInt64();
    }
    if (!bOnePass) {
        SealTables::forEachSampleRecordOf(reportIds, take);
        return;
    }
    std::unordered_map<std::string, qsizetype> places;
    for (qsizetype i = 0; i < reportIds.size(); ++i)
        places.emplace(reportIds.at(i).toUtf8().toStdString(), i);
    // A session's samples mostly follow one another: the id is looked up when it changes.
    std::string lastID;
    qsizetype iPlace = -1;
    bool bFirst = true;
    SessionChainEncoding encoding;
    std::string record;
    readRows(m_database, kAllSampleColumns.c_str(), nullptr, [&](sqlite3_stmt *row) {
        sqlite3_value *id = sqlite3_column_value(row, 0);
        // A NULL or a blob never equals a report id.
        if (sqlite3_value_type(id) != SQLITE_TEXT)
            return;
        const std::string_view sID(reinterpret_cast<const char *>(sqlite3_value_text(id)),
                                   size_t(sqlite3_value_bytes(id)));
        if (bFirst || sID != lastID) {
            bFirst = false;
            lastID.assign(sID);
            const auto place = places.find(lastID);
            iPlace = place == places.end() ? -1 : place->second;
        }
        if (iPlace < 0)
            return;
        renderRecord(encoding, record, row, 1);
        take(iPlace, record);
    });
}

std::optional<SealTables::SealRow> SqliteSealTables::seal(const QString &sReportID)
{
    if (!hasTable("kst_session_seals"))
        return std::nullopt;
    SQLite::Statement read(m_database, kReadSeal);
    bindText(read, 1, sReportID);
    if (!read.executeStep())
        return std::nullopt;
    SealRow seal;
    seal.sReportID = sReportID;
    seal.sAlgorithm = textOf(read.getColumn(0));
    seal.iSamples = read.getColumn(1).getInt64();
    seal.sChainHead = textOf(read.getColumn(2));
    seal.iOccasion = read.getColumn(3).getInt();
    seal.fieldMarks = bytesOf(read.getColumn(4));
    seal.chainMarks = bytesOf(read.getColumn(5));
    seal.sSealedAt = textOf(read.getColumn(6));
    seal.sHost = textOf(read.getColumn(7));
    return seal;
}

void SqliteSealTables::storeSeal(const SealRow &seal)
{
    m_firstSigned.reset();
    m_database.exec(kCreateSealsTable);
    SQLite::Statement insert(m_database, kStoreSeal);
    bindText(insert, 1, seal.sReportID);
    bindText(insert, 2, seal.sAlgorithm);
    insert.bind(3, static_cast<int64_t>(seal.iSamples));
    bindText(insert, 4, seal.sChainHead);
    bindText(insert, 5, seal.sSealedAt);
    bindText(insert, 6, seal.sHost);
    insert.bind(7, seal.iOccasion);
    insert.bind(8, seal.fieldMarks.constData(), int(seal.fieldMarks.size()));
    insert.bind(9, seal.chainMarks.constData(), int(seal.chainMarks.size()));
    insert.exec();
}

std::optional<SealTables::SignatureRow> SqliteSealTables::signature(const QString &sReportID)
{
    if (!hasTable("kst_seal_signatures"))
        return std::nullopt;
    SQLite::Statement row(m_database, kReadSignature);
    bindText(row, 1, sReportID);
    if (!row.executeStep())
        return std::nullopt;
    return SignatureRow{row.getColumn(0).getInt64(), textOf(row.getColumn(1)), optionalTextOf(row.getColumn(2)),
                        optionalTextOf(row.getColumn(3))};
}

void SqliteSealTables::storeSignedHistory(const QString &sReportID, qint64 iEdits, const QString &sEditHead)
{
    m_firstSigned.reset();
    m_database.exec(kCreateSignaturesTable);
    SQLite::Statement store(m_database, kStoreSignedHistory);
    bindText(store, 1, sReportID);
    store.bind(2, static_cast<int64_t>(iEdits));
    bindText(store, 3, sEditHead);
    store.exec();
}

void SqliteSealTables::storeSignature(const QString &sReportID, const QString &sPublicKey, const QString &sSignature)
{
    m_firstSigned.reset();
    SQLite::Statement signature(m_database, kStoreSignature);
    bindText(signature, 1, sPublicKey);
    bindText(signature, 2, sSignature);
    bindText(signature, 3, sReportID);
    signature.exec();
}

QByteArray SqliteSealTables::signedRecord(const QString &sReportID)
{
    SQLite::Statement record(m_database, kSignedRecord);
    bindText(record, 1, sReportID);
    return record.executeStep() ? bytesOf(record.getColumn(0)) : QByteArray();
}

QList<SealTables::EditRow> SqliteSealTables::edits(const QString &sReportID)
{
    QList<EditRow> edits;
    if (!hasTable("kst_session_edits"))
        return edits;
    SQLite::Statement rows(m_database, kEdits);
    bindText(rows, 1, sReportID);
    while (rows.executeStep()) {
        const auto text = [&rows](int column) { return textOf(rows.getColumn(column)); };
        edits.append({rows.getColumn(0).getInt64(),
                      {text(1), text(2), text(3), text(4), text(5), text(6)},
                      bytesOf(rows.getColumn(7)),
                      bytesOf(rows.getColumn(8)),
                      optionalTextOf(rows.getColumn(9)),
                      bytesOf(rows.getColumn(10))});
    }
    return edits;
}

void SqliteSealTables::appendEdit(const QString &sReportID, const QString &sEditedAt, const QString &sField,
                                  const StoredValue &oldValue, const StoredValue &newValue, const QString &sHost,
                                  const QString &sUser)
{
    m_database.exec(kCreateEditsTable);
    SQLite::Statement append(m_database, kAppendEdit);
    bindText(append, 1, sReportID);
    bindText(append, 2, sEditedAt);
    bindText(append, 3, sField);
    bindValue(append, 4, oldValue);
    bindValue(append, 5, newValue);
    bindText(append, 6, sHost);
    bindText(append, 7, sUser);
    append.exec();
}

void SqliteSealTables::storeEditLink(qint64 nId, const QString &sLink)
{
    SQLite::Statement store(m_database, kStoreLink);
    bindText(store, 1, sLink);
    store.bind(2, static_cast<int64_t>(nId));
    store.exec();
}

void SqliteSealTables::forgetEdits(const QString &sReportID)
{
    if (!hasTable("kst_session_edits"))
        return;
    SQLite::Statement drop(m_database, kForgetEdits);
    bindText(drop, 1, sReportID);
    drop.exec();
}

void SqliteSealTables::forgetSeal(const QString &sReportID)
{
    m_firstSigned.reset();
    for (const char *sTable : {"kst_session_seals", "kst_seal_signatures", "kst_session_edits"}) {
        if (!hasTable(sTable))
            continue;
        SQLite::Statement drop(m_database, std::string("DELETE FROM ") + sTable + " WHERE sReportId=?;");
        bindText(drop, 1, sReportID);
        drop.exec();
    }
}

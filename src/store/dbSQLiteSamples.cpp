// The file's samples: their inserts, one by one or a batch in one transaction, each
// giving its record for the seal when asked, and a session's load into its compact model,
// which chains the records for the seal's check as it reads them.

#include "store/dbSQLite.h"

#include "seal/ReaderChain.h"
#include "seal/SampleRecords.h"
#include "seal/SessionChain.h"
#include "seal/SessionChainEncoding.h"
#include "seal/SqliteSealTables.h"
#include "store/SessionSamples.h"
#include "store/SessionTables.h"
#include "store/SqliteBinding.h"
#include "store/dbSQLiteAttempt.h"
#include "text/JulianDate.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using SqliteBinding::bindText;

namespace {

// The sample's values in the order insertSample binds them.
const std::string &insertSampleSql()
{
    static const std::string sql = SessionTables::insert(
        SessionTables::kSamples, SessionTables::inserted(SessionTables::kSamples, SessionTables::Dialect::File),
        SessionTables::Dialect::File);
    return sql;
}
// The insert that also gives the stored row's record for the seal: the database itself
// encodes the values as it stored them, so the record is the one a later reading of the
// row gives, whatever the columns' affinity made of them.
const std::string &insertSampleReturningRecord()
{
    static const std::string sql = insertSampleSql() + " RETURNING " + SessionChain::kSampleRecord;
    return sql;
}

// Runs the prepared insert (insertSampleSql(), or the one returning the record when `record`
// is given) for one sample.
void insertSample(SQLite::Statement &insert, const TSampleRow &sample, std::string *record)
{
    insert.reset();
    bindText(insert, 1, sample.sReportID);
    bindText(insert, 2, sample.sReportVersion);
    insert.bind(3, JulianDate::now());
    bindText(insert, 4, sample.sTimeCode);
    insert.bind(5, sample.iPeakChannel);
    insert.bind(6, sample.fInstantaneousPeak);
    insert.bind(7, sample.fLoudnessHi);
    insert.bind(8, sample.fLoudnessLo);
    insert.bind(9, sample.fIntegrating);
    if (!record) {
        insert.exec();
        return;
    }
    if (!insert.executeStep())
        throw SQLite::Exception("The stored sample was not returned.");
    *record = insert.getColumn(0).getString();
    // The row is stored only once the statement has run to its end.
    if (insert.executeStep())
        throw SQLite::Exception("The sample was returned twice.");
}

} // namespace

bool TdbSQLite::InsertSessionData(const QString &sReportID, const QString &sReportVersion, const QString &sTimeCode,
                                  double /*fMeterPeakLimit*/, double /*fMeterLowLimit*/, double fLoudnessHi,
                                  double fLoudnessLo, double fInstantaneousPeak, double fIntegrating,
                                  int /*iMeterTimeInterval*/, int iPeakChannel, SampleRecords *records)
{
    TSampleRow sample;
    sample.sReportID = sReportID;
    sample.sReportVersion = sReportVersion;
    sample.sTimeCode = sTimeCode;
    sample.fLoudnessHi = fLoudnessHi;
    sample.fLoudnessLo = fLoudnessLo;
    sample.fInstantaneousPeak = fInstantaneousPeak;
    sample.fIntegrating = fIntegrating;
    sample.iPeakChannel = iPeakChannel;
    return attempt([&] {
        ensureOpen();
        SQLite::Statement insert(*SQLConn, records ? insertSampleReturningRecord() : insertSampleSql());
        std::string record;
        insertSample(insert, sample, records ? &record : nullptr);
        // Committed by then: the statement ran outside a transaction.
        if (records)
            records->append(record);
        return true;
    });
}

bool TdbSQLite::InsertSamples(const QList<TSampleRow> &samples, SampleRecords *records)
{
    std::vector<std::string> stored;
    const bool bStored = attempt([&] {
        stored.clear();
        ensureOpen();
        SQLite::Transaction transaction(*SQLConn);
        SQLite::Statement insert(*SQLConn, records ? insertSampleReturningRecord() : insertSampleSql());
        for (const TSampleRow &sample : samples)
            insertSample(insert, sample, records ? &stored.emplace_back() : nullptr);
        // A commit that fails (another connection reads the file) rolls every row back.
        transaction.commit();
        return true;
    });
    // The records are those of rows stored, never of a batch rolled back.
    if (bStored && records) {
        for (const std::string &record : stored)
            records->append(record);
    }
    return bStored;
}

bool TdbSQLite::RetreiveSessionSamples(const QString &sessionId, const TSqlFilter &filter, TSessionSamples &samples)
{
    samples.clear();
    return attempt([&] {
        ensureOpen();
        // A filtered load numbers its samples within the whole session and counts it,
        // so the rows it keeps show where they lie.
        const QString sColumns = QStringLiteral("SELECT ")
                                 + QString::fromStdString(SessionTables::loadedSampleColumns());
        const QString sql = filter.isEmpty()
                                ? sColumns + QStringLiteral(" FROM kst_loudness_levels WHERE sReportId=? ORDER BY nId;")
                                : sColumns
                                      + QStringLiteral(
                                          ",iSampleNumber,iSessionSamples FROM (SELECT *,ROW_NUMBER() "
                                          "OVER (ORDER BY nId) AS iSampleNumber,COUNT(*) OVER () AS "
                                          "iSessionSamples FROM kst_loudness_levels WHERE sReportId=?)")
                                      + SqliteBinding::whereClause({}, filter) + QStringLiteral(" ORDER BY nId;");
        SQLite::Statement select(*SQLConn, sql.toUtf8().toStdString());
        SqliteBinding::bindValues(select, QVariantList{sessionId} + filter.values);
        // Stored timecodes are short ASCII texts: those are widened in place rather than
        // decoded into a new string per sample (a day holds 86,400 of them).
        std::array<char16_t, 32> ascii{};
        // A load of every sample chains their records for the seal's check too, rendered
        // from the columns read rather than in a second pass over the rows, and hashed as
        // they come rather than kept (a day's would take megabytes). They are rendered
        // first: reading a column as another type may change what it holds.
        std::optional<SessionChain> chain;
        if (filter.isEmpty() && samples.keepsRecords()) {
            SqliteSealTables tables(*SQLConn);
            chain = ReaderChain::begin(tables, sessionId);
        }
        SessionChainEncoding encoding;
        std::string record;
        while (select.executeStep()) {
            if (chain) {
                record.clear();
                for (const int column : {0, 5, 1, 2, 3, 4}) {
                    if (!record.empty())
                        record += ',';
                    encoding.appendColumn(record, select.getColumn(column));
                }
                chain->append(record);
            }
            const SQLite::Column timeCode = select.getColumn(0);
            const auto *bytes = static_cast<const char *>(timeCode.getBlob());
            const int length = timeCode.getBytes();
            const bool bAscii = length <= int(ascii.size())
                                && std::all_of(bytes, bytes + length, [](char c) { return (c & 0x80) == 0; });
            std::copy(bytes, bytes + (bAscii ? length : 0), ascii.begin());
            const QString decoded = bAscii ? QString() : QString::fromUtf8(bytes, length);
            samples.append(bAscii ? QStringView(ascii.data(), length) : QStringView(decoded),
                           select.getColumn(1).getDouble(), select.getColumn(2).getDouble(),
                           select.getColumn(3).getDouble(), select.getColumn(4).getDouble(),
                           select.getColumn(5).getInt(), filter.isEmpty() ? 0 : select.getColumn(6).getInt());
            // Columns 1 to 4 hold the levels in the order of TMissingLevel's flags.
            quint8 iMissing = 0;
            for (int column = 1; column <= 4; ++column) {
                if (select.getColumn(column).isNull())
                    iMissing |= quint8(1 << (column - 1));
            }
            samples.setMissing(samples.size() - 1, iMissing);
            if (!filter.isEmpty())
                samples.setSessionSize(select.getColumn(7).getInt());
        }
        if (chain)
            samples.setSealChain(std::move(*chain));
        // The pages a day's rows were read from stay cached with the connection, which
        // whoever loaded them (a report drawn next) would otherwise pay beside the samples.
        select.reset();
        sqlite3_db_release_memory(SQLConn->getHandle());
        return !samples.isEmpty();
    });
}

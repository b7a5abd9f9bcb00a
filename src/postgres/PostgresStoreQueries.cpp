// The server's listing statements: the session list and its pages, counts, and a
// session's samples as rows or straight into their compact model. Each takes a filter
// (ServerFilter) and reads in a transaction of its own.

#include "postgres/PostgresSessionStore.h"

#include "postgres/PostgresStoreWork.h"
#include "postgres/ServerFilter.h"
#include "postgres/ServerParameters.h"
#include "postgres/ServerResults.h"
#include "postgres/ServerStatements.h"
#include "store/SessionSamples.h"
#include "store/SessionTables.h"
#include "text/JulianDate.h"

#include <pqxx/pqxx>

using ServerResults::level;
using ServerResults::whole;

// The result is emptied first, so a failure leaves nothing behind. The values are bound in their
// list order as $1, $2 and so on. It returns true only when at least one row came back.
bool PostgresSessionStore::query(const QString &sql, const QVariantList &values, TdbResultSet &result)
{
    result = TdbResultSet();
    return attempt([&] {
        ensureOpen();
        ServerParameters parameters;
        for (const QVariant &value : values)
            parameters.add(value);
        pqxx::read_transaction work(m_connection->link);
        result = ServerResults::resultSet(ServerStatement::execBound(work, sql.toStdString(), parameters));
        return !result.isEmpty();
    });
}

// There is no fixed condition, so the filter's placeholders are numbered from $1.
bool PostgresSessionStore::RetreiveSessionList(TdbResultSet &result, const TSqlFilter &filter)
{
    result = TdbResultSet();
    return attempt([&] {
        ensureOpen();
        int placeholders = 0;
        const QString sql = QStringLiteral("SELECT ") + QString::fromStdString(ServerStatements::sessionColumns())
                            + QStringLiteral(" FROM kst_sessions")
                            + ServerFilter::whereClause({}, filter, 1, placeholders) + QStringLiteral(" ORDER BY nId");
        const ServerParameters parameters = ServerFilter::boundValues({}, filter, placeholders);
        pqxx::read_transaction work(m_connection->link);
        result = ServerResults::resultSet(ServerStatement::execBound(work, sql.toStdString(), parameters));
        return !result.isEmpty();
    });
}

// Gives -1 when the statement fails. COUNT always yields one row, so a successful query is never
// empty.
int PostgresSessionStore::CountSessions()
{
    TdbResultSet result;
    if (!query(QStringLiteral("SELECT COUNT(*) AS \"iSessions\" FROM kst_sessions"), {}, result))
        return -1;
    result.first();
    return int(result.integer(QStringLiteral("iSessions")));
}

// $1 is the report id and the filter's values follow from $2. The samples come in the order of
// their numbers in the session.
bool PostgresSessionStore::RetreiveSessionData(const QString &sessionId, const TSqlFilter &filter, TdbResultSet &result)
{
    result = TdbResultSet();
    return attempt([&] {
        ensureOpen();
        int placeholders = 0;
        const QString sql = QStringLiteral("SELECT ") + QString::fromStdString(ServerStatements::sampleColumns())
                            + QStringLiteral(" FROM kst_loudness_levels")
                            + ServerFilter::whereClause(QStringLiteral("sReportId=$1"), filter, 2, placeholders)
                            + QStringLiteral(" ORDER BY iSampleNumber");
        const ServerParameters parameters = ServerFilter::boundValues({sessionId}, filter, placeholders);
        pqxx::read_transaction work(m_connection->link);
        result = ServerResults::resultSet(ServerStatement::execBound(work, sql.toStdString(), parameters));
        return !result.isEmpty();
    });
}

// The model is cleared first, so a failure or an unknown report id leaves it empty.
bool PostgresSessionStore::RetreiveSessionSamples(const QString &sessionId, const TSqlFilter &filter,
                                                  TSessionSamples &samples)
{
    samples.clear();
    return attempt([&] {
        ensureOpen();
        // One ordered query; a filtered one numbers its samples within the whole session
        // and counts it, so the rows it keeps show where they lie.
        const QString sColumns = QStringLiteral("SELECT ")
                                 + QString::fromStdString(SessionTables::loadedSampleColumns());
        int placeholders = 0;
        // The filtered form numbers and counts the rows in an inner query before the filter
        // applies. For example, if a session has 10 samples and the filter keeps the 3rd and 7th,
        // iRowNumber is 3 and 7 and iSessionSamples is 10.
        const QString sql = filter.isEmpty()
                                ? sColumns
                                      + QStringLiteral(
                                          " FROM kst_loudness_levels WHERE sReportId=$1 ORDER BY iSampleNumber")
                                : sColumns
                                      + QStringLiteral(
                                          ",iRowNumber,iSessionSamples FROM (SELECT *,ROW_NUMBER() OVER (ORDER BY "
                                          "iSampleNumber) AS iRowNumber,COUNT(*) OVER () AS iSessionSamples FROM "
                                          "kst_loudness_levels WHERE sReportId=$1) AS session")
                                      + ServerFilter::whereClause({}, filter, 2, placeholders)
                                      + QStringLiteral(" ORDER BY iSampleNumber");
        const ServerParameters parameters = ServerFilter::boundValues({sessionId}, filter, placeholders);
        pqxx::read_transaction work(m_connection->link);
        const pqxx::result rows = ServerStatement::execBound(work, sql.toStdString(), parameters);
        samples.reserve(qsizetype(rows.size()));
        for (const pqxx::row &row : rows) {
            // The length is passed explicitly, so the text ends at the value's own size.
            const QString sTimeCode = QString::fromUtf8(row[0].c_str(), qsizetype(row[0].size()));
            samples.append(sTimeCode, level(row[1]), level(row[2]), level(row[3]), level(row[4]), whole(row[5]),
                           filter.isEmpty() ? 0 : whole(row[6]));
            // Columns 1 to 4 hold the levels in the order of TMissingLevel's flags.
            quint8 iMissing = 0;
            // Column c sets bit c-1. For example, NULL levels in columns 2 and 4 give 0b1010,
            // which is 10.
            for (int column = 1; column <= 4; ++column) {
                if (row[column].is_null())
                    iMissing |= quint8(1 << (column - 1));
            }
            // This marks the row appended just above, the model's last row.
            samples.setMissing(samples.size() - 1, iMissing);
            if (!filter.isEmpty())
                samples.setSessionSize(whole(row[7]));
        }
        return !samples.isEmpty();
    });
}

// Reads keyset pages. $1 is the last nId of the previous page, $2 the row count, and $3 the
// cut-off, and the filter's values follow from $4. Ordering by nId keeps each page after the one
// before it.
bool PostgresSessionStore::RetreiveSessionPage(TdbResultSet &result, const TSqlFilter &filter, qint64 iAfterId,
                                               int iRows)
{
    result = TdbResultSet();
    return attempt([&] {
        ensureOpen();
        // Logging stamps each sample with the logger's clock, as this one stamps the
        // cut-off; a station's desks keep one time.
        const double dtCutOff = JulianDate::now() - SessionPages::kBeingLoggedS / 86400.0;
        int placeholders = 0;
        // bBeingLogged is 1 when the session has no end timecode and its newest stamp is no older
        // than the cut-off. That stamp is the session's own or its last sample's. GREATEST skips
        // the NULL of a session without samples.
        const QString sql = QStringLiteral("SELECT ") + QString::fromStdString(ServerStatements::sessionColumns())
                            + QStringLiteral(
                                ",(COALESCE(s.sTimeCodeEnd,'')='' AND GREATEST(s.dtDateTime,(SELECT l.dtDateTime FROM "
                                "kst_loudness_levels l WHERE l.sReportId=s.sReportId ORDER BY l.iSampleNumber DESC "
                                "LIMIT 1))>=$3)::integer AS \"bBeingLogged\" FROM kst_sessions s")
                            + ServerFilter::whereClause(QStringLiteral("nId>$1"), filter, 4, placeholders)
                            + QStringLiteral(" ORDER BY nId LIMIT $2");
        const ServerParameters parameters = ServerFilter::boundValues({iAfterId, iRows, dtCutOff}, filter,
                                                                      placeholders);
        pqxx::read_transaction work(m_connection->link);
        result = ServerResults::resultSet(ServerStatement::execBound(work, sql.toStdString(), parameters));
        return !result.isEmpty();
    });
}

// Gives -1 when the attempt fails, since iCount is only set after the statement has answered.
int PostgresSessionStore::CountListedSessions(const TSqlFilter &filter)
{
    int iCount = -1;
    attempt([&] {
        ensureOpen();
        int placeholders = 0;
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM kst_sessions")
                            + ServerFilter::whereClause({}, filter, 1, placeholders);
        const ServerParameters parameters = ServerFilter::boundValues({}, filter, placeholders);
        pqxx::read_transaction work(m_connection->link);
        // The server's COUNT is a bigint, so it is read as long long and then narrowed to int.
        iCount = int(ServerStatement::execBound(work, sql.toStdString(), parameters)[0][0].as<long long>());
        return true;
    });
    return iCount;
}

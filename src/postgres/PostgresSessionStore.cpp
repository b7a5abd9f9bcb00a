#include "postgres/PostgresSessionStore.h"

#include "postgres/PostgresLoggerHost.h"
#include "postgres/ServerArchiveLayout.h"
#include "postgres/ServerRefusal.h"
#include "postgres/ServerSessionColumns.h"
#include "postgres/StatementWatchdog.h"
#include "seal/PostgresSealTables.h"
#include "seal/SampleRecords.h"
#include "seal/SealVerdict.h"
#include "seal/ServerValueEncoding.h"
#include "seal/SessionEditHistory.h"
#include "seal/StationKey.h"
#include "store/ServerConnInfo.h"
#include "store/SessionSamples.h"
#include "store/SessionSealStore.h"
#include "store/SpooledWrite.h"
#include "text/ExceptionText.h"
#include "text/JulianDate.h"

#include <QRegularExpression>
#include <QStringList>

#include <pqxx/pqxx>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Version 1 of the server's layout. Column names are written unquoted, as in the file:
// the server keeps them in lower case and every query names them in either case.
constexpr const char *kCreateVersion1[] = {
    "CREATE TABLE IF NOT EXISTS kst_schema_version (bOneRow boolean PRIMARY KEY DEFAULT true CHECK (bOneRow),"
    "iSchemaVersion integer NOT NULL)",
    "CREATE TABLE IF NOT EXISTS kst_sessions (nId bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    "sReportId text NOT NULL UNIQUE,iVersion integer,dtDateTime double precision,sInstrument text,sTitle text,"
    "sNo text,sOperator text,sFormat text,sNotes text,sTimeCodeStart text COLLATE \"C\","
    "sTimeCodeEnd text COLLATE \"C\",iLoudnessPeakMode integer,iLoudnessCaptureMode integer,"
    "iLoudnessScaleMode integer,iLoudnessReferenceMode integer,iLoudnessSlidingWindow integer,"
    "fLoudnessGateLevel double precision,iLoudnessGateMode integer,fLoudnessReferenceLevel double precision,"
    "fLoudnessPeakLevel double precision,iLoudnessFilter integer)",
    "CREATE INDEX IF NOT EXISTS kst_sessions_dtdatetime ON kst_sessions (dtDateTime)",
    // Timecodes compare byte by byte, as in the file, whatever the database's collation:
    // the sample filter's interval relies on it.
    "CREATE TABLE IF NOT EXISTS kst_loudness_levels (nId bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    "sReportId text NOT NULL,iSampleNumber integer NOT NULL,iVersion integer,dtDateTime double precision,"
    "sTimeCode text COLLATE \"C\",iPeakChannel integer,fInstantaneousPeak double precision,"
    "fLoudnessHi double precision,fLoudnessLo double precision,fLoudnessInt double precision,"
    "UNIQUE (sReportId,iSampleNumber))",
};
void createVersion1(pqxx::transaction_base &work)
{
    for (const char *statement : kCreateVersion1)
        work.exec0(statement);
}

// Version 2: the seals and the edit history, the logger that logged each session and the
// archive's own needs (who stored a session, its announcements, the text filter's index).
void addVersion2(pqxx::transaction_base &work)
{
    PostgresSealTables::create(work);
    PostgresLoggerHost::addColumn(work);
    ServerArchiveLayout::Apply(work);
}

// Version 3: every sample belongs to a stored session.
void addVersion3(pqxx::transaction_base &work)
{
    ServerArchiveLayout::tieSamplesToSessions(work);
}

// Each step brings the layout of the version before it to its own. An empty database
// takes every step, one of an earlier version those past its own: its sessions stay as
// they are, unsealed.
struct SchemaStep
{
    int iVersion;
    void (*apply)(pqxx::transaction_base &work);
};
constexpr SchemaStep kSchemaSteps[] = {{1, createVersion1}, {2, addVersion2}, {3, addVersion3}};
static_assert(std::size(kSchemaSteps) == PostgresSessionStore::kSchemaVersion);

// Two programs meeting an empty or older database at once migrate it once.
constexpr long long kSchemaLockKey = 0x7665786f5f736368; // "vexo_sch"

// The columns a query gives back carry the file's spelling.
constexpr const char *kSessionColumns =
    "nId AS \"nId\",sReportId AS \"sReportId\",iVersion AS \"iVersion\",dtDateTime AS \"dtDateTime\","
    "sInstrument AS \"sInstrument\",sTitle AS \"sTitle\",sNo AS \"sNo\",sOperator AS \"sOperator\","
    "sFormat AS \"sFormat\",sNotes AS \"sNotes\",sTimeCodeStart AS \"sTimeCodeStart\","
    "sTimeCodeEnd AS \"sTimeCodeEnd\",iLoudnessPeakMode AS \"iLoudnessPeakMode\","
    "iLoudnessCaptureMode AS \"iLoudnessCaptureMode\",iLoudnessScaleMode AS \"iLoudnessScaleMode\","
    "iLoudnessReferenceMode AS \"iLoudnessReferenceMode\",iLoudnessSlidingWindow AS \"iLoudnessSlidingWindow\","
    "fLoudnessGateLevel AS \"fLoudnessGateLevel\",iLoudnessGateMode AS \"iLoudnessGateMode\","
    "fLoudnessReferenceLevel AS \"fLoudnessReferenceLevel\",fLoudnessPeakLevel AS \"fLoudnessPeakLevel\","
    "iLoudnessFilter AS \"iLoudnessFilter\"";
constexpr const char *kLevelColumns =
    "nId AS \"nId\",sReportId AS \"sReportId\",iVersion AS \"iVersion\",dtDateTime AS \"dtDateTime\","
    "sTimeCode AS \"sTimeCode\",iPeakChannel AS \"iPeakChannel\",fInstantaneousPeak AS \"fInstantaneousPeak\","
    "fLoudnessHi AS \"fLoudnessHi\",fLoudnessLo AS \"fLoudnessLo\",fLoudnessInt AS \"fLoudnessInt\"";

constexpr const char *kUpdateSession =
    "UPDATE kst_sessions SET iVersion=$1,dtDateTime=$2,sTimeCodeStart=$3,sTimeCodeEnd=$4,sInstrument=$5,"
    "sTitle=$6,sNo=$7,sOperator=$8,sFormat=$9,sNotes=$10,iLoudnessPeakMode=$11,iLoudnessCaptureMode=$12,"
    "iLoudnessScaleMode=$13,iLoudnessReferenceMode=$14,iLoudnessSlidingWindow=$15,fLoudnessGateLevel=$16,"
    "iLoudnessGateMode=$17,fLoudnessReferenceLevel=$18,fLoudnessPeakLevel=$19,iLoudnessFilter=$20 "
    "WHERE sReportId=$21";
constexpr const char *kUpdateSessionInformation =
    "UPDATE kst_sessions SET dtDateTime=$1,sTitle=$2,sNo=$3,sOperator=$4,sFormat=$5,sNotes=$6 WHERE sReportId=$7";
// The sample's number follows the last one stored for its session (an index lookup).
constexpr const char *kInsertSample =
    "INSERT INTO kst_loudness_levels (sReportId,iSampleNumber,iVersion,dtDateTime,sTimeCode,iPeakChannel,"
    "fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) SELECT $1,COALESCE(MAX(iSampleNumber),0)+1,"
    "$2::integer,$3::double precision,$4::text,$5::integer,$6::double precision,$7::double precision,"
    "$8::double precision,$9::double precision FROM kst_loudness_levels WHERE sReportId=$1 RETURNING sTimeCode,"
    "iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt";
constexpr const char *kCountSamples = "SELECT COUNT(*) FROM kst_loudness_levels WHERE sReportId=$1";
// Ending, editing or sealing a session waits for another that is at it: each continues
// the session's edit history where the other left it.
constexpr const char *kLockSession = "SELECT 1 FROM kst_sessions WHERE sReportId=$1 FOR UPDATE";
constexpr const char *kDeleteSamples = "DELETE FROM kst_loudness_levels WHERE sReportId=$1";
constexpr const char *kDeleteSession = "DELETE FROM kst_sessions WHERE sReportId=$1";
// Each session without its end, but the one still being logged, gets the timecodes of
// its first and last sample that has one; the first sample's row orders them. A sealed
// session without them was changed by other means, which finishing it would hide.
constexpr const char *kFinishSessions =
    "UPDATE kst_sessions s SET sTimeCodeStart=COALESCE(NULLIF(s.sTimeCodeStart,''),f.sTimeCode),"
    "sTimeCodeEnd=COALESCE(NULLIF(s.sTimeCodeEnd,''),l.sTimeCode) "
    "FROM kst_sessions i "
    "CROSS JOIN LATERAL (SELECT nId,sTimeCode FROM kst_loudness_levels WHERE sReportId=i.sReportId AND "
    "sTimeCode<>'' ORDER BY iSampleNumber LIMIT 1) f "
    "CROSS JOIN LATERAL (SELECT sTimeCode FROM kst_loudness_levels WHERE sReportId=i.sReportId AND "
    "sTimeCode<>'' ORDER BY iSampleNumber DESC LIMIT 1) l "
    "WHERE s.nId=i.nId AND (i.sTimeCodeStart IS NULL OR i.sTimeCodeStart='' OR i.sTimeCodeEnd IS NULL OR "
    "i.sTimeCodeEnd='') AND i.sReportId<>$1 AND NOT EXISTS (SELECT 1 FROM kst_session_seals WHERE "
    "sReportId=i.sReportId) AND NOT EXISTS (SELECT 1 FROM kst_seal_signatures WHERE sReportId=i.sReportId) AND NOT "
    "EXISTS (SELECT 1 FROM kst_session_edits WHERE sReportId=i.sReportId) "
    "RETURNING s.sReportId,s.sTitle,s.sTimeCodeStart,s.sTimeCodeEnd,f.nId";

// A value refused before it reaches the server, which would refuse it as well; it
// fails with the state the server gives it (character_not_in_repertoire, as for a NUL
// byte in a text).
struct RefusedValue : std::invalid_argument
{
    using std::invalid_argument::invalid_argument;
    static constexpr const char *kSqlState = "22021";
};

// A forwarded write whose key the server holds already, under a row that is not the one
// the write carries: storing nothing would count the other row as this logger's. It
// fails as the server fails a write whose key is taken (unique_violation), for good.
struct ConflictingRow : std::runtime_error
{
    using std::runtime_error::runtime_error;
    static constexpr const char *kSqlState = "23505";
};

// Values bound as text in the server's input forms; a null pointer is NULL.
class Parameters
{
public:
    // The server's texts cannot hold a NUL character; one is refused rather than the
    // text cut short where it stands.
    void add(const QString &text)
    {
        if (text.contains(QChar(0)))
            throw RefusedValue("A text holds a NUL character, which the server cannot store.");
        append(text.toStdString());
    }
    void add(int value) { append(std::to_string(value)); }
    // A level that is not a number is stored as NULL, as the file does.
    void add(double value)
    {
        if (std::isnan(value)) {
            m_texts.emplace_back();
            return;
        }
        char digits[32];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        append(std::string(digits, end));
    }
    void add(const QVariant &value)
    {
        if (!value.isValid() || value.isNull()) {
            m_texts.emplace_back();
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            add(value.toDouble());
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            append(std::to_string(value.toLongLong()));
            break;
        default:
            add(value.toString());
            break;
        }
    }

    // Valid while the parameters are neither changed nor destroyed.
    std::vector<const char *> pointers() const
    {
        std::vector<const char *> result;
        result.reserve(m_texts.size());
        for (const std::optional<std::string> &text : m_texts)
            result.push_back(text ? text->c_str() : nullptr);
        return result;
    }
    int size() const { return int(m_texts.size()); }

private:
    void append(std::string text) { m_texts.emplace_back(std::move(text)); }

    std::vector<std::optional<std::string>> m_texts;
};

void addSetupAndTexts(Parameters &parameters, const TSessionInfo &session)
{
    parameters.add(session.sInstrument);
    parameters.add(SessionStore::StoredTitle(session));
    parameters.add(session.sShowNumber);
    parameters.add(session.sOperatorName);
    parameters.add(session.sFormat);
    parameters.add(session.sNotes);
    const TLoudnessSetup &setup = session.rLoudnessSetup;
    parameters.add(setup.iPeakMode);
    parameters.add(setup.iCapture);
    parameters.add(setup.iScaleMode);
    parameters.add(setup.iReference);
    parameters.add(setup.iSlidingWindow);
    parameters.add(setup.fGateLevel);
    parameters.add(setup.iGateMode);
    parameters.add(setup.fReferenceLevel);
    parameters.add(setup.fMeterPeakLevel);
    parameters.add(setup.iFilter);
}

pqxx::result execPrepared(pqxx::transaction_base &work, const char *name, const Parameters &parameters)
{
    const std::vector<const char *> pointers = parameters.pointers();
    return work.exec_prepared(name, pqxx::prepare::make_dynamic_params(pointers));
}

pqxx::result execBound(pqxx::transaction_base &work, const std::string &sql, const Parameters &parameters)
{
    const std::vector<const char *> pointers = parameters.pointers();
    return work.exec_params(sql, pqxx::prepare::make_dynamic_params(pointers));
}

// The filter's condition for the server: its placeholders numbered from `first`, and its
// LIKE as the file's (letters of either case match, and a backslash is just a
// character). The condition is made of fixed pieces only, never of values, so no
// placeholder or keyword lies inside a quoted text.
QString serverCondition(const QString &sCondition, int first, int &placeholders)
{
    QString result;
    result.reserve(sCondition.size() + 16);
    placeholders = 0;
    for (const QChar c : sCondition) {
        if (c == u'?')
            result += QLatin1Char('$') + QString::number(first + placeholders++);
        else
            result += c;
    }
    static const QRegularExpression like(QStringLiteral("\\bLIKE\\s+(\\$\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    result.replace(like, QStringLiteral("ILIKE \\1 ESCAPE ''"));
    return result;
}

QString whereClause(const QString &fixedCondition, const TSqlFilter &filter, int first, int &placeholders)
{
    QStringList conditions;
    if (!fixedCondition.isEmpty())
        conditions << fixedCondition;
    placeholders = 0;
    if (!filter.isEmpty())
        conditions << QLatin1Char('(') + serverCondition(filter.sCondition, first, placeholders) + QLatin1Char(')');
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

Parameters boundValues(const QVariantList &leading, const TSqlFilter &filter, int placeholders)
{
    if (placeholders != filter.values.size())
        throw std::invalid_argument("The filter's placeholders and values do not match.");
    Parameters parameters;
    for (const QVariant &value : leading)
        parameters.add(value);
    for (const QVariant &value : filter.values)
        parameters.add(value);
    return parameters;
}

QVariant fieldValue(const pqxx::field &field)
{
    if (field.is_null())
        return {};
    // Type oids of the built-in types the tables use.
    switch (field.type()) {
    case 20: // bigint
    case 21: // smallint
    case 23: // integer
        return QVariant::fromValue<qint64>(field.as<long long>());
    case 700: // real
    case 701: // double precision
        return field.as<double>();
    default:
        return QString::fromUtf8(field.c_str(), int(field.size()));
    }
}

TdbResultSet resultSet(const pqxx::result &rows)
{
    QStringList columns;
    for (pqxx::row::size_type i = 0; i < rows.columns(); ++i)
        columns.append(QString::fromUtf8(rows.column_name(i)));
    QList<QVariantList> values;
    values.reserve(int(rows.size()));
    for (const pqxx::row &row : rows) {
        QVariantList cells;
        cells.reserve(int(row.size()));
        for (const pqxx::field &field : row)
            cells.append(fieldValue(field));
        values.append(std::move(cells));
    }
    return TdbResultSet::fromRows(std::move(columns), std::move(values));
}

// A level as the file gives it: NULL reads as 0.
double level(const pqxx::field &field)
{
    if (field.is_null())
        return 0.0;
    double value = 0.0;
    const char *text = field.c_str();
    std::from_chars(text, text + field.size(), value);
    return value;
}

int whole(const pqxx::field &field)
{
    int value = 0;
    if (!field.is_null())
        std::from_chars(field.c_str(), field.c_str() + field.size(), value);
    return value;
}

// The server's messages end in a line break and may run over several lines.
QString messageOf(const std::exception &e)
{
    return ExceptionText::What(e).trimmed();
}

} // namespace

struct PostgresSessionStore::Connection
{
    explicit Connection(const std::string &sConnInfo)
        : link(sConnInfo)
    {
    }
    pqxx::connection link;
};

PostgresSessionStore::PostgresSessionStore() = default;

PostgresSessionStore::~PostgresSessionStore() = default;

bool PostgresSessionStore::Connected() const
{
    return m_connection != nullptr && m_connection->link.is_open();
}

void PostgresSessionStore::close()
{
    if (m_watchdog)
        m_watchdog->setSocket(-1);
    m_connection.reset();
}

void PostgresSessionStore::setStatementLimit(std::chrono::milliseconds limit)
{
    m_statementLimit = limit;
    if (limit.count() > 0 && !m_watchdog)
        m_watchdog = std::make_unique<StatementWatchdog>();
}

void PostgresSessionStore::interrupt()
{
    if (m_watchdog)
        m_watchdog->cut();
}

void PostgresSessionStore::answered()
{
    if (m_watchdog)
        m_watchdog->arm(m_statementLimit);
}

bool PostgresSessionStore::lastErrorWasBusy() const
{
    // lock_not_available (the lock time-out), serialization_failure, deadlock_detected.
    return m_sLastState == QLatin1String("55P03") || m_sLastState == QLatin1String("40001")
           || m_sLastState == QLatin1String("40P01");
}

bool PostgresSessionStore::lastErrorRefusesForGood() const
{
    return ServerRefusal::isForGood(m_sLastState);
}

template <typename Work>
bool PostgresSessionStore::attempt(Work &&work)
{
    // A connection the server dropped while it was idle (a restart, a terminated backend)
    // is found out only by the next statement, of which nothing was committed: that one
    // runs once more on a new connection, so a server that came back answers at once.
    const bool bWasConnected = Connected();
    m_sLastError.clear();
    m_sLastState.clear();
    m_bLastTimedOut = false;
    struct Bound
    {
        StatementWatchdog *watchdog;
        ~Bound()
        {
            if (watchdog)
                watchdog->disarm();
        }
    } bound{m_watchdog.get()};
    answered();
    // The watchdog shut the socket down: whatever the library made of that, the server
    // did not answer, and a new connection would meet the same server.
    const auto timedOut = [this] {
        if (!m_watchdog || !m_watchdog->fired())
            return false;
        close();
        m_bLastTimedOut = true;
        m_sLastState.clear();
        m_sLastError = QStringLiteral("The server did not answer within %1 s.")
                           .arg(QString::number(double(m_statementLimit.count()) / 1000.0));
        return true;
    };
    try {
        return work();
    } catch (const pqxx::broken_connection &e) {
        // The next statement connects again.
        close();
        m_sLastError = messageOf(e);
        if (!timedOut() && bWasConnected)
            return attempt(std::forward<Work>(work));
    } catch (const pqxx::in_doubt_error &e) {
        // The link went while a commit was under way; a new one starts afresh.
        close();
        m_sLastError = messageOf(e);
    } catch (const pqxx::sql_error &e) {
        m_sLastError = messageOf(e);
        m_sLastState = QString::fromStdString(e.sqlstate());
        // The client library leaves the state out of a refused permission; the exception's
        // class gives it, so that the refusal rule sees a permission refused as such.
        if (m_sLastState.isEmpty() && dynamic_cast<const pqxx::insufficient_privilege *>(&e))
            m_sLastState = QStringLiteral("42501");
    } catch (const RefusedValue &e) {
        m_sLastError = messageOf(e);
        m_sLastState = QLatin1String(RefusedValue::kSqlState);
    } catch (const ConflictingRow &e) {
        m_sLastError = messageOf(e);
        m_sLastState = QLatin1String(ConflictingRow::kSqlState);
    } catch (const std::exception &e) {
        m_sLastError = messageOf(e);
    }
    timedOut();
    return false;
}

bool PostgresSessionStore::Open(const QString &sConnInfo)
{
    close();
    m_iSchemaVersion = 0;
    m_sConnInfo = sConnInfo;
    const bool bOpen = attempt([this] {
        ensureOpen();
        return true;
    });
    if (!bOpen)
        close();
    return bOpen;
}

void PostgresSessionStore::ensureOpen()
{
    if (Connected())
        return;
    if (m_sConnInfo.isEmpty())
        throw std::runtime_error("No database server has been chosen.");
    m_connection = std::make_unique<Connection>(ServerConnInfo::WithConnectTimeout(m_sConnInfo).toStdString());
    // The connection was made within its connect time-out; its first statements get
    // the whole limit.
    if (m_watchdog)
        m_watchdog->setSocket(m_connection->link.sock());
    answered();
    try {
        ensureSchema();
        prepareStatements();
    } catch (...) {
        close();
        throw;
    }
}

void PostgresSessionStore::ensureSchema()
{
    pqxx::work work(m_connection->link);
    work.exec_params("SELECT set_config('lock_timeout',$1,false)", std::to_string(kLockTimeoutMs));
    // A server that is alive but slow ends the statement itself, and the connection stays.
    if (m_statementLimit.count() > 0)
        work.exec_params("SELECT set_config('statement_timeout',$1,false)", std::to_string(m_statementLimit.count()));
    work.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLockKey);
    const pqxx::row table = work.exec_params1("SELECT to_regclass($1) IS NOT NULL", "kst_schema_version");
    if (table[0].as<bool>()) {
        const pqxx::result version = work.exec("SELECT iSchemaVersion FROM kst_schema_version");
        m_iSchemaVersion = version.empty() ? 0 : version[0][0].as<int>();
    }
    if (m_iSchemaVersion > kSchemaVersion)
        throw std::runtime_error(
            QStringLiteral("The database on the server holds its sessions in a newer layout (version %1) than this "
                           "program reads (version %2). Connect with a newer version of the program.")
                .arg(m_iSchemaVersion)
                .arg(kSchemaVersion)
                .toStdString());
    if (m_iSchemaVersion < kSchemaVersion) {
        try {
            for (const SchemaStep &step : kSchemaSteps) {
                if (step.iVersion > m_iSchemaVersion)
                    step.apply(work);
            }
        } catch (const pqxx::insufficient_privilege &e) {
            // A desk's login meets an archive that an older program made: the tables'
            // owner upgrades it; the desk may log once that is done.
            if (m_iSchemaVersion == 0)
                throw;
            throw std::runtime_error(
                QStringLiteral("The database on the server holds its sessions in an older layout (version %1) than "
                               "this program's (version %2), and this login may not bring it up to date (%3). "
                               "Connect once as the owner of its tables (docs/station-roles.md), then again.")
                    .arg(m_iSchemaVersion)
                    .arg(kSchemaVersion)
                    .arg(messageOf(e))
                    .toStdString());
        }
        work.exec_params0(
            "INSERT INTO kst_schema_version (iSchemaVersion) VALUES ($1) ON CONFLICT (bOneRow) DO "
            "UPDATE SET iSchemaVersion=EXCLUDED.iSchemaVersion",
            kSchemaVersion);
        m_iSchemaVersion = kSchemaVersion;
    }
    work.commit();
}

void PostgresSessionStore::prepareStatements()
{
    m_connection->link.prepare("insert_session", ServerSessionColumns::insert(ServerSessionColumns::atStart()));
    m_connection->link.prepare("update_session", kUpdateSession);
    m_connection->link.prepare("update_session_information", kUpdateSessionInformation);
    m_connection->link.prepare("insert_sample", kInsertSample);
    m_connection->link.prepare("delete_samples", kDeleteSamples);
    m_connection->link.prepare("delete_session", kDeleteSession);
    m_connection->link.prepare("finish_sessions", kFinishSessions);
    m_connection->link.prepare("count_samples", kCountSamples);
    m_connection->link.prepare("lock_session", kLockSession);
}

PostgresSealTables PostgresSessionStore::sealTables(pqxx::transaction_base &work)
{
    PostgresSealTables tables(work, encoding());
    if (m_watchdog)
        tables.setAnswered([this] { answered(); });
    return tables;
}

ServerValueEncoding &PostgresSessionStore::encoding()
{
    if (!m_encoding)
        m_encoding = std::make_unique<ServerValueEncoding>();
    return *m_encoding;
}

bool PostgresSessionStore::InsertSession(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        Parameters parameters;
        parameters.add(session.sReportID);
        parameters.add(session.sReportVersion);
        parameters.add(JulianDate::now());
        addSetupAndTexts(parameters, session);
        pqxx::work work(m_connection->link);
        execPrepared(work, "insert_session", parameters);
        work.commit();
        return true;
    });
}

void PostgresSessionStore::updateSession(pqxx::transaction_base &work, const TSessionInfo &session)
{
    Parameters parameters;
    parameters.add(session.sReportVersion);
    parameters.add(JulianDate::now());
    parameters.add(session.sTimeCodeStart);
    parameters.add(session.sTimeCodeEnd);
    addSetupAndTexts(parameters, session);
    parameters.add(session.sReportID);
    if (execPrepared(work, "update_session", parameters).affected_rows() == 0)
        throw std::runtime_error(
            QStringLiteral("No session with report id \"%1\" is stored.").arg(session.sReportID).toStdString());
}

bool PostgresSessionStore::UpdateSession(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        pqxx::work work(m_connection->link);
        updateSession(work, session);
        work.commit();
        return true;
    });
}

void PostgresSessionStore::editSessionInformation(PostgresSealTables &tables, pqxx::transaction_base &work,
                                                  const TSessionInfo &session)
{
    const SessionEditHistory::Snapshot before = SessionEditHistory::take(tables, session.sReportID);
    Parameters parameters;
    parameters.add(JulianDate::now());
    parameters.add(StoredTitle(session));
    parameters.add(session.sShowNumber);
    parameters.add(session.sOperatorName);
    parameters.add(session.sFormat);
    parameters.add(session.sNotes);
    parameters.add(session.sReportID);
    if (execPrepared(work, "update_session_information", parameters).affected_rows() == 0)
        throw std::runtime_error(
            QStringLiteral("No session with report id \"%1\" is stored.").arg(session.sReportID).toStdString());
    if (!before.values.isEmpty())
        SessionEditHistory::record(tables, session.sReportID, before, StationKey::station(),
                                   StationKey::stationKnownKeys());
}

void PostgresSessionStore::lockSession(pqxx::transaction_base &work, const QString &sReportID)
{
    Parameters parameters;
    parameters.add(sReportID);
    execPrepared(work, "lock_session", parameters);
}

bool PostgresSessionStore::EditSessionInformation(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        pqxx::work work(m_connection->link);
        PostgresSealTables tables = sealTables(work);
        lockSession(work, session.sReportID);
        editSessionInformation(tables, work, session);
        work.commit();
        return true;
    });
}

bool PostgresSessionStore::EndSession(const TSessionInfo &session, const SampleRecords *samples)
{
    return attempt([&] {
        ensureOpen();
        pqxx::work work(m_connection->link);
        PostgresSealTables tables = sealTables(work);
        lockSession(work, session.sReportID);
        // The logging side ends a session again after a Disconnect: what that end
        // changes is an edit, and the seal and its history stay.
        if (SessionSealStore::isSealed(tables, session.sReportID)) {
            editSessionInformation(tables, work, session);
        } else {
            updateSession(work, session);
            // The writer's records are every sample only when the server holds as many;
            // samples that reached it by another way are read back.
            Parameters parameters;
            parameters.add(session.sReportID);
            const bool bComplete = samples
                                   && execPrepared(work, "count_samples", parameters)[0][0].as<long long>()
                                          == samples->size();
            SessionSealStore::seal(tables, session.sReportID, false, StationKey::station(),
                                   bComplete ? samples : nullptr);
        }
        work.commit();
        return true;
    });
}

bool PostgresSessionStore::query(const QString &sql, const QVariantList &values, TdbResultSet &result)
{
    result = TdbResultSet();
    return attempt([&] {
        ensureOpen();
        Parameters parameters;
        for (const QVariant &value : values)
            parameters.add(value);
        pqxx::read_transaction work(m_connection->link);
        result = resultSet(execBound(work, sql.toStdString(), parameters));
        return !result.isEmpty();
    });
}

bool PostgresSessionStore::RetreiveSessionList(TdbResultSet &result, const TSqlFilter &filter)
{
    result = TdbResultSet();
    return attempt([&] {
        ensureOpen();
        int placeholders = 0;
        const QString sql = QStringLiteral("SELECT ") + QLatin1String(kSessionColumns)
                            + QStringLiteral(" FROM kst_sessions") + whereClause({}, filter, 1, placeholders)
                            + QStringLiteral(" ORDER BY nId");
        const Parameters parameters = boundValues({}, filter, placeholders);
        pqxx::read_transaction work(m_connection->link);
        result = resultSet(execBound(work, sql.toStdString(), parameters));
        return !result.isEmpty();
    });
}

int PostgresSessionStore::CountSessions()
{
    TdbResultSet result;
    if (!query(QStringLiteral("SELECT COUNT(*) AS \"iSessions\" FROM kst_sessions"), {}, result))
        return -1;
    result.first();
    return int(result.integer(QStringLiteral("iSessions")));
}

bool PostgresSessionStore::RetreiveSessionData(const QString &sessionId, const TSqlFilter &filter, TdbResultSet &result)
{
    result = TdbResultSet();
    return attempt([&] {
        ensureOpen();
        int placeholders = 0;
        const QString sql = QStringLiteral("SELECT ") + QLatin1String(kLevelColumns)
                            + QStringLiteral(" FROM kst_loudness_levels")
                            + whereClause(QStringLiteral("sReportId=$1"), filter, 2, placeholders)
                            + QStringLiteral(" ORDER BY iSampleNumber");
        const Parameters parameters = boundValues({sessionId}, filter, placeholders);
        pqxx::read_transaction work(m_connection->link);
        result = resultSet(execBound(work, sql.toStdString(), parameters));
        return !result.isEmpty();
    });
}

bool PostgresSessionStore::RetreiveSessionSamples(const QString &sessionId, const TSqlFilter &filter,
                                                  TSessionSamples &samples)
{
    samples.clear();
    return attempt([&] {
        ensureOpen();
        // One ordered query; a filtered one numbers its samples within the whole session
        // and counts it, so the rows it keeps show where they lie.
        const QString sColumns = QStringLiteral(
            "SELECT sTimeCode,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt,iPeakChannel");
        int placeholders = 0;
        const QString sql =
            filter.isEmpty()
                ? sColumns + QStringLiteral(" FROM kst_loudness_levels WHERE sReportId=$1 ORDER BY iSampleNumber")
                : sColumns
                      + QStringLiteral(
                          ",iRowNumber,iSessionSamples FROM (SELECT *,ROW_NUMBER() OVER (ORDER BY "
                          "iSampleNumber) AS iRowNumber,COUNT(*) OVER () AS iSessionSamples FROM "
                          "kst_loudness_levels WHERE sReportId=$1) AS session")
                      + whereClause({}, filter, 2, placeholders) + QStringLiteral(" ORDER BY iSampleNumber");
        const Parameters parameters = boundValues({sessionId}, filter, placeholders);
        pqxx::read_transaction work(m_connection->link);
        const pqxx::result rows = execBound(work, sql.toStdString(), parameters);
        samples.reserve(qsizetype(rows.size()));
        for (const pqxx::row &row : rows) {
            const QString sTimeCode = QString::fromUtf8(row[0].c_str(), qsizetype(row[0].size()));
            samples.append(sTimeCode, level(row[1]), level(row[2]), level(row[3]), level(row[4]), whole(row[5]),
                           filter.isEmpty() ? 0 : whole(row[6]));
            // Columns 1 to 4 hold the levels in the order of TMissingLevel's flags.
            quint8 iMissing = 0;
            for (int column = 1; column <= 4; ++column) {
                if (row[column].is_null())
                    iMissing |= quint8(1 << (column - 1));
            }
            samples.setMissing(samples.size() - 1, iMissing);
            if (!filter.isEmpty())
                samples.setSessionSize(whole(row[7]));
        }
        return !samples.isEmpty();
    });
}

bool PostgresSessionStore::FinishInterruptedSessions(const QString &sLoggingReportID, QList<FinishedSession> &finished)
{
    finished.clear();
    return attempt([&] {
        ensureOpen();
        Parameters parameters;
        parameters.add(sLoggingReportID);
        pqxx::work work(m_connection->link);
        const pqxx::result rows = execPrepared(work, "finish_sessions", parameters);
        std::vector<std::pair<long long, FinishedSession>> ordered;
        for (const pqxx::row &row : rows) {
            const auto text = [&row](int column) {
                return row[column].is_null() ? QString() : QString::fromUtf8(row[column].c_str());
            };
            ordered.push_back({row[4].as<long long>(), {text(0), text(1), text(2), text(3)}});
        }
        std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        // Sealed with their end, before anything else can touch what the crash left.
        PostgresSealTables tables = sealTables(work);
        for (const auto &[first, session] : ordered)
            SessionSealStore::seal(tables, session.sReportID, true, StationKey::station());
        work.commit();
        for (auto &[first, session] : ordered)
            finished.append(std::move(session));
        return true;
    });
}

bool PostgresSessionStore::DeleteSessionData(const QString &sessionId)
{
    return attempt([&] {
        ensureOpen();
        Parameters parameters;
        parameters.add(sessionId);
        pqxx::work work(m_connection->link);
        execPrepared(work, "delete_samples", parameters);
        execPrepared(work, "delete_session", parameters);
        // Its seal goes with it: left behind, it would read as a session removed by
        // other means.
        PostgresSealTables tables = sealTables(work);
        SessionSealStore::forget(tables, sessionId);
        work.commit();
        return true;
    });
}

namespace {

Parameters sampleParameters(const TSampleRow &sample)
{
    Parameters parameters;
    parameters.add(sample.sReportID);
    parameters.add(sample.sReportVersion);
    parameters.add(JulianDate::now());
    parameters.add(sample.sTimeCode);
    parameters.add(sample.iPeakChannel);
    parameters.add(sample.fInstantaneousPeak);
    parameters.add(sample.fLoudnessHi);
    parameters.add(sample.fLoudnessLo);
    parameters.add(sample.fIntegrating);
    return parameters;
}

} // namespace

bool PostgresSessionStore::InsertSessionData(const QString &sReportID, const QString &sReportVersion,
                                             const QString &sTimeCode, double fMeterPeakLimit, double fMeterLowLimit,
                                             double fLoudnessHi, double fLoudnessLo, double fInstantaneousPeak,
                                             double fIntegrating, int iMeterTimeInterval, int iPeakChannel,
                                             SampleRecords *records)
{
    return InsertSamples({TSampleRow{sReportID, sReportVersion, sTimeCode, fMeterPeakLimit, fMeterLowLimit, fLoudnessHi,
                                     fLoudnessLo, fInstantaneousPeak, fIntegrating, iMeterTimeInterval, iPeakChannel}},
                         records);
}

bool PostgresSessionStore::InsertSamples(const QList<TSampleRow> &samples, SampleRecords *records)
{
    std::vector<std::string> stored;
    const bool bStored = attempt([&] {
        stored.clear();
        ensureOpen();
        pqxx::work work(m_connection->link);
        for (const TSampleRow &sample : samples) {
            const pqxx::result row = execPrepared(work, "insert_sample", sampleParameters(sample));
            answered();
            if (records)
                stored.push_back(encoding().joined(row[0], 0, row.columns()));
        }
        work.commit();
        return true;
    });
    // The records are those of rows stored, never of a batch rolled back.
    if (bStored && records) {
        for (const std::string &record : stored)
            records->append(record);
    }
    return bStored;
}

QList<SessionEdit> PostgresSessionStore::RetreiveSessionEdits(const QString &sessionId)
{
    QList<SessionEdit> edits;
    attempt([&] {
        ensureOpen();
        pqxx::read_transaction work(m_connection->link);
        PostgresSealTables tables = sealTables(work);
        edits = SessionEditHistory::list(tables, sessionId);
        return !edits.isEmpty();
    });
    return edits;
}

bool PostgresSessionStore::VerifySeals(const QString &sReportID, const QList<QByteArray> &trustedKeys,
                                       QList<SealVerdict> &verdicts)
{
    verdicts.clear();
    return attempt([&] {
        ensureOpen();
        // One snapshot: an edit committed meanwhile is seen whole or not at all.
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> work(m_connection->link);
        PostgresSealTables tables = sealTables(work);
        verdicts = SessionSealStore::verify(tables, sReportID, trustedKeys);
        return true;
    });
}

bool PostgresSessionStore::VerifySessionSeal(const QString &sReportID, SealVerdict &verdict)
{
    QList<SealVerdict> verdicts;
    if (!VerifySeals(sReportID, StationKey::stationKnownKeys(), verdicts))
        return false;
    if (verdicts.isEmpty()) {
        m_sLastError = QStringLiteral("No session with report id \"%1\" is stored.").arg(sReportID);
        return false;
    }
    verdict = verdicts.first();
    return true;
}

bool PostgresSessionStore::SealLater(const QString &sReportID, const StationKey &key,
                                     SessionSealStore::LaterSeal &result)
{
    return attempt([&] {
        ensureOpen();
        pqxx::work work(m_connection->link);
        PostgresSealTables tables = sealTables(work);
        lockSession(work, sReportID);
        result = SessionSealStore::sealLater(tables, sReportID, key);
        if (result == SessionSealStore::LaterSeal::Sealed)
            work.commit();
        else if (result == SessionSealStore::LaterSeal::SealRemoved)
            m_sLastError = SessionSealStore::sealRemovedMessage(tables, sReportID);
        return true;
    });
}

bool PostgresSessionStore::SealSessionLater(const QString &sReportID)
{
    SessionSealStore::LaterSeal result = SessionSealStore::LaterSeal::NotEnded;
    if (!SealLater(sReportID, StationKey::station(), result))
        return false;
    switch (result) {
    case SessionSealStore::LaterSeal::Sealed:
        return true;
    case SessionSealStore::LaterSeal::SealedAlready:
        m_sLastError = QStringLiteral("The session is sealed already.");
        return false;
    case SessionSealStore::LaterSeal::SealRemoved:
        return false;
    case SessionSealStore::LaterSeal::NotEnded:
        break;
    }
    m_sLastError = QStringLiteral("The session has not ended: only an ended session can be sealed.");
    return false;
}

namespace {

// A forwarded write that is already on the server stays as it is there.
const std::string &forwardSession()
{
    static const std::string sql = [] {
        std::vector<std::string_view> columns = ServerSessionColumns::atStart();
        columns.push_back("sLoggerHost");
        return ServerSessionColumns::insert(columns, "ON CONFLICT (sReportId) DO NOTHING");
    }();
    return sql;
}

constexpr const char *kForwardSample =
    "INSERT INTO kst_loudness_levels (sReportId,iSampleNumber,iVersion,dtDateTime,sTimeCode,iPeakChannel,"
    "fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10) "
    "ON CONFLICT (sReportId,iSampleNumber) DO NOTHING";
// A session's start is the same write sent again when its row is this login's.
constexpr const char *kSessionStoredBy =
    "SELECT sLoggerRole,sLoggerRole=current_user FROM kst_sessions WHERE sReportId=$1";
// A sample is the same write sent again when the stored row holds its values in every
// column; reals compare by their eight bytes, so not even the last bit or the sign of a
// zero differs.
constexpr const char *kSameSample =
    "SELECT 1 FROM kst_loudness_levels WHERE sReportId=$1 AND iSampleNumber=$2::integer AND iVersion IS NOT "
    "DISTINCT FROM $3::integer AND float8send(dtDateTime) IS NOT DISTINCT FROM float8send($4::double precision) AND "
    "sTimeCode IS NOT DISTINCT FROM $5::text AND iPeakChannel IS NOT DISTINCT FROM $6::integer AND "
    "float8send(fInstantaneousPeak) IS NOT DISTINCT FROM float8send($7::double precision) AND float8send(fLoudnessHi) "
    "IS NOT DISTINCT FROM float8send($8::double precision) AND float8send(fLoudnessLo) IS NOT DISTINCT FROM "
    "float8send($9::double precision) AND float8send(fLoudnessInt) IS NOT DISTINCT FROM float8send($10::double "
    "precision)";

} // namespace

bool PostgresSessionStore::ForwardWrites(const QList<SpooledWrite> &writes)
{
    return attempt([&] {
        ensureOpen();
        pqxx::work work(m_connection->link);
        for (const SpooledWrite &write : writes) {
            Parameters parameters;
            switch (write.kind) {
            case SpooledWrite::Kind::InsertSession:
                parameters.add(write.session.sReportID);
                parameters.add(write.session.sReportVersion);
                parameters.add(write.dtHandedOver);
                addSetupAndTexts(parameters, write.session);
                parameters.add(write.sLoggerHost);
                if (execBound(work, forwardSession(), parameters).affected_rows() == 0) {
                    Parameters key;
                    key.add(write.session.sReportID);
                    const pqxx::row stored = execBound(work, kSessionStoredBy, key).at(0);
                    if (!stored[1].as<bool>(false))
                        throw ConflictingRow(QStringLiteral("The server holds a session with the report id \"%1\" "
                                                            "already, stored by the login \"%2\", not by this one.")
                                                 .arg(write.session.sReportID, QString::fromUtf8(stored[0].c_str()))
                                                 .toStdString());
                }
                break;
            case SpooledWrite::Kind::InsertSample:
                if (write.iSampleNumber <= 0)
                    throw std::invalid_argument("A sample without its number cannot be forwarded.");
                parameters.add(write.sample.sReportID);
                parameters.add(write.iSampleNumber);
                parameters.add(write.sample.sReportVersion);
                parameters.add(write.dtHandedOver);
                parameters.add(write.sample.sTimeCode);
                parameters.add(write.sample.iPeakChannel);
                parameters.add(write.sample.fInstantaneousPeak);
                parameters.add(write.sample.fLoudnessHi);
                parameters.add(write.sample.fLoudnessLo);
                parameters.add(write.sample.fIntegrating);
                if (execBound(work, kForwardSample, parameters).affected_rows() == 0
                    && execBound(work, kSameSample, parameters).empty())
                    throw ConflictingRow(QStringLiteral("The server holds sample %1 of the session \"%2\" already, "
                                                        "with other values than this logger's.")
                                             .arg(write.iSampleNumber)
                                             .arg(write.sample.sReportID)
                                             .toStdString());
                break;
            case SpooledWrite::Kind::EndSession:
                throw std::invalid_argument("A session's end is forwarded by EndSession.");
            }
            answered();
        }
        work.commit();
        return true;
    });
}

int PostgresSessionStore::LastSampleNumber(const QString &sReportID)
{
    int iLast = -1;
    attempt([&] {
        ensureOpen();
        Parameters parameters;
        parameters.add(sReportID);
        pqxx::read_transaction work(m_connection->link);
        iLast = execBound(work, "SELECT COALESCE(MAX(iSampleNumber),0) FROM kst_loudness_levels WHERE sReportId=$1",
                          parameters)[0][0]
                    .as<int>();
        return true;
    });
    return iLast;
}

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
        const QString sql = QStringLiteral("SELECT ") + QLatin1String(kSessionColumns)
                            + QStringLiteral(
                                ",(COALESCE(s.sTimeCodeEnd,'')='' AND GREATEST(s.dtDateTime,(SELECT l.dtDateTime FROM "
                                "kst_loudness_levels l WHERE l.sReportId=s.sReportId ORDER BY l.iSampleNumber DESC "
                                "LIMIT 1))>=$3)::integer AS \"bBeingLogged\" FROM kst_sessions s")
                            + whereClause(QStringLiteral("nId>$1"), filter, 4, placeholders)
                            + QStringLiteral(" ORDER BY nId LIMIT $2");
        const Parameters parameters = boundValues({iAfterId, iRows, dtCutOff}, filter, placeholders);
        pqxx::read_transaction work(m_connection->link);
        result = resultSet(execBound(work, sql.toStdString(), parameters));
        return !result.isEmpty();
    });
}

int PostgresSessionStore::CountListedSessions(const TSqlFilter &filter)
{
    int iCount = -1;
    attempt([&] {
        ensureOpen();
        int placeholders = 0;
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM kst_sessions")
                            + whereClause({}, filter, 1, placeholders);
        const Parameters parameters = boundValues({}, filter, placeholders);
        pqxx::read_transaction work(m_connection->link);
        iCount = int(execBound(work, sql.toStdString(), parameters)[0][0].as<long long>());
        return true;
    });
    return iCount;
}

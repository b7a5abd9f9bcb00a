#include "store/dbSQLite.h"

#include "core/FileAccess.h"
#include "seal/ReaderChain.h"
#include "seal/SampleRecords.h"
#include "seal/SessionChain.h"
#include "seal/SessionChainEncoding.h"
#include "seal/SessionEditHistory.h"
#include "seal/SqliteSealTables.h"
#include "seal/StationKey.h"
#include "store/RecoveryMerge.h"
#include "store/SessionSamples.h"
#include "store/SessionSealStore.h"
#include "text/ExceptionText.h"
#include "text/JulianDate.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <vector>

namespace {

// The file format: these texts are what every installation creates, to the byte.
constexpr const char *kCreateSessionsTable =
    "CREATE TABLE IF NOT EXISTS kst_sessions (nId INTEGER PRIMARY KEY ASC,sReportId TEXT,iVersion INTEGER,"
    "dtDateTime REAL,sInstrument TEXT,sTitle TEXT,sNo TEXT,sOperator TEXT,sFormat TEXT,sNotes TEXT,"
    "sTimeCodeStart TEXT,sTimeCodeEnd TEXT,iLoudnessPeakMode INTEGER,iLoudnessCaptureMode INTEGER,"
    "iLoudnessScaleMode INTEGER,iLoudnessReferenceMode INTEGER,iLoudnessSlidingWindow INTEGER,"
    "fLoudnessGateLevel REAL,iLoudnessGateMode INTEGER,fLoudnessReferenceLevel REAL,fLoudnessPeakLevel REAL,"
    "iLoudnessFilter INTEGER);";
constexpr const char *kCreateLevelsTable =
    "CREATE TABLE IF NOT EXISTS kst_loudness_levels (nId INTEGER PRIMARY KEY ASC,sReportId TEXT,"
    "iVersion INTEGER,dtDateTime  DATETIME,sTimeCode TEXT,iPeakChannel INTEGER,fInstantaneousPeak REAL,"
    "fLoudnessHi REAL,fLoudnessLo REAL,fLoudnessInt REAL);";
// Every per-session statement finds a session's samples through this index, in logging
// order, instead of reading every sample of the file. Programs that predate it read and
// write such a file as before: SQLite keeps an index up to date whoever writes.
constexpr const char *kCreateSampleIndex =
    "CREATE INDEX IF NOT EXISTS kst_loudness_levels_report ON kst_loudness_levels (sReportId,nId);";

constexpr const char *kInsertSession =
    "INSERT INTO kst_sessions (sReportId,iVersion,dtDateTime,sInstrument,sTitle,sNo,sOperator,sFormat,sNotes,"
    "iLoudnessPeakMode,iLoudnessCaptureMode,iLoudnessScaleMode,iLoudnessReferenceMode,iLoudnessSlidingWindow,"
    "fLoudnessGateLevel,iLoudnessGateMode,fLoudnessReferenceLevel,fLoudnessPeakLevel,iLoudnessFilter) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
constexpr const char *kUpdateSession =
    "UPDATE kst_sessions SET iVersion=?,dtDateTime=?,sTimeCodeStart=?,sTimeCodeEnd=?,sInstrument=?,sTitle=?,"
    "sNo=?,sOperator=?,sFormat=?,sNotes=?,iLoudnessPeakMode=?,iLoudnessCaptureMode=?,iLoudnessScaleMode=?,"
    "iLoudnessReferenceMode=?,iLoudnessSlidingWindow=?,fLoudnessGateLevel=?,iLoudnessGateMode=?,"
    "fLoudnessReferenceLevel=?,fLoudnessPeakLevel=?,iLoudnessFilter=? WHERE sReportId=?;";
constexpr const char *kUpdateSessionInformation =
    "UPDATE kst_sessions SET dtDateTime=?,sTitle=?,sNo=?,sOperator=?,sFormat=?,sNotes=? WHERE sReportId=?;";
constexpr const char *kInsertSample =
    "INSERT INTO kst_loudness_levels (sReportId,iVersion,dtDateTime,sTimeCode,iPeakChannel,fInstantaneousPeak,"
    "fLoudnessHi,fLoudnessLo,fLoudnessInt) VALUES (?,?,?,?,?,?,?,?,?);";
// The insert that also gives the stored row's record for the seal: the database itself
// encodes the values as it stored them, so the record is the one a later reading of the
// row gives, whatever the columns' affinity made of them.
const std::string &insertSampleReturningRecord()
{
    static const std::string sql = std::string(kInsertSample, std::strlen(kInsertSample) - 1) + " RETURNING "
                                   + SessionChain::kSampleRecord + ";";
    return sql;
}
constexpr const char *kDeleteSamples = "DELETE FROM kst_loudness_levels WHERE sReportId=?;";
constexpr const char *kDeleteSession = "DELETE FROM kst_sessions WHERE sReportId=?;";
// Sessions whose end was never stored; the one still being logged is bound.
constexpr const char *kInterruptedSessions =
    "SELECT sReportId FROM kst_sessions WHERE (sTimeCodeStart IS NULL OR sTimeCodeStart='' OR "
    "sTimeCodeEnd IS NULL OR sTimeCodeEnd='') AND sReportId<>?";
// The first and last sample of each, found through the samples index.
constexpr const char *kInterruptedSampleRange =
    "SELECT sReportId,MIN(nId),MAX(nId) FROM kst_loudness_levels WHERE sTimeCode<>'' AND sReportId IN (%1) "
    "GROUP BY sReportId;";
constexpr const char *kSampleTimeCode = "SELECT sTimeCode FROM kst_loudness_levels WHERE nId=?;";
constexpr const char *kFinishSession =
    "UPDATE kst_sessions SET sTimeCodeStart=COALESCE(NULLIF(sTimeCodeStart,''),?),"
    "sTimeCodeEnd=COALESCE(NULLIF(sTimeCodeEnd,''),?) WHERE sReportId=? AND (sTimeCodeStart IS NULL OR "
    "sTimeCodeStart='' OR sTimeCodeEnd IS NULL OR sTimeCodeEnd='') RETURNING sTitle,sTimeCodeStart,sTimeCodeEnd;";
constexpr const char *kTableProbe = "SELECT name FROM sqlite_master WHERE type='table' AND name=?;";
constexpr const char *kObjectProbe = "SELECT name FROM sqlite_master WHERE name=?;";

std::string nativePath(const QString &fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

// Texts are bound as text even when they look like numbers; the column's type affinity
// decides what is stored (a report version "1" becomes the integer 1 in iVersion).
void bindText(SQLite::Statement &statement, int index, const QString &text)
{
    statement.bind(index, text.toUtf8().toStdString());
}

void bindValue(SQLite::Statement &statement, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        statement.bind(index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        statement.bind(index, value.toDouble());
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
        statement.bind(index, static_cast<int64_t>(value.toLongLong()));
        break;
    default:
        bindText(statement, index, value.toString());
        break;
    }
}

void bindValues(SQLite::Statement &statement, const QVariantList &values)
{
    if (statement.getBindParameterCount() != values.size())
        throw SQLite::Exception("The filter's placeholders and values do not match.");
    for (int i = 0; i < values.size(); ++i)
        bindValue(statement, i + 1, values.at(i));
}

void bindSetupAndTexts(SQLite::Statement &statement, int &index, const TSessionInfo &session)
{
    bindText(statement, index++, session.sInstrument);
    bindText(statement, index++, SessionStore::StoredTitle(session));
    bindText(statement, index++, session.sShowNumber);
    bindText(statement, index++, session.sOperatorName);
    bindText(statement, index++, session.sFormat);
    bindText(statement, index++, session.sNotes);
    const TLoudnessSetup &setup = session.rLoudnessSetup;
    statement.bind(index++, setup.iPeakMode);
    statement.bind(index++, setup.iCapture);
    statement.bind(index++, setup.iScaleMode);
    statement.bind(index++, setup.iReference);
    statement.bind(index++, setup.iSlidingWindow);
    statement.bind(index++, setup.fGateLevel);
    statement.bind(index++, setup.iGateMode);
    statement.bind(index++, setup.fReferenceLevel);
    statement.bind(index++, setup.fMeterPeakLevel);
    statement.bind(index++, setup.iFilter);
}

QString whereClause(const QString &fixedCondition, const TSqlFilter &filter)
{
    QStringList conditions;
    if (!fixedCondition.isEmpty())
        conditions << fixedCondition;
    if (!filter.isEmpty())
        conditions << QLatin1Char('(') + filter.sCondition + QLatin1Char(')');
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

} // namespace

TdbSQLite::TdbSQLite() = default;

TdbSQLite::~TdbSQLite() = default;

bool TdbSQLite::Connected() const
{
    return SQLConn != nullptr;
}

void TdbSQLite::close()
{
    SQLConn.reset();
}

void TdbSQLite::useFile(const QString &fileName)
{
    close();
    m_sFileName = fileName;
}

void TdbSQLite::ensureOpen()
{
    if (SQLConn)
        return;
    if (m_sFileName.isEmpty())
        throw SQLite::Exception("No database file has been chosen.");
    // Without OPEN_CREATE: a file that has gone away is reported, not silently
    // replaced by an empty database.
    SQLConn = std::make_unique<SQLite::Database>(nativePath(m_sFileName), SQLite::OPEN_READWRITE, m_iBusyTimeoutMs);
    EnsureSampleIndex(*SQLConn, m_iBusyTimeoutMs);
}

const int TdbSQLite::kSealCheckOpenFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;

bool TdbSQLite::EnsureSampleIndex(SQLite::Database &database, int iBusyTimeoutMs)
{
    // Made only when nothing else holds the file: the opening is not kept waiting, and a
    // later one tries again.
    database.setBusyTimeout(0);
    bool bIndexed = false;
    try {
        SQLite::Statement probe(database, kObjectProbe);
        const auto has = [&probe](const char *sName) {
            probe.reset();
            probe.bind(1, sName);
            const bool bFound = probe.executeStep();
            probe.reset();
            return bFound;
        };
        // The usual case reads the schema only, so an opening never takes the write
        // lock a logger of the file needs.
        bIndexed = has("kst_loudness_levels_report");
        if (!bIndexed && has("kst_loudness_levels")) {
            database.exec(kCreateSampleIndex);
            bIndexed = true;
        }
    } catch (const SQLite::Exception &) {
        // A file that may not be written, or one busy now, is read without the index:
        // every statement still gives the same rows.
    }
    database.setBusyTimeout(iBusyTimeoutMs);
    return bIndexed;
}

template <typename Work>
bool TdbSQLite::attempt(Work &&work)
{
    m_sLastError.clear();
    m_iLastErrorCode = 0;
    try {
        return work();
    } catch (const SQLite::Exception &e) {
        m_sLastError = ExceptionText::What(e);
        m_iLastErrorCode = e.getExtendedErrorCode() > 0 ? e.getExtendedErrorCode() : qMax(e.getErrorCode(), 0);
        return false;
    } catch (const std::exception &e) {
        m_sLastError = ExceptionText::What(e);
        return false;
    }
}

bool TdbSQLite::lastErrorWasBusy() const
{
    const int primary = m_iLastErrorCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

TCreateDBResult TdbSQLite::CreateSQLiteDB(const QString &fileName)
{
    m_sLastError.clear();
    if (QFileInfo::exists(fileName)) {
        m_sLastError = QStringLiteral("The file \"%1\" already exists.").arg(fileName);
        return TCreateDBResult::FileExists;
    }
    // NewOnly also refuses a file that appeared since the check above. The database
    // library keeps the mode made here, for its journal files too.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, FileAccess::kOwnerWritesGroupReads)) {
        m_sLastError = file.errorString();
        return TCreateDBResult::Failed;
    }
    file.close();

    useFile(fileName);
    const bool created = attempt([this] {
        ensureOpen();
        SQLConn->exec(kCreateSessionsTable);
        SQLConn->exec(kCreateLevelsTable);
        SQLConn->exec(kCreateSampleIndex);
        return true;
    });
    close();
    if (!created) {
        // The file is the empty one made above: nothing of the operator's is lost.
        QFile::remove(fileName);
        return TCreateDBResult::Failed;
    }
    return TCreateDBResult::Created;
}

bool TdbSQLite::hasTable(const char *tableName)
{
    SQLite::Statement probe(*SQLConn, kTableProbe);
    probe.bind(1, tableName);
    return probe.executeStep();
}

bool TdbSQLite::VerifySQLiteDB(const QString &fileName)
{
    m_sLastError.clear();
    if (!QFileInfo::exists(fileName))
        return false;
    useFile(fileName);
    const bool verified = attempt([this] {
        ensureOpen();
        return hasTable("kst_sessions") && hasTable("kst_loudness_levels");
    });
    close();
    return verified;
}

bool TdbSQLite::OpenSQLiteDB(const QString &fileName)
{
    m_sLastError.clear();
    if (!QFileInfo::exists(fileName))
        return false;
    useFile(fileName);
    return attempt([this] {
        ensureOpen();
        return Connected();
    });
}

bool TdbSQLite::InsertSession(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        SQLite::Statement insert(*SQLConn, kInsertSession);
        int index = 1;
        bindText(insert, index++, session.sReportID);
        bindText(insert, index++, session.sReportVersion);
        insert.bind(index++, JulianDate::now());
        bindSetupAndTexts(insert, index, session);
        insert.exec();
        return true;
    });
}

void TdbSQLite::updateSession(const TSessionInfo &session)
{
    SQLite::Statement update(*SQLConn, kUpdateSession);
    int index = 1;
    bindText(update, index++, session.sReportVersion);
    update.bind(index++, JulianDate::now());
    bindText(update, index++, session.sTimeCodeStart);
    bindText(update, index++, session.sTimeCodeEnd);
    bindSetupAndTexts(update, index, session);
    bindText(update, index++, session.sReportID);
    if (update.exec() == 0)
        throw SQLite::Exception(
            QStringLiteral("No session with report id \"%1\" is stored.").arg(session.sReportID).toStdString());
}

bool TdbSQLite::UpdateSession(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        updateSession(session);
        return true;
    });
}

void TdbSQLite::editSessionInformation(const TSessionInfo &session)
{
    SqliteSealTables tables(*SQLConn);
    const SessionEditHistory::Snapshot before = SessionEditHistory::take(tables, session.sReportID);
    SQLite::Statement update(*SQLConn, kUpdateSessionInformation);
    int index = 1;
    update.bind(index++, JulianDate::now());
    bindText(update, index++, StoredTitle(session));
    bindText(update, index++, session.sShowNumber);
    bindText(update, index++, session.sOperatorName);
    bindText(update, index++, session.sFormat);
    bindText(update, index++, session.sNotes);
    bindText(update, index++, session.sReportID);
    if (update.exec() == 0)
        throw SQLite::Exception(
            QStringLiteral("No session with report id \"%1\" is stored.").arg(session.sReportID).toStdString());
    if (!before.values.isEmpty())
        SessionEditHistory::record(tables, session.sReportID, before, StationKey::station(),
                                   StationKey::stationKnownKeys());
}

bool TdbSQLite::EditSessionInformation(const TSessionInfo &session)
{
    return attempt([&] {
        ensureOpen();
        SQLite::Transaction transaction(*SQLConn);
        editSessionInformation(session);
        transaction.commit();
        return true;
    });
}

bool TdbSQLite::EndSession(const TSessionInfo &session, const SampleRecords *samples)
{
    return attempt([&] {
        ensureOpen();
        SQLite::Transaction transaction(*SQLConn);
        // The logging side ends a session again after a Disconnect. Sealing it anew
        // would drop the history of the edits made since its end and put the stale
        // texts back; what the second end changes is an edit like any other.
        if (SessionSealStore::isSealed(*SQLConn, session.sReportID)) {
            editSessionInformation(session);
        } else {
            updateSession(session);
            SessionSealStore::seal(*SQLConn, session.sReportID, false, samples);
        }
        transaction.commit();
        return true;
    });
}

bool TdbSQLite::query(const QString &sql, const QVariantList &values, TdbResultSet &result)
{
    result = TdbResultSet();
    return attempt([&] {
        ensureOpen();
        SQLite::Statement select(*SQLConn, sql.toUtf8().toStdString());
        bindValues(select, values);
        result = TdbResultSet::fetchAll(select);
        return !result.isEmpty();
    });
}

bool TdbSQLite::RetreiveSessionList(TdbResultSet &result, const TSqlFilter &filter)
{
    close();
    return query(QStringLiteral("SELECT * FROM kst_sessions") + whereClause({}, filter)
                     + QStringLiteral(" ORDER BY nId;"),
                 filter.values, result);
}

int TdbSQLite::CountSessions()
{
    TdbResultSet result;
    if (!query(QStringLiteral("SELECT COUNT(*) AS iSessions FROM kst_sessions;"), {}, result))
        return -1;
    result.first();
    return int(result.integer(QStringLiteral("iSessions")));
}

bool TdbSQLite::RetreiveSessionData(const QString &sessionId, const TSqlFilter &filter, TdbResultSet &result)
{
    return query(QStringLiteral("SELECT * FROM kst_loudness_levels")
                     + whereClause(QStringLiteral("sReportId=?"), filter) + QStringLiteral(" ORDER BY nId;"),
                 QVariantList{sessionId} + filter.values, result);
}

bool TdbSQLite::RetreiveSessionSamples(const QString &sessionId, const TSqlFilter &filter, TSessionSamples &samples)
{
    samples.clear();
    return attempt([&] {
        ensureOpen();
        // A filtered load numbers its samples within the whole session and counts it,
        // so the rows it keeps show where they lie.
        const QString sColumns = QStringLiteral(
            "SELECT sTimeCode,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt,iPeakChannel");
        const QString sql = filter.isEmpty()
                                ? sColumns + QStringLiteral(" FROM kst_loudness_levels WHERE sReportId=? ORDER BY nId;")
                                : sColumns
                                      + QStringLiteral(
                                          ",iSampleNumber,iSessionSamples FROM (SELECT *,ROW_NUMBER() "
                                          "OVER (ORDER BY nId) AS iSampleNumber,COUNT(*) OVER () AS "
                                          "iSessionSamples FROM kst_loudness_levels WHERE sReportId=?)")
                                      + whereClause({}, filter) + QStringLiteral(" ORDER BY nId;");
        SQLite::Statement select(*SQLConn, sql.toUtf8().toStdString());
        bindValues(select, QVariantList{sessionId} + filter.values);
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

bool TdbSQLite::SealSessionLater(const QString &sReportID)
{
    return attempt([&] {
        ensureOpen();
        SQLite::Transaction transaction(*SQLConn);
        switch (SessionSealStore::sealLater(*SQLConn, sReportID)) {
        case SessionSealStore::LaterSeal::Sealed:
            transaction.commit();
            return true;
        case SessionSealStore::LaterSeal::SealedAlready:
            throw SQLite::Exception("The session is sealed already.");
        case SessionSealStore::LaterSeal::SealRemoved: {
            SqliteSealTables tables(*SQLConn);
            throw SQLite::Exception(SessionSealStore::sealRemovedMessage(tables, sReportID).toStdString());
        }
        case SessionSealStore::LaterSeal::NotEnded:
            break;
        }
        throw SQLite::Exception("The session has not ended: only an ended session can be sealed.");
    });
}

bool TdbSQLite::VerifySessionSeal(const QString &sReportID, SealVerdict &verdict)
{
    return attempt([&] {
        ensureOpen();
        const QList<SealVerdict> verdicts = SessionSealStore::verify(*SQLConn, sReportID);
        if (verdicts.isEmpty())
            throw SQLite::Exception(
                QStringLiteral("No session with report id \"%1\" is stored.").arg(sReportID).toStdString());
        verdict = verdicts.first();
        return true;
    });
}

QList<SessionEdit> TdbSQLite::RetreiveSessionEdits(const QString &sessionId)
{
    QList<SessionEdit> edits;
    attempt([&] {
        ensureOpen();
        edits = SessionEditHistory::list(*SQLConn, sessionId);
        return !edits.isEmpty();
    });
    return edits;
}

bool TdbSQLite::FinishInterruptedSessions(const QString &sLoggingReportID, QList<FinishedSession> &finished)
{
    finished.clear();
    return attempt([&] {
        ensureOpen();
        SQLite::Statement interrupted(*SQLConn, kInterruptedSessions);
        bindText(interrupted, 1, sLoggingReportID);
        // Nothing to finish, as in almost every file: the samples are not read at all.
        if (!interrupted.executeStep())
            return true;
        interrupted.reset();

        struct Range
        {
            std::string reportId;
            int64_t first;
            int64_t last;
        };
        std::vector<Range> ranges;
        SQLite::Statement range(
            *SQLConn,
            QString::fromLatin1(kInterruptedSampleRange).arg(QString::fromLatin1(kInterruptedSessions)).toStdString());
        bindText(range, 1, sLoggingReportID);
        while (range.executeStep())
            ranges.push_back(
                {range.getColumn(0).getString(), range.getColumn(1).getInt64(), range.getColumn(2).getInt64()});
        // Finished in the order they were logged.
        std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.first < b.first; });

        SQLite::Statement timeCode(*SQLConn, kSampleTimeCode);
        const auto timeCodeOf = [&timeCode](int64_t nId) {
            timeCode.reset();
            timeCode.bind(1, nId);
            const std::string text = timeCode.executeStep() ? timeCode.getColumn(0).getString() : std::string();
            timeCode.reset();
            return text;
        };
        SQLite::Statement finish(*SQLConn, kFinishSession);
        for (const Range &session : ranges) {
            const QString sReportID = QString::fromStdString(session.reportId);
            // A crash leaves a session unsealed. A sealed one without its timecodes was
            // changed since by other means: finishing and sealing it again would hide
            // that change from the verifier.
            if (SessionSealStore::isSealed(*SQLConn, sReportID))
                continue;
            finish.reset();
            finish.bind(1, timeCodeOf(session.first));
            finish.bind(2, timeCodeOf(session.last));
            finish.bind(3, session.reportId);
            // The first step makes every change; a file that holds the report id twice
            // (the sessions share their samples) is told once.
            if (!finish.executeStep())
                continue;
            finished.append({sReportID, QString::fromUtf8(finish.getColumn(0).getText()),
                             QString::fromUtf8(finish.getColumn(1).getText()),
                             QString::fromUtf8(finish.getColumn(2).getText())});
            finish.reset();
            // Sealed at once, before anything else can touch what the crash left.
            SessionSealStore::seal(*SQLConn, sReportID, true);
        }
        return true;
    });
}

bool TdbSQLite::MergeRecoveryFiles(const QString &sLoggingReportID, QList<RecoveryFileMerge> &merged)
{
    merged.clear();
    return attempt([&] {
        ensureOpen();
        merged = RecoveryMerge::merge(*SQLConn, m_sFileName, sLoggingReportID);
        return true;
    });
}

bool TdbSQLite::DeleteSessionData(const QString &sessionId)
{
    return attempt([&] {
        ensureOpen();
        SQLite::Transaction transaction(*SQLConn);
        SQLite::Statement deleteSamples(*SQLConn, kDeleteSamples);
        bindText(deleteSamples, 1, sessionId);
        deleteSamples.exec();
        SQLite::Statement deleteSession(*SQLConn, kDeleteSession);
        bindText(deleteSession, 1, sessionId);
        deleteSession.exec();
        // Its seal goes with it: left behind, it would read as a session removed by
        // other means.
        SessionSealStore::forget(*SQLConn, sessionId);
        transaction.commit();
        return true;
    });
}

namespace {

// Runs the prepared insert (kInsertSample, or the one returning the record when `record`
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
        SQLite::Statement insert(*SQLConn, records ? insertSampleReturningRecord().c_str() : kInsertSample);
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
        SQLite::Statement insert(*SQLConn, records ? insertSampleReturningRecord().c_str() : kInsertSample);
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

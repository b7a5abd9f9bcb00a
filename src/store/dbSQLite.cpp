// The file's store itself: its connection, the making and checking of a file, and what
// its failures say. Its operations are defined beside it by concern: dbSQLiteSessions,
// dbSQLiteSamples and dbSQLiteSeal.

#include "store/dbSQLite.h"

#include "core/FileAccess.h"
#include "store/SessionTables.h"
#include "store/SqliteBinding.h"
#include "store/dbSQLiteAttempt.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

namespace {

// Every per-session statement finds a session's samples through this index, in logging
// order, instead of reading every sample of the file. Programs that predate it read and
// write such a file as before: SQLite keeps an index up to date whoever writes.
constexpr const char *kCreateSampleIndex =
    "CREATE INDEX IF NOT EXISTS kst_loudness_levels_report ON kst_loudness_levels (sReportId,nId);";
constexpr const char *kTableProbe = "SELECT name FROM sqlite_master WHERE type='table' AND name=?;";
constexpr const char *kObjectProbe = "SELECT name FROM sqlite_master WHERE name=?;";

std::string nativePath(const QString &fileName)
{
    return QFile::encodeName(fileName).toStdString();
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
        // The file format: these texts are what every installation creates, to the byte.
        static const std::string sessions = SessionTables::createInFile(SessionTables::kSessions);
        static const std::string samples = SessionTables::createInFile(SessionTables::kSamples);
        SQLConn->exec(sessions);
        SQLConn->exec(samples);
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

bool TdbSQLite::query(const QString &sql, const QVariantList &values, TdbResultSet &result)
{
    result = TdbResultSet();
    return attempt([&] {
        ensureOpen();
        SQLite::Statement select(*SQLConn, sql.toUtf8().toStdString());
        SqliteBinding::bindValues(select, values);
        result = TdbResultSet::fetchAll(select);
        return !result.isEmpty();
    });
}

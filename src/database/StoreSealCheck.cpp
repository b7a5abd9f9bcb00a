/*
 * Checks one session's seal wherever it is stored. For a file, samples already loaded stand in for
 * that session's rows through LoadedSampleTables, so they are not read again. Without them, the
 * file is checked by SessionSealStore::verifyFile. For a server, the store opened by
 * SessionStoreFactory checks the seal itself. Every failure, an empty report id included, ends in
 * nullopt.
 */
#include "database/StoreSealCheck.h"

#include "database/SampleRecords.h"
#include "database/SessionSealStore.h"
#include "database/SessionStoreFactory.h"
#include "database/SqliteSealTables.h"
#include "database/StationKey.h"
#include "database/dbSQLite.h"

#include <QFile>

namespace StoreSealCheck {

namespace {

// A file's seal tables whose session's samples are those a load kept: everything else
// of the seal is read from the file.
class LoadedSampleTables : public SqliteSealTables
{
public:
    LoadedSampleTables(SQLite::Database &database, const QString &sReportID, const SampleRecords &samples)
        : SqliteSealTables(database)
        , m_sReportID(sReportID)
        , m_samples(samples)
    {
    }

    void forEachSampleRecord(const QString &sReportID, const std::function<void(std::string_view)> &take) override
    {
        // Other sessions are read from the file as usual.
        if (sReportID != m_sReportID) {
            SqliteSealTables::forEachSampleRecord(sReportID, take);
            return;
        }
        for (qint64 i = 0; i < m_samples.size(); ++i)
            take(m_samples.at(i));
    }

    // Each session by the one above, so that the load's samples stand for theirs.
    void forEachSampleRecordOf(const QStringList &reportIds,
                               const std::function<void(qsizetype, std::string_view)> &take) override
    {
        // Calls the SealTables version, passing over the one in SqliteSealTables.
        SealTables::forEachSampleRecordOf(reportIds, take);
    }

private:
    const QString m_sReportID;
    // Held by reference, so the records must outlive these tables.
    const SampleRecords &m_samples;
};

std::optional<SealVerdict> verifyLoaded(const QString &sFileName, const QString &sReportID,
                                        const SampleRecords &samples)
{
    if (sFileName.isEmpty() || sReportID.isEmpty())
        return std::nullopt;
    try {
        // Opened with the flags TdbSQLite keeps for seal checks; any SQLite exception gives
        // nullopt.
        SQLite::Database database(QFile::encodeName(sFileName).toStdString(), TdbSQLite::kSealCheckOpenFlags,
                                  TdbSQLite::kBusyTimeoutMs);
        LoadedSampleTables tables(database, sReportID, samples);
        const QList<SealVerdict> verdicts = SessionSealStore::verify(tables, sReportID, StationKey::stationKnownKeys());
        if (verdicts.isEmpty())
            return std::nullopt;
        return verdicts.first();
    } catch (const SQLite::Exception &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<SealVerdict> verify(const StoreLocation &location, const QString &sReportID, const SampleRecords *samples)
{
    if (!location.isServer()) {
        // Loaded samples are used only when there are some; an empty set falls back to reading the
        // file.
        if (samples && samples->size() > 0)
            return verifyLoaded(location.sFile, sReportID, *samples);
        return SessionSealStore::verifyFile(location.sFile, sReportID);
    }
    if (sReportID.isEmpty())
        return std::nullopt;
    QString sError;
    const std::unique_ptr<SessionStore> store = SessionStoreFactory::open(location, sError);
    SealVerdict verdict;
    // The opening error in sError is dropped; a failed open or check gives nullopt.
    if (!store || !store->VerifySessionSeal(sReportID, verdict))
        return std::nullopt;
    return verdict;
}

} // namespace StoreSealCheck

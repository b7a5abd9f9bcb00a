/*
 * Produces a session's seal verdict for a file or a server location. For a file whose samples a
 * load already chained, it opens a separate SQLite connection with the seal-check flags. It then
 * verifies through LoadedSampleTables, which hands SessionSealStore that chain for the report id
 * and reads the rest from the file. Other file cases go to SessionSealStore::verifyFile. A server
 * store is opened and asked to verify itself. Each failure returns nullopt.
 */
#include "access/StoreSealCheck.h"

#include "access/SessionStoreFactory.h"
#include "seal/SessionEditHistory.h"
#include "seal/SqliteSealTables.h"
#include "seal/StationKey.h"
#include "store/SessionSealStore.h"
#include "store/dbSQLite.h"

#include <QFile>

namespace StoreSealCheck {

namespace {

// A file's seal tables with the chain a load computed over its session's samples:
// everything else of the seal is read from the file.
class LoadedSampleTables : public SqliteSealTables
{
public:
    LoadedSampleTables(SQLite::Database &database, const QString &sReportID, const SessionChain &samples)
        : SqliteSealTables(database)
        , m_sReportID(sReportID)
        , m_samples(samples)
    {
    }

    const SessionChain *chainedSamples(const QString &sReportID) override
    {
        // Only the report id the chain was loaded for gets it; any other id gets null.
        return sReportID == m_sReportID ? &m_samples : nullptr;
    }

private:
    const QString m_sReportID;
    // Held by reference, so the caller's chain must outlive these tables.
    const SessionChain &m_samples;
};

std::optional<SealVerdict> verifyLoaded(const QString &sFileName, const QString &sReportID, const SessionChain &samples)
{
    // Nothing is opened for an empty name or report id.
    if (sFileName.isEmpty() || sReportID.isEmpty())
        return std::nullopt;
    try {
        SQLite::Database database(QFile::encodeName(sFileName).toStdString(), TdbSQLite::kSealCheckOpenFlags,
                                  TdbSQLite::kBusyTimeoutMs);
        LoadedSampleTables tables(database, sReportID, samples);
        const QList<SealVerdict> verdicts = SessionSealStore::verify(tables, sReportID, StationKey::stationKnownKeys());
        if (verdicts.isEmpty())
            return std::nullopt;
        // When several verdicts come back, only the first is returned.
        return verdicts.first();
    } catch (const SQLite::Exception &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<SealVerdict> verify(const StoreLocation &location, const QString &sReportID, const SessionChain *samples)
{
    if (!location.isServer()) {
        // A chain that found nothing is ignored, and the file check reads the file itself.
        if (samples && samples->found())
            return verifyLoaded(location.sFile, sReportID, *samples);
        return SessionSealStore::verifyFile(location.sFile, sReportID);
    }
    if (sReportID.isEmpty())
        return std::nullopt;
    QString sError;
    const std::unique_ptr<SessionStore> store = SessionStoreFactory::open(location, sError);
    SealVerdict verdict;
    // The open error in sError is dropped: no store and a failed check both give no verdict.
    if (!store || !store->VerifySessionSeal(sReportID, verdict))
        return std::nullopt;
    return verdict;
}

} // namespace StoreSealCheck

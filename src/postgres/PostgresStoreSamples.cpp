// The server's sample inserts: one, or a batch in one transaction, each giving its record
// for the seal when asked.

#include "postgres/PostgresSessionStore.h"

#include "postgres/PostgresStoreWork.h"
#include "postgres/ServerParameters.h"
#include "seal/SampleRecords.h"
#include "seal/ServerValueEncoding.h"
#include "store/SampleRow.h"
#include "text/JulianDate.h"

#include <pqxx/pqxx>

#include <string>
#include <vector>

namespace {

// In the order of ServerStatements::insertSample.
ServerParameters sampleParameters(const TSampleRow &sample)
{
    // The stored time is taken here, when the parameters are built, and not from the sample, so
    // each sample of a batch gets the moment its own statement was prepared. The row's meter
    // limits and meter interval are not among the parameters sent.
    ServerParameters parameters;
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
    // One sample becomes a batch of one, so it takes the same transaction, retry and record path
    // as InsertSamples.
    return InsertSamples({TSampleRow{sReportID, sReportVersion, sTimeCode, fMeterPeakLimit, fMeterLowLimit, fLoudnessHi,
                                     fLoudnessLo, fInstantaneousPeak, fIntegrating, iMeterTimeInterval, iPeakChannel}},
                         records);
}

bool PostgresSessionStore::InsertSamples(const QList<TSampleRow> &samples, SampleRecords *records)
{
    std::vector<std::string> stored;
    const bool bStored = attempt([&] {
        // attempt runs this lambda once more on a new connection after a lost connection. Clearing
        // here drops any records of the failed try; without it a retried batch would list its
        // first samples twice.
        stored.clear();
        ensureOpen();
        // All samples share one transaction: a failure on any of them rolls back every one. An
        // empty list commits nothing and still returns true.
        pqxx::work work(m_connection->link);
        for (const TSampleRow &sample : samples) {
            const pqxx::result row = ServerStatement::execPrepared(work, "insert_sample", sampleParameters(sample));
            answered();
            // The record is the first row the insert returns, encoded over all of its columns (0
            // to columns()), so it covers what the server stored and not only what was sent.
            if (records)
                stored.push_back(encoding().joined(row[0], 0, row.columns()));
        }
        work.commit();
        return true;
    });
    // The records are those of rows stored, never of a batch rolled back.
    if (bStored && records) {
        // Records reach the caller only after the commit has succeeded and attempt has returned
        // true.
        for (const std::string &record : stored)
            records->append(record);
    }
    return bStored;
}

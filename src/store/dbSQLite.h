#pragma once

// The session store of one desk: one SQLite 3 file per database, holding one header row per
// logging session (kst_sessions) and one row per stored sample (kst_loudness_levels),
// linked by equal report id text. The two tables are a file format shared with every
// other installation, so their layout never changes.
//
// Every statement is prepared and every value bound: operator texts, report ids and
// filter values are stored and compared as plain text, never read as SQL.
//
// One object is one connection, used by one thread at a time; the logging session's
// writer has its own. Operations report failure by their
// result; the message of the last failure stays available through lastError().

#include "seal/SessionEdit.h"
#include "settings/SharedRecords.h"
#include "store/SessionStore.h"
#include "store/dbResultSet.h"
#include "store/dbSqlFilter.h"

class SampleRecords;
class TSessionSamples;
struct SealVerdict;

#include <QList>
#include <QString>

#include <memory>

namespace SQLite {
class Database;
}

enum class TCreateDBResult {
    Created,
    // The name belongs to an existing file, which is left untouched; asking the
    // operator before replacing it is the caller's business.
    FileExists,
    Failed,
};

class TdbSQLite : public SessionStore
{
public:
    // How long a statement waits for a lock another process holds on the file before
    // it gives up. Long enough to ride out another program reading or writing the
    // file, short enough that the window does not freeze for long on a stuck lock.
    static constexpr int kBusyTimeoutMs = 5000;
    // How a connection that only checks seals opens its file (SQLite's open flags):
    // read-only, and without a mutex of its own, which every value read would otherwise
    // take. Such a connection is used by the thread that opened it alone.
    static const int kSealCheckOpenFlags;

    TdbSQLite();
    ~TdbSQLite() override;
    TdbSQLite(const TdbSQLite &) = delete;
    TdbSQLite &operator=(const TdbSQLite &) = delete;

    // The connection is open.
    bool Connected() const override;

    // Adds the index that finds a session's samples (on kst_loudness_levels' sReportId and
    // nId) to the file unless it has it. Opening a file through this class does so.
    // Never waits for another connection's lock and never throws: false when the file
    // holds no samples table, may not be written or is busy (then the statements read
    // the same rows, only slower). The connection's busy timeout is then iBusyTimeoutMs.
    static bool EnsureSampleIndex(SQLite::Database &database, int iBusyTimeoutMs = kBusyTimeoutMs);

    // Creates a new database file with the two tables (and the samples index) and leaves the connection closed
    // but set to that file. Never replaces an existing file. The owner may write the
    // file and the owner's group read it, unless the umask allows less.
    TCreateDBResult CreateSQLiteDB(const QString &fileName);
    // True when the file exists and is an SQLite database holding both tables. Sets the
    // connection to that file and leaves it closed.
    bool VerifySQLiteDB(const QString &fileName);
    // Opens the connection on an existing file and keeps it open. A file without the
    // samples index gets it (EnsureSampleIndex).
    bool OpenSQLiteDB(const QString &fileName);

    // Stores a new session header stamped with the current time. The time codes stay
    // NULL until the first update.
    bool InsertSession(const TSessionInfo &session) override;
    // Rewrites the header of the session with the same report id and moves its time
    // stamp to now. An id that matches no row is a failure: the edit would be lost.
    bool UpdateSession(const TSessionInfo &session) override;
    // The operator's edit of a stored session: rewrites only its descriptive texts
    // (title, number, operator, format, notes) and moves its time stamp to now, with
    // the same failure as UpdateSession. A sealed session gets, in the same
    // transaction, one row in its edit history per text changed, and its seal signed
    // anew (SessionEditHistory).
    bool EditSessionInformation(const TSessionInfo &session) override;
    // The session's end: rewrites its header as UpdateSession does and seals the session
    // as it is then stored, both or neither (kst_session_seals). Given the records of
    // every sample of the session as stored (see InsertSessionData), the seal is made
    // from them instead of the rows read back. A session that has its seal already
    // ends only once: a second end is an edit of its descriptive texts, as
    // EditSessionInformation makes, and its seal and edit history stay.
    bool EndSession(const TSessionInfo &session, const SampleRecords *samples = nullptr) override;

    // All session headers, or those meeting the filter's condition on kst_sessions
    // columns, oldest first. The connection is reopened first so that a file set by
    // CreateSQLiteDB or VerifySQLiteDB takes effect. True when at least one row came
    // back; false with an empty result for none, and on failure (then lastError()).
    bool RetreiveSessionList(TdbResultSet &result, const TSqlFilter &filter = {}) override;
    // How many sessions the file holds; -1 on failure (then lastError()).
    int CountSessions() override;
    // The samples of one session in logging order, narrowed by the filter's condition
    // on kst_loudness_levels columns when it is not empty. Same result rule as above.
    bool RetreiveSessionData(const QString &sessionId, const TSqlFilter &filter, TdbResultSet &result) override;
    // The same samples straight into the compact model of a loaded session, without a
    // result set in between (a day of samples loads in a fraction of a second). The
    // samples are replaced; same result rule as above.
    bool RetreiveSessionSamples(const QString &sessionId, const TSqlFilter &filter, TSessionSamples &samples) override;
    // The edits recorded since the session was sealed, oldest first; none for a session
    // without any, and on failure (then lastError()).
    QList<SessionEdit> RetreiveSessionEdits(const QString &sessionId) override;
    // Checks the session (its first row) against its seal, reading its rows again, as
    // vexo-verify does. False on failure and for an id that matches no session (then
    // lastError()).
    bool VerifySessionSeal(const QString &sReportID, SealVerdict &verdict) override;
    // Seals an ended session that has no seal yet, on the operator's request, marked
    // "sealed later" and signed with the station's key (SessionSealStore::sealLater).
    // False, sealing nothing, on failure and for a session that has a seal or has not
    // ended (then lastError()).
    bool SealSessionLater(const QString &sReportID) override;
    // Finishes the sessions whose end was never stored (the program was killed while
    // logging them): an empty or NULL start or end timecode gets the timecode of the
    // session's first or last stored sample, in logging order; a stored one is kept.
    // Sessions without a sample stay as they are, and so do sLoggingReportID, the
    // session still being logged, and a sealed session (its timecodes were removed by
    // other means, which its verification shows). Each session finished is sealed with
    // the mark "sealed after interruption". `finished` gets the sessions finished,
    // oldest first.
    // False on failure (then lastError()); what was finished before it stays.
    bool FinishInterruptedSessions(const QString &sLoggingReportID, QList<FinishedSession> &finished) override;
    // Merges the file's recovery files into it (RecoveryMerge) in one transaction, which
    // waits for another program's lock as any statement does: a failure merges nothing,
    // and the next opening tries again.
    bool MergeRecoveryFiles(const QString &sLoggingReportID, QList<RecoveryFileMerge> &merged) override;
    // Removes the samples of the session, then its header.
    bool DeleteSessionData(const QString &sessionId) override;
    // Stores one sample stamped with the current time. The meter peak limit, the meter
    // low limit and the meter time interval are not stored. Given records, the sample's
    // record for the seal is appended to them once the row is stored, as the database
    // encodes the stored values (a level that is not a number is stored as NULL).
    bool InsertSessionData(const QString &sReportID, const QString &sReportVersion, const QString &sTimeCode,
                           double fMeterPeakLimit, double fMeterLowLimit, double fLoudnessHi, double fLoudnessLo,
                           double fInstantaneousPeak, double fIntegrating, int iMeterTimeInterval, int iPeakChannel,
                           SampleRecords *records = nullptr) override;
    bool InsertSamples(const QList<TSampleRow> &samples, SampleRecords *records = nullptr) override;

    // Closes the connection; the file stays set, so the next statement reopens it.
    void close() override;
    // The file the connection is set to; empty before any was given.
    QString fileName() const { return m_sFileName; }
    // The database's message for the last operation that failed with an error; empty
    // after an operation that succeeded or merely found no rows.
    QString lastError() const override { return m_sLastError; }
    // SQLite's extended result code of the last failure; 0 when the failure was not
    // the database's (no file chosen, no row updated) or after success.
    int lastErrorCode() const { return m_iLastErrorCode; }
    // The last failure was another connection holding the file locked: the same work
    // succeeds later.
    bool lastErrorWasBusy() const override;

    // How long a statement waits for another connection's lock; kBusyTimeoutMs unless
    // set. Takes effect when the connection next opens.
    void setBusyTimeoutMs(int iTimeoutMs) { m_iBusyTimeoutMs = iTimeoutMs; }

private:
    void useFile(const QString &fileName);
    void ensureOpen();
    bool hasTable(const char *tableName);
    void updateSession(const TSessionInfo &session);
    void editSessionInformation(const TSessionInfo &session);
    bool query(const QString &sql, const QVariantList &values, TdbResultSet &result);
    template <typename Work>
    bool attempt(Work &&work);

    QString m_sFileName;
    std::unique_ptr<SQLite::Database> SQLConn;
    QString m_sLastError;
    int m_iLastErrorCode = 0;
    int m_iBusyTimeoutMs = kBusyTimeoutMs;
};

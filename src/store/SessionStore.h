#pragma once

// Where sessions are kept, whatever keeps them: the SQLite file of one desk (TdbSQLite)
// or a station's PostgreSQL server (PostgresSessionStore). Both hold the same two tables
// (kst_sessions, kst_loudness_levels) with the same column names and meaning, so a
// filter's condition (TSqlFilter) reads the same on either, and both give the same
// results for the same rows.
//
// One object is one connection, used by one thread at a time. Operations report failure
// by their result; the message of the last failure stays available through lastError().
// How a store is made, opened or created is the store's own business.

#include "seal/SessionEdit.h"
#include "settings/SharedRecords.h"
#include "store/RecoveryMerge.h"
#include "store/SampleRow.h"
#include "store/dbResultSet.h"
#include "store/dbSqlFilter.h"

#include <QList>
#include <QString>

class SampleRecords;
class SessionPages;
class TSessionSamples;
struct SealVerdict;

// A session whose end was never stored, as its stored samples finished it.
struct FinishedSession
{
    QString sReportID;
    QString sTitle;
    QString sTimeCodeStart;
    QString sTimeCodeEnd;
};

class SessionStore
{
public:
    // The title stored for a session whose show title is empty.
    static inline const QString kUnnamedSessionTitle = QStringLiteral("Unnamed Session.");
    static QString StoredTitle(const TSessionInfo &session)
    {
        return session.sShowTitle.isEmpty() ? kUnnamedSessionTitle : session.sShowTitle;
    }

    virtual ~SessionStore() = default;

    // The connection is open.
    virtual bool Connected() const = 0;
    // Closes the connection; the next statement opens it again where it was.
    virtual void close() = 0;
    // The store's message for the last operation that failed; empty after one that
    // succeeded or merely found no rows.
    virtual QString lastError() const = 0;
    // The last failure was the store being busy with another connection's work (a
    // lock): the same work succeeds later.
    virtual bool lastErrorWasBusy() const = 0;

    // Stores a new session header stamped with the current time. The time codes stay
    // NULL until the first update.
    virtual bool InsertSession(const TSessionInfo &session) = 0;
    // Rewrites the header of the session with the same report id and moves its time
    // stamp to now. An id that matches no row is a failure: the edit would be lost.
    virtual bool UpdateSession(const TSessionInfo &session) = 0;
    // The operator's edit of a stored session: rewrites only its descriptive texts
    // (title, number, operator, format, notes) and moves its time stamp to now, with
    // the same failure as UpdateSession.
    virtual bool EditSessionInformation(const TSessionInfo &session) = 0;
    // The session's end: rewrites its header as UpdateSession does, and seals it where
    // the store keeps seals. `samples`, when given, are the records of every sample of
    // the session as stored (see InsertSessionData).
    virtual bool EndSession(const TSessionInfo &session, const SampleRecords *samples = nullptr) = 0;

    // All session headers, or those meeting the filter's condition on kst_sessions
    // columns, oldest first. True when at least one row came back; false with an empty
    // result for none, and on failure (then lastError()).
    virtual bool RetreiveSessionList(TdbResultSet &result, const TSqlFilter &filter = {}) = 0;
    // How many sessions the store holds; -1 on failure (then lastError()).
    virtual int CountSessions() = 0;
    // The samples of one session in logging order, narrowed by the filter's condition
    // on kst_loudness_levels columns when it is not empty. Same result rule as above.
    virtual bool RetreiveSessionData(const QString &sessionId, const TSqlFilter &filter, TdbResultSet &result) = 0;
    // The same samples straight into the compact model of a loaded session. The
    // samples are replaced; a filtered load numbers them within the whole session and
    // sets the session's size. Same result rule as above.
    virtual bool RetreiveSessionSamples(const QString &sessionId, const TSqlFilter &filter,
                                        TSessionSamples &samples) = 0;
    // Finishes the sessions whose end was never stored (the logger was killed while
    // logging them): an empty or NULL start or end timecode gets the timecode of the
    // session's first or last stored sample, in logging order; a stored one is kept.
    // Sessions without a sample stay as they are, and so does sLoggingReportID, the
    // session still being logged. `finished` gets the sessions finished, oldest first.
    // False on failure (then lastError()); what was finished before it stays.
    virtual bool FinishInterruptedSessions(const QString &sLoggingReportID, QList<FinishedSession> &finished) = 0;
    // Brings back what a logging program had to leave in recovery files instead of the
    // store, before the interrupted sessions are finished (RecoveryMerge), all but the
    // session sLoggingReportID. `merged` gets each recovery file found and what came of
    // it. False on failure (then lastError()): nothing was merged. A store without
    // recovery files has none.
    virtual bool MergeRecoveryFiles(const QString &sLoggingReportID, QList<RecoveryFileMerge> &merged)
    {
        Q_UNUSED(sLoggingReportID);
        merged.clear();
        return true;
    }
    // Removes the samples of the session, then its header.
    virtual bool DeleteSessionData(const QString &sessionId) = 0;
    // Stores one sample stamped with the current time. The meter peak limit, the meter
    // low limit and the meter time interval are not stored; a level that is not a
    // number is stored as NULL. Given records, the sample's record for the seal is
    // appended to them once the row is stored, where the store keeps seals.
    virtual bool InsertSessionData(const QString &sReportID, const QString &sReportVersion, const QString &sTimeCode,
                                   double fMeterPeakLimit, double fMeterLowLimit, double fLoudnessHi,
                                   double fLoudnessLo, double fInstantaneousPeak, double fIntegrating,
                                   int iMeterTimeInterval, int iPeakChannel, SampleRecords *records = nullptr) = 0;
    // The same for a sample row as the logging hands it over.
    bool InsertSample(const TSampleRow &s, SampleRecords *records = nullptr)
    {
        return InsertSessionData(s.sReportID, s.sReportVersion, s.sTimeCode, s.fMeterPeakLimit, s.fMeterLowLimit,
                                 s.fLoudnessHi, s.fLoudnessLo, s.fInstantaneousPeak, s.fIntegrating,
                                 s.iMeterTimeInterval, s.iPeakChannel, records);
    }
    // Stores the samples in order as InsertSample does, in one transaction: all or none.
    // Given records, theirs are appended once all are stored, and none on failure.
    virtual bool InsertSamples(const QList<TSampleRow> &samples, SampleRecords *records = nullptr) = 0;

    // The edits recorded since the session was sealed, oldest first; none for a session
    // without any, and on failure (then lastError()).
    virtual QList<SessionEdit> RetreiveSessionEdits(const QString &sessionId) = 0;
    // Checks the session (its first row) against its seal, reading its rows again, as
    // vexo-verify does. False on failure and for an id that matches no session (then
    // lastError()).
    virtual bool VerifySessionSeal(const QString &sReportID, SealVerdict &verdict) = 0;
    // Seals an ended session that has no seal yet, on the operator's request, marked
    // "sealed later" and signed with the station's key. False, sealing nothing, on
    // failure and for a session that has a seal or has not ended (then lastError()).
    virtual bool SealSessionLater(const QString &sReportID) = 0;

    // The store's session list in pages, for a store that lists in pages; null for one
    // that lists whole.
    virtual SessionPages *pages() { return nullptr; }
};

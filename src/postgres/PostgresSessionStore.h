#pragma once

// A station's sessions on a PostgreSQL server (libpqxx), given a libpq connection string
// (keyword=value, or a postgresql:// URL). The server holds the file's two tables under
// the same names, with the same column names and meaning: report ids and timecodes are
// text, levels and time stamps (Julian days, as in the file) double precision, and a
// level that is not a number is stored as NULL, as the file does.
//
// Beyond the file's layout the server keeps what many loggers writing into one archive
// need:
// - kst_schema_version, one row with the layout's version, so a later program can
//   migrate the tables and this one refuses a layout newer than it knows;
// - a report id is unique among the sessions, and every sample carries its number in
//   its session (iSampleNumber, from 1), unique with the report id, so a sample
//   forwarded twice is refused rather than stored twice; the samples load in that order;
// - every sample belongs to a stored session (version 3 of the layout, ServerArchiveLayout):
//   a sample of a report id no session has is refused, and a session removed takes its
//   samples with it;
// - an index on the sessions' time stamps for the date filter;
// - the host name of the logger that logged each session (sLoggerHost, written by
//   ForwardWrites).
//
// Sessions are sealed and their edits recorded as in the file (TdbSQLite), with the same
// rules (SessionSealStore) and the file's three seal tables (version 2 of the layout;
// a database of version 1 gets them on the first connection, its sessions unsealed). A
// session's samples are chained in the order of their numbers, and each value is encoded
// as the file holds it, so a session sealed here verifies with the same chain head when
// the same rows are in a file. The writer's sample records seal a session only when
// they are as many as the samples the server holds for it; else its rows are read back.
//
// Every statement is prepared or sent with its values bound; a filter's condition
// (TSqlFilter) is the same text as for the file, its "?" placeholders numbered for the
// server, and LIKE compares ignoring case with no escape character, as the file does.

#include "store/SessionPages.h"
#include "store/SessionSealStore.h"
#include "store/SessionStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

struct SpooledWrite;
class PostgresSealTables;
class ServerValueEncoding;
class StationKey;
class StatementWatchdog;
namespace pqxx {
class transaction_base;
}

class PostgresSessionStore : public SessionStore, public SessionPages
{
public:
    // The layout of the tables this program writes and reads.
    static constexpr int kSchemaVersion = 3;
    // How long a statement waits for a lock another connection holds before it gives
    // up with a busy failure, as the file's busy time-out does.
    static constexpr int kLockTimeoutMs = 5000;

    PostgresSessionStore();
    ~PostgresSessionStore() override;
    PostgresSessionStore(const PostgresSessionStore &) = delete;
    PostgresSessionStore &operator=(const PostgresSessionStore &) = delete;

    // Bounds every operation from here on: the server must answer each statement within
    // `limit` (its statement_timeout, and a bound of the client's own for a server that
    // does not answer at all), else the operation fails with the server taken as away
    // (lastErrorWasTimeout) and the connection is opened anew by the next one. The
    // client's bound begins again with each answer of a long operation (every sample
    // forwarded, every session's seal read and checked), so it bounds the server's
    // silence rather than the work. Without it (the default) a statement waits as long
    // as the server takes. Set before Open.
    void setStatementLimit(std::chrono::milliseconds limit);
    // The last failure was the server not answering within the statement limit, or the
    // operation being interrupted.
    bool lastErrorWasTimeout() const { return m_bLastTimedOut; }
    // From any thread: ends the operation under way at once, as one that passed its
    // limit (and any other until the connection is closed); for an owner that is
    // stopping. Only with a statement limit.
    void interrupt();

    // Connects and keeps the connection open. An empty database gets the tables and
    // their version row; a database whose tables are of a newer version than
    // kSchemaVersion is refused, and so is a server that cannot be reached or refuses
    // the login (then lastError()).
    bool Open(const QString &sConnInfo);
    // The layout version the database holds; 0 when not connected.
    int schemaVersion() const { return m_iSchemaVersion; }

    bool Connected() const override;
    void close() override;
    QString lastError() const override { return m_sLastError; }
    bool lastErrorWasBusy() const override;
    // The last failure refused the values the statement carried, and would again
    // (ServerRefusal): sending them again never stores them.
    bool lastErrorRefusesForGood() const;

    bool InsertSession(const TSessionInfo &session) override;
    bool UpdateSession(const TSessionInfo &session) override;
    bool EditSessionInformation(const TSessionInfo &session) override;
    bool EndSession(const TSessionInfo &session, const SampleRecords *samples = nullptr) override;
    bool RetreiveSessionList(TdbResultSet &result, const TSqlFilter &filter = {}) override;
    int CountSessions() override;
    bool RetreiveSessionData(const QString &sessionId, const TSqlFilter &filter, TdbResultSet &result) override;
    bool RetreiveSessionSamples(const QString &sessionId, const TSqlFilter &filter, TSessionSamples &samples) override;
    bool FinishInterruptedSessions(const QString &sLoggingReportID, QList<FinishedSession> &finished) override;
    bool DeleteSessionData(const QString &sessionId) override;
    bool InsertSessionData(const QString &sReportID, const QString &sReportVersion, const QString &sTimeCode,
                           double fMeterPeakLimit, double fMeterLowLimit, double fLoudnessHi, double fLoudnessLo,
                           double fInstantaneousPeak, double fIntegrating, int iMeterTimeInterval, int iPeakChannel,
                           SampleRecords *records = nullptr) override;
    bool InsertSamples(const QList<TSampleRow> &samples, SampleRecords *records = nullptr) override;
    QList<SessionEdit> RetreiveSessionEdits(const QString &sessionId) override;
    bool VerifySessionSeal(const QString &sReportID, SealVerdict &verdict) override;
    bool SealSessionLater(const QString &sReportID) override;
    // Checks every session, oldest first, or the one with the report id, against its
    // seal, trusting the given raw public keys; all in one snapshot of the database, as
    // vexo-verify does for a file. An id that matches no session gives no verdict.
    bool VerifySeals(const QString &sReportID, const QList<QByteArray> &trustedKeys, QList<SealVerdict> &verdicts);
    // Seals the ended session that has no seal yet, marked "sealed later" and signed with
    // the key, in a transaction of its own, as vexo-verify --seal does in a file;
    // `result` says whether it was sealed or why not (then nothing was written). False
    // on failure, a refusal of the server included (then lastError()).
    bool SealLater(const QString &sReportID, const StationKey &key, SessionSealStore::LaterSeal &result);

    // A logger's spooled session starts and samples, in one transaction and in order,
    // each with the time it was handed over and the sample's number from the spool. A
    // write forwarded again after its commit went unacknowledged stores nothing twice:
    // a session this login stored under the report id, or a sample stored under the
    // report id and number with the same value in every column, counts as this write.
    // A stored row that is not the same (another login's session, a sample with other
    // values) is refused for good (lastErrorRefusesForGood), and the row stays as it is.
    // Ends are not among them: EndSession stores those.
    bool ForwardWrites(const QList<SpooledWrite> &writes);
    // The highest sample number stored for the session, 0 when none; -1 on failure.
    int LastSampleNumber(const QString &sReportID);

    SessionPages *pages() override { return this; }
    bool RetreiveSessionPage(TdbResultSet &result, const TSqlFilter &filter, qint64 iAfterId, int iRows) override;
    int CountListedSessions(const TSqlFilter &filter) override;

private:
    // libpqxx's connection, kept out of this header.
    struct Connection;

    void ensureOpen();
    void ensureSchema();
    void prepareStatements();
    ServerValueEncoding &encoding();
    // The seal's tables in the transaction, each answer of theirs renewing the bound.
    PostgresSealTables sealTables(pqxx::transaction_base &work);
    void updateSession(pqxx::transaction_base &work, const TSessionInfo &session);
    void editSessionInformation(PostgresSealTables &tables, pqxx::transaction_base &work, const TSessionInfo &session);
    void lockSession(pqxx::transaction_base &work, const QString &sReportID);
    // The server answered a statement of a long operation: its next one has the whole
    // statement limit again.
    void answered();
    bool query(const QString &sql, const QVariantList &values, TdbResultSet &result);
    template <typename Work>
    bool attempt(Work &&work);

    QString m_sConnInfo;
    std::unique_ptr<Connection> m_connection;
    std::chrono::milliseconds m_statementLimit{0};
    // Made with the statement limit.
    std::unique_ptr<StatementWatchdog> m_watchdog;
    bool m_bLastTimedOut = false;
    // Made on first use: most connections never seal.
    std::unique_ptr<ServerValueEncoding> m_encoding;
    int m_iSchemaVersion = 0;
    QString m_sLastError;
    QString m_sLastState;
};

#pragma once

// Brings the sessions of one desk's SQLite file into the station's server: every session
// with its samples, in logging order and numbered as the server numbers them (from 1),
// its header with the values the file holds (its time stamp and timecodes included).
//
// The file is opened read-only and never changed. Each session is copied in one
// transaction, so a failure leaves none of it behind, and by report id, so importing the
// same file again copies nothing:
// - a session whose report id the server holds with as many samples as the file is
//   already there and skipped;
// - one the server holds with a different number of samples, or whose samples the
//   server holds without a header, is refused: the server's copy may be the one a
//   logger is still writing or forwarding, and mixing two sources into one record
//   would make a record no meter logged;
// - sessions of the file that share their report id are refused: their samples cannot
//   be told apart;
// - a session the server refuses (a value it cannot take) is refused with its reason.
// A server that goes away stops the import: what was copied stays, the session under
// way is not stored.

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class SessionImport
{
public:
    enum class Result { Copied, AlreadyThere, Refused };
    struct Outcome
    {
        QString sReportID;
        QString sTitle;
        Result result = Result::Refused;
        // Why a session was refused.
        QString sReason;
    };
    // Called before each session is copied: its place (from 1) among iTotal.
    using Progress = std::function<void(int iSession, int iTotal, const QString &sReportID)>;

    SessionImport();
    ~SessionImport();
    SessionImport(const SessionImport &) = delete;
    SessionImport &operator=(const SessionImport &) = delete;

    // Opens the file read-only; false when it is not a session database (then lastError()).
    bool OpenFile(const QString &sFileName);
    // Connects to the server and makes its tables when the database is empty, as the
    // session store does; false when it cannot be used (then lastError()).
    bool OpenServer(const QString &sConnInfo);
    // Copies every session of the file, oldest first. False when the file could not be
    // read or the server was lost (then lastError()); the outcomes so far are kept.
    bool Run(const Progress &progress = {});

    const QList<Outcome> &outcomes() const { return m_outcomes; }
    int count(Result result) const;
    QString lastError() const { return m_sLastError; }

private:
    struct Source;
    struct Target;
    struct FileSession;

    Outcome copy(const FileSession &session, int iSharing);

    std::unique_ptr<Source> m_source;
    std::unique_ptr<Target> m_target;
    QList<Outcome> m_outcomes;
    QString m_sLastError;
};

#pragma once

// Checking a session report against the database file it came from: the seal, session
// and statistics its document information says it printed (TReportSeal) against the
// session as stored, which is first checked against its seal.

#include "export/ReportSeal.h"

#include <SQLiteCpp/Database.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace ReportCheck {

enum class Outcome {
    // The report's seal, session and statistics are the stored session's, and its seal
    // is intact and signed by a trusted key.
    Matches,
    // They are, but nothing vouches for them: the seal is unsigned, or the report shows a
    // part of the session, whose statistics cannot be checked.
    MatchesUnvouched,
    // The report names no seal: it cannot be checked.
    NotSealed,
    // Something differs, or the stored session is no longer as sealed.
    Mismatch,
};

struct Result
{
    Outcome outcome = Outcome::NotSealed;
    // The verifier's line: "report matches", "report does not match: <what>" ...
    QString sLine;
};

// Checks the report against the database, opened on `database` and named `sFileName`
// (its samples are read on a connection of their own); a seal's signature counts when
// it is by one of the trusted keys. Throws SQLite::Exception when the file cannot be read.
Result Check(const TReportSeal &report, SQLite::Database &database, const QString &sFileName,
             const QList<QByteArray> &trustedKeys);

} // namespace ReportCheck

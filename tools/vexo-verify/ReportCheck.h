#pragma once

// Checking a session report against the store it came from, a database file or the
// station's server: the seal, session and statistics its document information says it
// printed (TReportSeal) against the session as stored, which is first checked against
// its seal.

#include "database/SealVerdict.h"
#include "export/ReportSeal.h"

#include <QString>

#include <optional>

class SessionStore;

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

// Checks the report against the session with its report id in the store (the first
// such row), whose check against its seal is `session` (none when the store holds no
// session with the id); the store is a connection this thread alone uses. Throws
// std::runtime_error with the store's message when the session cannot be read.
Result Check(const TReportSeal &report, const std::optional<SealVerdict> &session, SessionStore &store);

} // namespace ReportCheck

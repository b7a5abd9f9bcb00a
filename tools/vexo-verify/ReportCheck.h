#pragma once

// Checking a session report against the store it came from, a database file or the
// station's server: the seal, session and statistics its document information says it
// printed (TReportSeal), and the figures its first page prints (PrintedPage), against
// the session as stored, which is first checked against its seal.

#include "export/ReportSeal.h"
#include "seal/SealVerdict.h"

#include "PrintedPage.h"

#include <QString>

#include <optional>

class SessionStore;

namespace ReportCheck {

enum class Outcome {
    // The report's seal, session, statistics and printed figures are the stored
    // session's, and its seal is intact and signed by a trusted key.
    Matches,
    // They are, as far as they can be checked, but nothing vouches for all of them:
    // the seal is unsigned, the report shows a part of the session by a data filter it
    // does not name, or its verdict is by a profile this program does not ship.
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

// Checks the report, whose first page prints `printed` (none when it cannot be read),
// against the session with its report id in the store (the first such row), whose
// check against its seal is `session` (none when the store holds no session with the
// id); the store is a connection this thread alone uses. Throws std::runtime_error
// with the store's message when the session cannot be read.
Result Check(const TReportSeal &report, const std::optional<PrintedPage::Document> &printed,
             const std::optional<SealVerdict> &session, SessionStore &store);

} // namespace ReportCheck

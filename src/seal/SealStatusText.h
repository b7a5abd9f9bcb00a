#pragma once

// What checking a session against its seal found, in the operator's words and
// language: the session detail's seal line and the report's seal block say the same
// ("intact", "intact (2 edits)", "intact (finished after an interruption)", "altered at
// sample 1234", "not sealed" ...). The verifier's own words for scripts are
// SealVerdict::text().

#include "seal/SealVerdict.h"

#include <QString>

#include <optional>

namespace SealStatusText {

// The finding; "could not be checked" when there is no verdict (the file could not be
// read for it). iLNG: 0 English, 1 Danish.
QString Status(const std::optional<SealVerdict> &verdict, int iLNG);

// What reports printed by earlier versions say for the same finding where its words
// have changed since (a session finished after an interruption), so that they still
// match; empty where Status() is all they may say.
QString PrintedBefore(const std::optional<SealVerdict> &verdict, int iLNG);

} // namespace SealStatusText

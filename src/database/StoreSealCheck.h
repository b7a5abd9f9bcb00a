#pragma once

// Checking a stored session against its seal wherever the session is kept, on a
// connection of its own (the caller's thread may be any): the check the session
// browser and the report run.

#include "database/SealVerdict.h"
#include "database/StoreLocation.h"

#include <QString>

#include <optional>

namespace StoreSealCheck {

// The session's verdict; none when the store or the session cannot be read. A file is
// opened read-only, as vexo-verify opens it. Does not throw.
std::optional<SealVerdict> verify(const StoreLocation &location, const QString &sReportID);

} // namespace StoreSealCheck

#pragma once

// Checking a stored session against its seal wherever the session is kept, on a
// connection of its own (the caller's thread may be any): the check the session
// browser and the report run.

#include "database/SealVerdict.h"
#include "database/StoreLocation.h"

#include <QString>

#include <optional>

class SampleRecords;

namespace StoreSealCheck {

// The session's verdict; none when the store or the session cannot be read. A file is
// opened read-only, as vexo-verify opens it. Does not throw.
//
// With `samples`, every sample of the session as a load of a file just read them
// (TSessionSamples::records()), the chain is computed from those and the rows are not
// read again: the verdict is then on the samples the caller holds, and a sample stored
// since is not part of it. They are ignored for the server, whose rows are read.
std::optional<SealVerdict> verify(const StoreLocation &location, const QString &sReportID,
                                  const SampleRecords *samples = nullptr);

} // namespace StoreSealCheck

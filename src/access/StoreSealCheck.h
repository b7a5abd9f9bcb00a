#pragma once

// Checking a stored session against its seal wherever the session is kept, on a
// connection of its own (the caller's thread may be any): the check the session
// browser and the report run.

#include "seal/SealVerdict.h"
#include "seal/SessionChain.h"
#include "store/StoreLocation.h"

#include <QString>

#include <optional>

namespace StoreSealCheck {

// The session's verdict; none when the store or the session cannot be read. A file is
// opened read-only, as vexo-verify opens it. Does not throw.
//
// With `samples`, the chain a load of every sample of a file's session computed as it
// read them (ReaderChain::begin(), TSessionSamples::sealChain()), the rows are not read again:
// the verdict is then on the samples the caller holds, and a sample stored since is not
// part of it. Should the session's row have changed since the load so that the check
// begins its chain otherwise, the rows are read after all. Ignored for the server, whose
// rows are read.
std::optional<SealVerdict> verify(const StoreLocation &location, const QString &sReportID,
                                  const SessionChain *samples = nullptr);

} // namespace StoreSealCheck

#pragma once

// Checking a stored session against its seal wherever the session is kept, on a
// connection of its own (the caller's thread may be any): the check the session
// browser and the report run.

#include "database/SealVerdict.h"
#include "database/SessionChain.h"
#include "database/StoreLocation.h"

#include <QString>

#include <optional>

class SealTables;

namespace StoreSealCheck {

// The session's verdict; none when the store or the session cannot be read. A file is
// opened read-only, as vexo-verify opens it. Does not throw.
//
// With `samples`, the chain a load of every sample of a file's session computed as it
// read them (beginChain(), TSessionSamples::sealChain()), the rows are not read again:
// the verdict is then on the samples the caller holds, and a sample stored since is not
// part of it. Should the session's row have changed since the load so that the check
// begins its chain otherwise, the rows are read after all. Ignored for the server, whose
// rows are read.
std::optional<SealVerdict> verify(const StoreLocation &location, const QString &sReportID,
                                  const SessionChain *samples = nullptr);

// The chain verify() compares with the session's seal, begun for a reader of every
// sample of the session, who appends each sample's record (SessionChain::kSampleRecord)
// as it reads them, in logging order. None when the session has no seal to compare it
// with, or its seal tables cannot be read: the check then needs no chain, or reads the
// rows itself. Does not throw.
std::optional<SessionChain> beginChain(SealTables &tables, const QString &sReportID);

} // namespace StoreSealCheck

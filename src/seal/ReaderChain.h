#pragma once

// Where a reader of every sample of a sealed session begins the seal's chain, so that a
// load hashes the rows as it reads them and the check needs not read them again.

#include "seal/SessionChain.h"

#include <QString>

#include <optional>

class SealTables;

namespace ReaderChain {

// The chain the seal check (StoreSealCheck::verify()) compares with the session's seal,
// begun for a reader of every sample of the session, who appends each sample's record
// (SessionChain::kSampleRecord) as it reads them, in logging order. None when the session has no seal to compare it
// with, or its seal tables cannot be read: the check then needs no chain, or reads the
// rows itself. Does not throw.
std::optional<SessionChain> begin(SealTables &tables, const QString &sReportID);

} // namespace ReaderChain

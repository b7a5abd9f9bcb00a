#pragma once

// The verdict over the session loaded on the database page. Only a whole session can
// be judged: when the data filter kept a part of it, or there are no samples, the
// verdict is CANNOT JUDGE and says why.

#include "verdict/SessionGaps.h"
#include "verdict/SessionVerdict.h"

struct TLoadedSession;

namespace LoadedVerdict {

// `gaps` are those of the session's samples.
SessionVerdict Judge(const TLoadedSession &session, const SessionGaps &gaps, const LoudnessProfile &profile);

} // namespace LoadedVerdict

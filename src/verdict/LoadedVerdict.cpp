#include "verdict/LoadedVerdict.h"

#include "database/LoadedSession.h"

namespace LoadedVerdict {

SessionVerdict Judge(const TLoadedSession &session, const SessionGaps &gaps, const LoudnessProfile &profile)
{
    if (!session.rDataFilter.isEmpty())
        return SessionVerdict::Unjudged(profile,
                                        QStringLiteral("the data filter kept a part of the session, and the integrated "
                                                       "loudness of a part cannot be had from per-second values"));
    if (!session.hasData())
        return SessionVerdict::Unjudged(profile, QStringLiteral("the session has no samples"));
    return SessionVerdict::Judge(session.rSessionInfo.rLoudnessSetup, session.statistics, gaps, profile);
}

} // namespace LoadedVerdict

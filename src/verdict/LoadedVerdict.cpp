/*
 * Judges a loaded session against a profile. It first returns a verdict with a single not-judged
 * rule that carries the reason when a data filter is set or the session has no samples. Otherwise
 * it hands the stored setup, the statistics and the gaps to SessionVerdict::Judge.
 */
#include "verdict/LoadedVerdict.h"

#include "store/LoadedSession.h"

namespace LoadedVerdict {

SessionVerdict Judge(const TLoadedSession &session, const SessionGaps &gaps, const LoudnessProfile &profile, int iLNG)
{
    const bool bDanish = iLNG == Catalogue::kDanish;
    // The filter test comes before the data test, so a filtered session that still has rows is
    // never judged on its partial statistics.
    if (!session.rDataFilter.isEmpty())
        return SessionVerdict::Unjudged(
            profile,
            bDanish
                ? QStringLiteral("datafilteret viser kun en del af sessionen, og integreret loudness for en del kan "
                                 "ikke findes ud fra værdier pr. sekund")
                : QStringLiteral("the data filter kept a part of the session, and the integrated loudness of a "
                                 "part cannot be had from per-second values"),
            iLNG);
    if (!session.hasData())
        return SessionVerdict::Unjudged(profile,
                                        bDanish ? QStringLiteral("sessionen har ingen målinger")
                                                : QStringLiteral("the session has no samples"),
                                        iLNG);
    return SessionVerdict::Judge(session.rSessionInfo.rLoudnessSetup, session.statistics, gaps, profile, iLNG);
}

} // namespace LoadedVerdict

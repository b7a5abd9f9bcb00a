#pragma once

// What checking one stored session against its seal found.

#include <QString>

struct SealVerdict
{
    enum class State { Intact, Altered, Unsealed };

    QString sReportID;
    State state = State::Unsealed;
    // Altered: the first sample (counted from 1, in logging order) whose link no longer
    // matches; 0 when the break is not in the samples.
    qint64 iFirstBrokenSample = 0;
    // Altered: the sealed column of kst_sessions that differs; empty when none does.
    QString sField;
    bool bSealedAfterInterruption = false;
    // Sealed on request, some time after the session ended: the seal vouches only for
    // the session as it was stored then.
    bool bSealedLater = false;

    // "intact", "unsealed", or "altered: " and where ("sample 17", "field sTitle",
    // "sample count", "chain head"): the verifier's words, which scripts read.
    QString text() const;
};

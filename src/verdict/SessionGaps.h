#pragma once

// The holes in a session's record. The program stores one sample per second of
// timecode, so consecutive samples whose timecodes lie more than one second apart
// leave seconds that were not logged. The timecode runs through midnight: 23:59:59
// followed by 00:00:00 is one second, not a day back.
//
// Stored samples carry no mark of a pause (paused samples are never stored), so a
// pause shows as a gap like any other.

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class TSessionSamples;

struct SessionGap
{
    // The first sample after the gap.
    int iRow = 0;
    QString sTimeCodeBefore;
    QString sTimeCodeAfter;
    int iMissingSeconds = 0;
};

struct SessionGaps
{
    QList<SessionGap> gaps;
    int iMissingSeconds = 0;
    int iLongestSeconds = 0;

    // One pass over the timecodes. A sample whose timecode is not a time of day is
    // passed over: the gap is measured from the sample before it.
    static SessionGaps Find(const TSessionSamples &samples);

    // The rule Find applies, for callers that take samples one at a time: a timecode's
    // second of the day, none when it is not a time of day, and the seconds missing
    // between two such seconds of consecutive samples (0 when the second follows).
    static std::optional<int> SecondOfDay(QStringView sTimeCode);
    static int MissingBetween(int iSecondBefore, int iSecondAfter);
};

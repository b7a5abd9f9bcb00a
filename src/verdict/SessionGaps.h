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
    // passed over: the gap is measured from the sample before it. Of samples a filter
    // kept, only rows with no sample left out between them can have a gap between
    // them: the seconds between others were logged and filtered out.
    static SessionGaps Find(const TSessionSamples &samples);

    // The rule Find applies, for a record that grows sample by sample (the session
    // being logged): the second of the day a timecode names (none when it names no
    // time of day), the seconds missing between two consecutive samples' seconds, and
    // the counting of one gap found.
    static std::optional<int> SecondOfDay(QStringView sTimeCode);
    static int MissingBetween(int iBefore, int iAfter);
    void add(const SessionGap &gap);
};

#pragma once

// Parsers of the text the instrument sends while it logs: sample lines
// ("L;hh:mm:ss:ff;channel;peak;max;min;integrated;") and the initialization line that
// describes the loudness configuration ("I;" and ten fields). Both are character-driven
// state machines that resynchronise on the next record start after a malformed field.
// They never fail and never throw: callers judge the result by its bValid flags.

#include "settings/SharedRecords.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>

#include <functional>

// One parsed sample.
struct TLoudnessDataRec
{
    QString sTimeCode; // hh:mm:ss:00, the frames always "00"
    int iPeakChannel = kCodeNotReceived;
    double nInstantaneousPeak = -999.0;
    double nLoudnessHi = -999.0;
    double nLoudnessLow = -999.0;
    double nIntegrating = 0.0;
    bool bPaused = false; // the instrument sent frames "01": taken while paused
    bool bValid = false;  // all six fields were read

    friend bool operator==(const TLoudnessDataRec &, const TLoudnessDataRec &) = default;
};

// Time source setting: 1 stamps samples with the PC clock, anything else keeps the
// instrument's timecode.
inline constexpr int kTimeSourcePCClock = 1;

// The clock read when samples are stamped with the PC time; the local time of day.
using TTimeOfDayClock = std::function<QTime()>;

// Parses a text of concatenated sample lines into records in arrival order. The result
// holds at least one record; the last one is unfinished (bValid false) unless the text
// ends exactly at a record's closing ";".
QList<TLoudnessDataRec> ParseLoudnessData(const QString &text, int iTimeSource);
// The same, reading the time of day from the given clock when iTimeSource is 1.
QList<TLoudnessDataRec> ParseLoudnessData(const QString &text, int iTimeSource, const TTimeOfDayClock &clock);

// Parses an initialization line into info.rLoudnessSetup. Writes only iPeakMode,
// iCapture, iScaleMode, iReference, iSlidingWindow, fGateLevel, fReferenceLevel,
// fMeterPeakLevel, iFilter, iGateMode (always left at -999: the line has no gate mode)
// and bValid; everything else in info is left as it was.
void ParseInitData(const QString &text, TSessionInfo &info);

// Whether the text holds the start of an initialization record (the start letter, then
// a ";"), the only thing that tells the initialization line from other lines the
// instrument or its terminal send around it, such as a command's reply.
bool HoldsInitRecord(QStringView text);

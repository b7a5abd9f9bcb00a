#pragma once

// A timecode as the instrument sends it, the samples store it and the settings keep
// the timecode control's times: "hh:mm:ss:ff". It is read by position (characters 0-1,
// 3-4 and 6-7), so the time dialogs' two-digit edits, the worker's seconds since
// midnight and the stored text always split it the same way. Frames are kept by no
// one: a timecode made from edits ends in ":00".
//
// Every reading of a time of day into seconds goes through secondsOfDay() here. By
// default it takes a time of the day only: each part two ASCII digits (no sign, no
// space), hours 0-23, minutes and seconds 0-59. It refuses a text shorter than
// "hh:mm:ss" and any part that breaks that rule. Separators and frames are not looked
// at: the instrument's frame rate (24, 25 or 30) is not known here and a second is a
// second at any of them. What a caller lets through beyond that is a TimecodeAllowance.

#include <QString>
#include <QStringView>
#include <optional>

struct TimecodeAllowance
{
    // A part of one digit, as typed in an edit ("7" is hour 07); the session search's
    // time edits, whose empty edit stays refused.
    bool bOneDigitParts = false;
    // Hours past 23 and minutes or seconds past 59, counted on as if the day went on.
    // The timecode control's stored start and stop: the dialog's edits take any two
    // digits, and a start no sample reaches keeps the session waiting in plain view,
    // where refusing it would start or stop at a time the operator did not give.
    bool bPastTheDay = false;
};

class Timecode
{
public:
    // The parts as they stand at their positions; a short text gives short parts.
    explicit Timecode(QStringView text);

    // Each edit's text right-aligned in two characters with leading zeros; of a longer
    // one its last two characters.
    static Timecode fromEdits(const QString &sHours, const QString &sMinutes, const QString &sSeconds);

    QString hours() const { return m_sHours; }
    QString minutes() const { return m_sMinutes; }
    QString seconds() const { return m_sSeconds; }

    // "hh:mm:ss:00".
    QString text() const;

    // Seconds since midnight of the parts, as the timecode control's stored times are
    // read (past the day allowed).
    std::optional<int> secondsOfDay() const;

    // Seconds since midnight of a text read by position, in place: a day of samples is
    // 86,400 timecodes, so nothing is copied.
    static std::optional<int> secondsOfDay(QStringView sTimecode, TimecodeAllowance allow = {});
    // Seconds since midnight of three parts given apart.
    static std::optional<int> secondsOfDay(QStringView sHours, QStringView sMinutes, QStringView sSeconds,
                                           TimecodeAllowance allow = {});

private:
    Timecode(QString sHours, QString sMinutes, QString sSeconds);

    QString m_sHours;
    QString m_sMinutes;
    QString m_sSeconds;
};

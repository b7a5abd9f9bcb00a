#pragma once

// A timecode as the instrument sends it, the samples store it and the settings keep
// the timecode control's times: "hh:mm:ss:ff". It is read by position (characters 0-1,
// 3-4 and 6-7), so the time dialogs' two-digit edits, the worker's seconds since
// midnight and the stored text always split it the same way. Frames are kept by no
// one: a timecode made from edits ends in ":00".

#include <QString>
#include <QStringView>
#include <optional>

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

    // Seconds since midnight; none when a part is not a number. Separators and frames
    // are not looked at and the parts are not range-checked.
    std::optional<int> secondsOfDay() const;

private:
    Timecode(QString sHours, QString sMinutes, QString sSeconds);

    QString m_sHours;
    QString m_sMinutes;
    QString m_sSeconds;
};

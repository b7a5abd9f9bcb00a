#pragma once

// A delivery standard a session is judged against: the integrated loudness it aims at
// with the deviation it permits, and the limits it sets. A limit the profile does not
// hold is not judged. Every shipped figure names the text it was taken from, so a
// verdict can say which rules it applied. The station's own profiles are kept in the
// settings file, so the record lives beside the other settings records.

#include <QList>
#include <QString>

#include <optional>

struct LoudnessProfile
{
    // The short id a script names the profile by ("ebu-r128").
    QString sId;
    QString sName;
    // The edition of the standard the figures are from.
    QString sVersion;
    double fTargetLoudness = 0.0;                // LUFS
    double fDeviationBelow = 0.0;                // LU
    double fDeviationAbove = 0.0;                // LU
    std::optional<double> fMaxTruePeak;          // dBTP
    std::optional<double> fMaxShortTermLoudness; // LUFS
    // The longest stretch of missing seconds a complete record may have.
    std::optional<int> iMaxGapSeconds;
    QString sSource;
    // A limit the standard recommends rather than requires: exceeding it is reported,
    // but it does not fail the session.
    bool bTruePeakAdvisory = false;
    bool bShortTermAdvisory = false;

    friend bool operator==(const LoudnessProfile &, const LoudnessProfile &) = default;
};

namespace LoudnessProfiles {

// The profile judged against when none is named.
inline const char *const kDefaultId = "ebu-r128";

} // namespace LoudnessProfiles

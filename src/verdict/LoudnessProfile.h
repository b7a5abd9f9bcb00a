#pragma once

// A delivery standard a session is judged against: the integrated loudness it aims at
// with the deviation it permits, and the limits it sets. A limit the profile does not
// hold is not judged. Every shipped figure names the text it was taken from, so a
// verdict can say which rules it applied.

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

    friend bool operator==(const LoudnessProfile &, const LoudnessProfile &) = default;
};

namespace LoudnessProfiles {

// The standards the program ships, read-only, in the order they are offered.
const QList<LoudnessProfile> &shipped();

// The shipped profile with this id, or none.
std::optional<LoudnessProfile> find(const QString &sId);

// The profile judged against when none is named.
inline const char *const kDefaultId = "ebu-r128";

// fTarget with the deviation the profile permits, in the tenths a level is shown in:
// "-23.0 +/- 1.0", or "-24.0 -2.0/+1.0" where below and above differ. fTarget is the
// profile's target in the scale the text is for.
QString ToleranceText(double fTarget, const LoudnessProfile &profile);

} // namespace LoudnessProfiles

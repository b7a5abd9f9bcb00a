#pragma once

// The loudness profiles a session can be judged against: the standards the program
// ships, read-only, and the station's own from the settings.

#include "settings/LoudnessProfile.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

struct TSettings;

namespace LoudnessProfiles {

// The standards the program ships, read-only, in the order they are offered.
const QList<LoudnessProfile> &shipped();

// The shipped profile with this id, or none.
std::optional<LoudnessProfile> find(const QString &sId);

// The shipped profiles followed by the station's own, in the order they are offered.
QList<LoudnessProfile> all(const TSettings &settings);

// The profile of the shipped ones and the station's own with this id, or none.
std::optional<LoudnessProfile> find(const QString &sId, const TSettings &settings);

// The station's default profile; the program's default when the one chosen is gone.
LoudnessProfile stationDefault(const TSettings &settings);

// A profile's name, and its name with its version, as the window and the Danish
// documents show them: a shipped profile's wording in the language, a station's own
// profile as it was typed. Files, JSON and the CSV keep the stored names.
QString ShownName(const LoudnessProfile &profile, int iLNG);
QString ShownVersion(const LoudnessProfile &profile, int iLNG);
QString ShownTitle(const LoudnessProfile &profile, int iLNG);

// fTarget with the deviation the profile permits, in the tenths a level is shown in:
// "-23.0 +/- 1.0", or "-24.0 -2.0/+1.0" where below and above differ. fTarget is the
// profile's target in the scale the text is for.
QString ToleranceText(double fTarget, const LoudnessProfile &profile);
// The same with units: "-23.0 LUFS +/- 1.0 LU".
QString ToleranceText(double fTarget, const LoudnessProfile &profile, QStringView sTargetUnit,
                      QStringView sDeviationUnit);

} // namespace LoudnessProfiles

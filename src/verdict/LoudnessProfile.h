#pragma once

// The loudness profiles a session can be judged against: the standards the program
// ships, read-only, and the station's own from the settings.

#include "core/LoudnessProfile.h"

#include <QList>
#include <QString>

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

} // namespace LoudnessProfiles

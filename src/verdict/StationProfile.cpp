#include "verdict/StationProfile.h"

#include "core/SettingsFile.h"

namespace LoudnessProfiles {

LoudnessProfile station(const TSettings &settings)
{
    // The settings hold no choice of profile yet, so the shipped default stands for
    // the station's.
    Q_UNUSED(settings);
    return *find(QLatin1String(kDefaultId));
}

} // namespace LoudnessProfiles

#pragma once

// The options the session exports read, taken from the settings in one go so the
// window and the command-line tool hand the writers exactly the same values.

#include "settings/OptionRecords.h"
#include "verdict/LoudnessProfiles.h"

struct TSettings;

struct TExportOptions
{
    TCSVOptions rCSVOptions;
    TPDFOptions rPDFOptions;
    TOrganisation rOrganisation;
    TTableColorOptions rTablePeakColorOptions;
    TTableColorOptions rTableSTMaxColorOptions;
    TTableColorOptions rTableSTMinColorOptions;
    TTableColorOptions rTableIntColorOptions;
    TDataOptions DataOptions;
    // The profile the session report judges the session by: the station's.
    LoudnessProfile rProfile = *LoudnessProfiles::find(QLatin1String(LoudnessProfiles::kDefaultId));
    // 0 English, 1 Danish.
    int iLNG = 0;

    static TExportOptions FromSettings(const TSettings &settings);
};

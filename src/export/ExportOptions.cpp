/*
 * Copies each settings record the exports need into one TExportOptions. The default judging
 * profile is replaced by the station's default profile.
 */
#include "export/ExportOptions.h"

#include "settings/SettingsFile.h"
#include "verdict/LoudnessProfiles.h"

TExportOptions TExportOptions::FromSettings(const TSettings &settings)
{
    TExportOptions options;
    options.rCSVOptions = settings.rCSVOptions;
    options.rPDFOptions = settings.rPDFOptions;
    options.rOrganisation = settings.rOrganisation;
    options.rTablePeakColorOptions = settings.rTablePeakColorOptions;
    options.rTableSTMaxColorOptions = settings.rTableSTMaxColorOptions;
    options.rTableSTMinColorOptions = settings.rTableSTMinColorOptions;
    options.rTableIntColorOptions = settings.rTableIntColorOptions;
    options.DataOptions = settings.DataOptions;
    options.iLNG = settings.iLNG;
    // Overrides the member initialiser's profile found by kDefaultId.
    options.rProfile = LoudnessProfiles::stationDefault(settings);
    return options;
}

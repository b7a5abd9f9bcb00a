#pragma once

#include <QString>

// One sample row of kst_loudness_levels as the logging session hands it to be stored.
struct TSampleRow
{
    QString sReportID;
    QString sReportVersion;
    QString sTimeCode;
    double fMeterPeakLimit = 0.0;
    double fMeterLowLimit = 0.0;
    double fLoudnessHi = 0.0;
    double fLoudnessLo = 0.0;
    double fInstantaneousPeak = 0.0;
    double fIntegrating = 0.0;
    int iMeterTimeInterval = 0;
    int iPeakChannel = 0;

    friend bool operator==(const TSampleRow &, const TSampleRow &) = default;
};

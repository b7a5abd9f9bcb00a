#pragma once

// How the window shows a verdict: its result in the interface language, and the
// threshold colours of each rule and of the result. A rule takes the entries of its
// value's kind (peak level for the true peak, short-term maximum, integrated loudness
// for the integrated value and for the record's holes): a broken limit the maximum
// entry (the minimum one below a target), a met limit the default entry, a rule that
// could not be judged none. The result looks as the rule that decided it. The colours
// are the entries' whether or not the tables use them: the profile sets the levels.

#include "settings/ThresholdColor.h"
#include "verdict/SessionVerdict.h"

#include <QString>

struct TSettings;

namespace VerdictLook {

ThresholdColor::TThresholdLook Rule(const VerdictRule &rule, const LoudnessProfile &profile, const TSettings &settings);
ThresholdColor::TThresholdLook Result(const SessionVerdict &verdict, const TSettings &settings);

} // namespace VerdictLook

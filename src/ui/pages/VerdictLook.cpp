/*
 * Turns verdict rules into threshold colours by combining two lookups in
 * ThresholdColor::EntryLook. The rule's outcome picks the entry, and the rule's kind picks the
 * colour table from the settings. A whole verdict borrows the look of the rule that decided it;
 * when no rule decides, it gets a default-constructed look.
 */
#include "ui/pages/VerdictLook.h"

#include "settings/SettingsFile.h"

namespace {

using ThresholdColor::TThresholdMatch;

const TTableColorOptions &ruleColors(VerdictRule::Kind kind, const TSettings &settings)
{
    switch (kind) {
    case VerdictRule::Kind::TruePeak:
        return settings.rTablePeakColorOptions;
    case VerdictRule::Kind::ShortTermLoudness:
        return settings.rTableSTMaxColorOptions;
    case VerdictRule::Kind::IntegratedLoudness:
    case VerdictRule::Kind::Gaps:
        break;
    }
    // Integrated loudness and gaps both land here, as does any kind the switch does not list.
    return settings.rTableIntColorOptions;
}

TThresholdMatch ruleMatch(const VerdictRule &rule, const LoudnessProfile &profile)
{
    switch (rule.outcome) {
    case VerdictRule::Outcome::Met:
        return TThresholdMatch::Default;
    case VerdictRule::Outcome::Failed: {
        // A failed rule counts as below only when it has a value. For example, with a target of
        // -23, a value of -26 gives Min and -20 gives Max; a failed rule without a value gives
        // Max.
        const bool bBelow = rule.kind == VerdictRule::Kind::IntegratedLoudness && rule.fValue
                            && *rule.fValue < profile.fTargetLoudness;
        return bBelow ? TThresholdMatch::Min : TThresholdMatch::Max;
    }
    case VerdictRule::Outcome::NotJudged:
        break;
    }
    return TThresholdMatch::None;
}

// The first broken required limit, the record's holes, or for a pass the integrated
// loudness; none when a rule could not be judged. An advisory limit decides nothing.
const VerdictRule *decidingRule(const SessionVerdict &verdict)
{
    // The result is tested inside the loop. So Pass takes the first rule, CannotJudge gives null
    // at the first rule, and an empty rule list gives null for every result.
    for (const VerdictRule &rule : verdict.rules) {
        const bool bGaps = rule.kind == VerdictRule::Kind::Gaps;
        switch (verdict.result) {
        case VerdictResult::Fail:
            if (rule.outcome == VerdictRule::Outcome::Failed && !bGaps && !rule.bAdvisory)
                return &rule;
            break;
        case VerdictResult::Incomplete:
            if (bGaps)
                return &rule;
            break;
        case VerdictResult::Pass:
            return &rule;
        case VerdictResult::CannotJudge:
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

namespace VerdictLook {

ThresholdColor::TThresholdLook Rule(const VerdictRule &rule, const LoudnessProfile &profile, const TSettings &settings)
{
    return ThresholdColor::EntryLook(ruleMatch(rule, profile), ruleColors(rule.kind, settings));
}

ThresholdColor::TThresholdLook Result(const SessionVerdict &verdict, const TSettings &settings)
{
    const VerdictRule *deciding = decidingRule(verdict);
    return deciding ? Rule(*deciding, verdict.profile, settings) : ThresholdColor::TThresholdLook();
}

} // namespace VerdictLook

/*
 * Judges a session's stored statistics against a loudness profile, with one VerdictRule per limit
 * the profile holds, and folds the rules into one result. Judge always adds the
 * integrated-loudness rule and adds the true-peak, short-term and gap rules only for limits that
 * are present. Each rule builder first checks the stored configuration (scale, reference level,
 * peak mode) and then the statistic, and returns a not-judged rule with its reason when anything
 * is missing. Advisory rules are shown but left out of the result. Texts come in English or Danish
 * through say, and summary joins the texts of unmet rules onto a head line.
 */
#include "verdict/SessionVerdict.h"

#include "text/MessageCatalogue.h"
#include "text/NumberText.h"
#include "verdict/LoudnessProfiles.h"

#include <QStringList>

namespace {

// Values of the setup's stored scale and peak modes; any other number is treated as unknown.
enum ScaleMode { kScaleLU = 0, kScaleLUFS = 1, kScaleLKFS = 2 };
enum PeakMode { kPeakDigital = 0, kPeakTrue = 1 };

// Levels are judged as stored, not as shown: -0.96 is above -1.0. The slack only
// absorbs the rounding of a limit computed from its parts (-24.1 + 0.7 as doubles is
// not the double -23.4), so that a value equal to a limit as written meets it; it is far
// finer than any level a meter reports.
constexpr double kSlack = 1e-9;

bool exceeds(double fValue, double fLimit)
{
    // A value is over only when it passes the limit by more than kSlack: -23.4 meets a limit
    // computed as -24.1 + 0.7, while -0.96 fails against -1.0.
    return fValue - fLimit > kSlack;
}

QString level(double fValue)
{
    return NumberText::level(fValue);
}

// The program's two languages; the command line and its JSON stay in English.
QString say(int iLNG, const char *english, const char *danish)
{
    // Any language other than Danish gets the English text.
    return QString::fromUtf8(iLNG == Catalogue::kDanish ? danish : english);
}

QString tolerance(const LoudnessProfile &profile)
{
    return LoudnessProfiles::ToleranceText(profile.fTargetLoudness, profile);
}

VerdictRule notJudged(VerdictRule::Kind kind, const QString &sReason, int iLNG)
{
    // A not-judged rule carries no value, only its reason after the "cannot judge" prefix.
    return {kind, VerdictRule::Outcome::NotJudged, std::nullopt,
            say(iLNG, "cannot judge: %1", "kan ikke bedømmes: %1").arg(sReason)};
}

QString noConfiguration(int iLNG)
{
    return say(iLNG, "the session holds no complete loudness configuration",
               "sessionen har ingen fuldstændig loudness-konfiguration");
}

// Why a rule that needs the configuration value stored in sColumn cannot be judged, or
// nothing when the value was stored. A row that held part of the configuration names
// what it lacked; a setup that came from no row cannot say, and says so.
QString notStored(const TLoudnessSetup &setup, QStringView sColumn, const char *english, const char *danish, int iLNG)
{
    // A stored column yields an empty string, which callers test to go on with the check.
    if (setup.isStored(sColumn))
        return {};
    if (setup.slMissing.isEmpty())
        return noConfiguration(iLNG);
    return say(iLNG, english, danish);
}

// A loudness value of the session in LUFS, or why it cannot be had.
struct Loudness
{
    std::optional<double> fLufs;
    QString sReason;
};

// The checks run in order (scale stored, reference stored when the scale is relative, scale known,
// value present), and the first one that fails supplies the reason.
Loudness toLufs(const TLoudnessSetup &setup, const TStatisticValue &value, const QString &sNoValue, int iLNG)
{
    QString sReason = notStored(setup, u"iLoudnessScaleMode", "the session's loudness scale was not stored",
                                "sessionens loudness-skala blev ikke gemt", iLNG);
    if (!sReason.isEmpty())
        return {std::nullopt, sReason};
    switch (setup.iScaleMode) {
    case kScaleLU:
        sReason = notStored(setup, u"fLoudnessReferenceLevel",
                            "the session's reference level, which its relative scale needs, was not stored",
                            "sessionens referenceniveau, som dens relative skala kræver, blev ikke gemt", iLNG);
        if (!sReason.isEmpty())
            return {std::nullopt, sReason};
        break;
    case kScaleLUFS:
    case kScaleLKFS:
        break;
    default:
        return {std::nullopt,
                say(iLNG, "the session's loudness scale is not known", "sessionens loudness-skala er ukendt")};
    }
    // A level the samples did not store is no 0.0 of the scale.
    if (value.bMissing)
        return {std::nullopt, sNoValue};
    // A relative value is offset by the reference: -1.5 LU with a reference of -23.0 gives -24.5
    // LUFS; LUFS and LKFS values pass unchanged.
    return {setup.iScaleMode == kScaleLU ? value.fValue + setup.fReferenceLevel : value.fValue, {}};
}

VerdictRule integratedRule(const TLoudnessSetup &setup, const TStatisticValue &integrated,
                           const LoudnessProfile &profile, int iLNG)
{
    const VerdictRule::Kind kind = VerdictRule::Kind::IntegratedLoudness;
    // The meter's last integrated value is the programme's; an earlier running value is
    // the loudness of a part, so nothing stands in for a missing last one.
    const Loudness loudness = toLufs(setup, integrated,
                                     say(iLNG, "the session's last sample holds no integrated loudness",
                                         "sessionens sidste måling har ingen integreret loudness"),
                                     iLNG);
    if (!loudness.fLufs)
        return notJudged(kind, loudness.sReason, iLNG);
    const double fLufs = *loudness.fLufs;
    const double deviation = fLufs - profile.fTargetLoudness;
    const QString sValue = level(fLufs) + QStringLiteral(" LUFS");
    // With a target of -23.0 and 1.0 above, the ceiling is -22.0; -21.6 fails as 1.4 LU above.
    if (exceeds(fLufs, profile.fTargetLoudness + profile.fDeviationAbove))
        return {kind, VerdictRule::Outcome::Failed, fLufs,
                say(iLNG, "%1, %2 LU above %3", "%1, %2 LU over %3").arg(sValue, level(deviation), tolerance(profile))};
    // Swapping the arguments applies the same slack to the floor: -24.1 against a floor of -24.0
    // fails, and the deviation is negated so that the text shows 0.1.
    if (exceeds(profile.fTargetLoudness - profile.fDeviationBelow, fLufs))
        return {
            kind, VerdictRule::Outcome::Failed, fLufs,
            say(iLNG, "%1, %2 LU below %3", "%1, %2 LU under %3").arg(sValue, level(-deviation), tolerance(profile))};
    // Both bounds are inclusive to within kSlack.
    return {kind, VerdictRule::Outcome::Met, fLufs,
            say(iLNG, "%1, within %2", "%1, inden for %2").arg(sValue, tolerance(profile))};
}

// Unit texts for the measured value, the limit and the difference of a ceiling rule, which differ
// when a dBFS sample peak meets a dBTP limit.
struct Units
{
    QString sValue;
    QString sLimit;
    QString sDifference;
};

// Reports the value and, on failure, how far it is over fLimit; a value equal to the limit meets
// it.
VerdictRule ceilingRule(VerdictRule::Kind kind, double fValue, double fLimit, const Units &units, int iLNG)
{
    const QString sValue = QStringLiteral("%1 %2").arg(level(fValue), units.sValue);
    if (exceeds(fValue, fLimit))
        return {kind, VerdictRule::Outcome::Failed, fValue,
                say(iLNG, "%1, %2 %3 above the limit of %4 %5", "%1, %2 %3 over grænsen på %4 %5")
                    .arg(sValue, level(fValue - fLimit), units.sDifference, level(fLimit), units.sLimit)};
    return {kind, VerdictRule::Outcome::Met, fValue,
            say(iLNG, "%1, at most %2 %3", "%1, højst %2 %3").arg(sValue, level(fLimit), units.sLimit)};
}

VerdictRule truePeakRule(const TLoudnessSetup &setup, const TStatisticValue &peak, double fLimit, int iLNG)
{
    const VerdictRule::Kind kind = VerdictRule::Kind::TruePeak;
    const QString sReason = notStored(setup, u"iLoudnessPeakMode", "the session's peak mode was not stored",
                                      "sessionens peak-type blev ikke gemt", iLNG);
    if (!sReason.isEmpty())
        return notJudged(kind, sReason, iLNG);
    // This runs after the stored check, so an unstored mode is reported as unstored rather than
    // unknown.
    if (setup.iPeakMode != kPeakTrue && setup.iPeakMode != kPeakDigital)
        return notJudged(kind, say(iLNG, "the session's peak mode is not known", "sessionens peak-type er ukendt"),
                         iLNG);
    if (peak.bMissing)
        return notJudged(
            kind, say(iLNG, "the session's samples hold no peak level", "sessionens målinger har intet peak-niveau"),
            iLNG);
    const double fPeak = peak.fValue;
    // With true-peak metering the stored maximum is compared directly against the dBTP limit.
    if (setup.iPeakMode == kPeakTrue)
        return ceilingRule(kind, fPeak, fLimit, {QStringLiteral("dBTP"), QStringLiteral("dBTP"), QStringLiteral("dB")},
                           iLNG);
    // A true peak is never below the sample peak, so a sample peak over the limit is a
    // certain failure; one under it says nothing about the true peak.
    if (exceeds(fPeak, fLimit)) {
        VerdictRule rule = ceilingRule(
            kind, fPeak, fLimit,
            {say(iLNG, "dBFS sample peak", "dBFS sample-peak"), QStringLiteral("dBTP"), QStringLiteral("dB")}, iLNG);
        // The failure stands, but no value is kept, since a sample peak is not a true-peak
        // reading.
        rule.fValue.reset();
        return rule;
    }
    // A sample peak at or under the limit leaves the rule not judged, e.g. -1.5 dBFS against -1.0
    // dBTP.
    return notJudged(kind,
                     say(iLNG, "the meter measured sample peaks, not true peaks (highest %1 dBFS)",
                         "måleren målte sample-peaks, ikke sande peaks (højeste %1 dBFS)")
                         .arg(level(fPeak)),
                     iLNG);
}

VerdictRule shortTermRule(const TLoudnessSetup &setup, const TStatisticValue &shortTerm, double fLimit, int iLNG)
{
    const VerdictRule::Kind kind = VerdictRule::Kind::ShortTermLoudness;
    // The same scale conversion as for the integrated rule applies, so on a relative scale the
    // maximum is offset by the reference level before it meets the ceiling.
    const Loudness loudness = toLufs(setup, shortTerm,
                                     say(iLNG, "the session's samples hold no short-term loudness",
                                         "sessionens målinger har ingen shortterm-loudness"),
                                     iLNG);
    if (!loudness.fLufs)
        return notJudged(kind, loudness.sReason, iLNG);
    return ceilingRule(kind, *loudness.fLufs, fLimit,
                       {QStringLiteral("LUFS"), QStringLiteral("LUFS"), QStringLiteral("LU")}, iLNG);
}

// A limit the profile only recommends says so in its text, so that a reader of a
// line of the verdict does not take it for a failure.
VerdictRule advisory(VerdictRule rule, bool bAdvisory, int iLNG)
{
    // The outcome is kept; only the flag and the text mark the rule, and Judge skips flagged rules
    // when it decides the result.
    if (bAdvisory) {
        rule.bAdvisory = true;
        rule.sText += say(iLNG, " (advisory)", " (anbefaling)");
    }
    return rule;
}

VerdictRule gapRule(const SessionGaps &gaps, int iMaxGapSeconds, int iLNG)
{
    const VerdictRule::Kind kind = VerdictRule::Kind::Gaps;
    const QString sGaps = say(iLNG, "%1 gap(s), %2 s missing, the longest %3 s",
                              "%1 udfald, %2 s mangler, det længste %3 s")
                              .arg(gaps.gaps.size())
                              .arg(gaps.iMissingSeconds)
                              .arg(gaps.iLongestSeconds);
    // The test is strictly greater, so a longest gap equal to the limit meets it; with no gaps the
    // longest is 0.
    if (gaps.iLongestSeconds > iMaxGapSeconds)
        return {kind, VerdictRule::Outcome::Failed, double(gaps.iLongestSeconds),
                say(iLNG, "%1, over the limit of %2 s", "%1, over grænsen på %2 s").arg(sGaps).arg(iMaxGapSeconds)};
    return {kind, VerdictRule::Outcome::Met, double(gaps.iLongestSeconds),
            say(iLNG, "%1, at most %2 s", "%1, højst %2 s").arg(sGaps).arg(iMaxGapSeconds)};
}

} // namespace

QString VerdictRule::kindId(Kind kind)
{
    // Stable ids for the output; Gaps, and any value outside the listed kinds, end in "gaps".
    switch (kind) {
    case Kind::IntegratedLoudness:
        return QStringLiteral("integrated-loudness");
    case Kind::TruePeak:
        return QStringLiteral("true-peak");
    case Kind::ShortTermLoudness:
        return QStringLiteral("short-term-loudness");
    case Kind::Gaps:
        break;
    }
    return QStringLiteral("gaps");
}

QString VerdictRule::outcomeId(Outcome outcome)
{
    // Met and Failed have their own ids; NotJudged, and any value outside the listed outcomes, end
    // in "not-judged".
    switch (outcome) {
    case Outcome::Met:
        return QStringLiteral("met");
    case Outcome::Failed:
        return QStringLiteral("failed");
    case Outcome::NotJudged:
        break;
    }
    return QStringLiteral("not-judged");
}

SessionVerdict SessionVerdict::Judge(const TLoudnessSetup &setup, const TSessionStatistics &statistics,
                                     const SessionGaps &gaps, const LoudnessProfile &profile, int iLNG)
{
    SessionVerdict verdict;
    verdict.profile = profile;
    // The integrated rule is added without a condition, because every profile holds a target.
    verdict.rules.append(integratedRule(setup, statistics.rIntegratingFinal, profile, iLNG));
    // A limit the profile lacks adds no rule, so it cannot affect the result.
    if (profile.fMaxTruePeak)
        verdict.rules.append(advisory(truePeakRule(setup, statistics.rPeakMax, *profile.fMaxTruePeak, iLNG),
                                      profile.bTruePeakAdvisory, iLNG));
    if (profile.fMaxShortTermLoudness)
        verdict.rules.append(
            advisory(shortTermRule(setup, statistics.rShortTermMax, *profile.fMaxShortTermLoudness, iLNG),
                     profile.bShortTermAdvisory, iLNG));
    if (profile.iMaxGapSeconds)
        verdict.rules.append(gapRule(gaps, *profile.iMaxGapSeconds, iLNG));

    bool bFailed = false;
    bool bNotJudged = false;
    bool bIncomplete = false;
    for (const VerdictRule &rule : std::as_const(verdict.rules)) {
        // Advisory rules never move the result, whether they failed or were not judged.
        if (rule.bAdvisory)
            continue;
        // A failed gap rule marks the session incomplete rather than failed.
        if (rule.outcome == VerdictRule::Outcome::NotJudged)
            bNotJudged = true;
        else if (rule.outcome == VerdictRule::Outcome::Failed && rule.kind == VerdictRule::Kind::Gaps)
            bIncomplete = true;
        else if (rule.outcome == VerdictRule::Outcome::Failed)
            bFailed = true;
    }
    // Fail wins even when other rules cannot be judged, then CannotJudge, then Incomplete; a met
    // integrated rule with a failed gap rule gives Incomplete.
    verdict.result = bFailed       ? VerdictResult::Fail
                     : bNotJudged  ? VerdictResult::CannotJudge
                     : bIncomplete ? VerdictResult::Incomplete
                                   : VerdictResult::Pass;
    return verdict;
}

SessionVerdict SessionVerdict::Unjudged(const LoudnessProfile &profile, const QString &sReason, int iLNG)
{
    SessionVerdict verdict;
    verdict.profile = profile;
    // The reason goes into a single integrated-loudness rule; the result is not set here.
    verdict.rules.append(notJudged(VerdictRule::Kind::IntegratedLoudness, sReason, iLNG));
    return verdict;
}

QString SessionVerdict::resultName(VerdictResult result)
{
    switch (result) {
    case VerdictResult::Pass:
        return QStringLiteral("PASS");
    case VerdictResult::Fail:
        return QStringLiteral("FAIL");
    case VerdictResult::Incomplete:
        return QStringLiteral("INCOMPLETE");
    case VerdictResult::CannotJudge:
        break;
    }
    return QStringLiteral("CANNOT JUDGE");
}

QString SessionVerdict::resultText(VerdictResult result, int iLNG)
{
    // Any non-Danish language gets the English names.
    if (iLNG != Catalogue::kDanish)
        return resultName(result);
    switch (result) {
    case VerdictResult::Pass:
        return QStringLiteral("GODKENDT");
    case VerdictResult::Fail:
        return QStringLiteral("AFVIST");
    case VerdictResult::Incomplete:
        return QStringLiteral("UFULDSTÆNDIG");
    case VerdictResult::CannotJudge:
        break;
    }
    return QStringLiteral("KAN IKKE BEDØMMES");
}

QString SessionVerdict::summary() const
{
    // Same as the English summary.
    return summary(Catalogue::kEnglish);
}

QString SessionVerdict::summary(int iLNG) const
{
    QStringList unmet;
    for (const VerdictRule &rule : rules) {
        // Failed and not-judged rules are listed, advisory ones included; met rules are left out.
        if (rule.outcome != VerdictRule::Outcome::Met)
            unmet.append(rule.sText);
    }
    // English is the line scripts read: the result's name and the profile as stored.
    const QString sHead = iLNG == Catalogue::kEnglish
                              ? QStringLiteral("%1 (%2 %3)").arg(resultName(result), profile.sName, profile.sVersion)
                              : QStringLiteral("%1 (%2)").arg(resultText(result, iLNG),
                                                              LoudnessProfiles::ShownTitle(profile, iLNG));
    // The unmet texts follow the head after a colon, separated by "; "; with none unmet the head
    // stands alone.
    return unmet.isEmpty() ? sHead : QStringLiteral("%1: %2").arg(sHead, unmet.join(QStringLiteral("; ")));
}

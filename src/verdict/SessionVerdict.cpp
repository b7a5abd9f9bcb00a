#include "verdict/SessionVerdict.h"

#include "core/NumberText.h"

#include <QStringList>

#include <cmath>

namespace {

enum ScaleMode { kScaleLU = 0, kScaleLUFS = 1, kScaleLKFS = 2 };
enum PeakMode { kPeakDigital = 0, kPeakTrue = 1 };

// Levels in the tenths the instruments report: -23.0 + 1.0 must equal -22.0.
qint64 tenths(double level)
{
    return qRound64(level * 10.0);
}

QString level(qint64 inTenths)
{
    return NumberText::fixedOne(double(inTenths) / 10.0);
}

QString tolerance(const LoudnessProfile &profile)
{
    return LoudnessProfiles::ToleranceText(profile.fTargetLoudness, profile);
}

VerdictRule notJudged(VerdictRule::Kind kind, const QString &sReason)
{
    return {kind, VerdictRule::Outcome::NotJudged, std::nullopt, QStringLiteral("cannot judge: %1").arg(sReason)};
}

// A loudness value of the session in LUFS, or why it cannot be had.
struct Loudness
{
    std::optional<double> fLufs;
    QString sReason;
};

Loudness toLufs(const TLoudnessSetup &setup, double value)
{
    if (!setup.bValid)
        return {std::nullopt, QStringLiteral("the session holds no complete loudness configuration")};
    switch (setup.iScaleMode) {
    case kScaleLU:
        return {value + setup.fReferenceLevel, {}};
    case kScaleLUFS:
    case kScaleLKFS:
        return {value, {}};
    default:
        return {std::nullopt, QStringLiteral("the session's loudness scale is not known")};
    }
}

VerdictRule integratedRule(const TLoudnessSetup &setup, double fIntegrated, const LoudnessProfile &profile)
{
    const VerdictRule::Kind kind = VerdictRule::Kind::IntegratedLoudness;
    const Loudness loudness = toLufs(setup, fIntegrated);
    if (!loudness.fLufs)
        return notJudged(kind, loudness.sReason);
    const qint64 value = tenths(*loudness.fLufs);
    const qint64 target = tenths(profile.fTargetLoudness);
    const qint64 deviation = value - target;
    const QString sValue = level(value) + QStringLiteral(" LUFS");
    if (deviation > tenths(profile.fDeviationAbove))
        return {kind, VerdictRule::Outcome::Failed, *loudness.fLufs,
                QStringLiteral("%1, %2 LU above %3").arg(sValue, level(deviation), tolerance(profile))};
    if (-deviation > tenths(profile.fDeviationBelow))
        return {kind, VerdictRule::Outcome::Failed, *loudness.fLufs,
                QStringLiteral("%1, %2 LU below %3").arg(sValue, level(-deviation), tolerance(profile))};
    return {kind, VerdictRule::Outcome::Met, *loudness.fLufs,
            QStringLiteral("%1, within %2").arg(sValue, tolerance(profile))};
}

struct Units
{
    QString sValue;
    QString sLimit;
    QString sDifference;
};

VerdictRule ceilingRule(VerdictRule::Kind kind, double fValue, double fLimit, const Units &units)
{
    const qint64 value = tenths(fValue);
    const qint64 limit = tenths(fLimit);
    const QString sValue = QStringLiteral("%1 %2").arg(level(value), units.sValue);
    if (value > limit)
        return {kind, VerdictRule::Outcome::Failed, fValue,
                QStringLiteral("%1, %2 %3 above the limit of %4 %5")
                    .arg(sValue, level(value - limit), units.sDifference, level(limit), units.sLimit)};
    return {kind, VerdictRule::Outcome::Met, fValue,
            QStringLiteral("%1, at most %2 %3").arg(sValue, level(limit), units.sLimit)};
}

VerdictRule truePeakRule(const TLoudnessSetup &setup, double fPeak, double fLimit)
{
    const VerdictRule::Kind kind = VerdictRule::Kind::TruePeak;
    if (!setup.bValid)
        return notJudged(kind, QStringLiteral("the session holds no complete loudness configuration"));
    if (setup.iPeakMode == kPeakTrue)
        return ceilingRule(kind, fPeak, fLimit, {QStringLiteral("dBTP"), QStringLiteral("dBTP"), QStringLiteral("dB")});
    if (setup.iPeakMode != kPeakDigital)
        return notJudged(kind, QStringLiteral("the session's peak mode is not known"));
    // A true peak is never below the sample peak, so a sample peak over the limit is a
    // certain failure; one under it says nothing about the true peak.
    if (tenths(fPeak) > tenths(fLimit)) {
        VerdictRule rule = ceilingRule(
            kind, fPeak, fLimit, {QStringLiteral("dBFS sample peak"), QStringLiteral("dBTP"), QStringLiteral("dB")});
        rule.fValue.reset();
        return rule;
    }
    return notJudged(
        kind,
        QStringLiteral("the meter measured sample peaks, not true peaks (highest %1 dBFS)").arg(level(tenths(fPeak))));
}

VerdictRule shortTermRule(const TLoudnessSetup &setup, double fShortTerm, double fLimit)
{
    const VerdictRule::Kind kind = VerdictRule::Kind::ShortTermLoudness;
    const Loudness loudness = toLufs(setup, fShortTerm);
    if (!loudness.fLufs)
        return notJudged(kind, loudness.sReason);
    return ceilingRule(kind, *loudness.fLufs, fLimit,
                       {QStringLiteral("LUFS"), QStringLiteral("LUFS"), QStringLiteral("LU")});
}

VerdictRule gapRule(const SessionGaps &gaps, int iMaxGapSeconds)
{
    const VerdictRule::Kind kind = VerdictRule::Kind::Gaps;
    const QString sGaps = QStringLiteral("%1 gap(s), %2 s missing, the longest %3 s")
                              .arg(gaps.gaps.size())
                              .arg(gaps.iMissingSeconds)
                              .arg(gaps.iLongestSeconds);
    if (gaps.iLongestSeconds > iMaxGapSeconds)
        return {kind, VerdictRule::Outcome::Failed, double(gaps.iLongestSeconds),
                QStringLiteral("%1, over the limit of %2 s").arg(sGaps).arg(iMaxGapSeconds)};
    return {kind, VerdictRule::Outcome::Met, double(gaps.iLongestSeconds),
            QStringLiteral("%1, at most %2 s").arg(sGaps).arg(iMaxGapSeconds)};
}

} // namespace

QString VerdictRule::kindId(Kind kind)
{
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
                                     const SessionGaps &gaps, const LoudnessProfile &profile)
{
    SessionVerdict verdict;
    verdict.profile = profile;
    verdict.rules.append(integratedRule(setup, statistics.rIntegratingFinal.fValue, profile));
    if (profile.fMaxTruePeak)
        verdict.rules.append(truePeakRule(setup, statistics.rPeakMax.fValue, *profile.fMaxTruePeak));
    if (profile.fMaxShortTermLoudness)
        verdict.rules.append(shortTermRule(setup, statistics.rShortTermMax.fValue, *profile.fMaxShortTermLoudness));
    if (profile.iMaxGapSeconds)
        verdict.rules.append(gapRule(gaps, *profile.iMaxGapSeconds));

    bool bFailed = false;
    bool bNotJudged = false;
    bool bIncomplete = false;
    for (const VerdictRule &rule : std::as_const(verdict.rules)) {
        if (rule.outcome == VerdictRule::Outcome::NotJudged)
            bNotJudged = true;
        else if (rule.outcome == VerdictRule::Outcome::Failed && rule.kind == VerdictRule::Kind::Gaps)
            bIncomplete = true;
        else if (rule.outcome == VerdictRule::Outcome::Failed)
            bFailed = true;
    }
    verdict.result = bFailed       ? VerdictResult::Fail
                     : bNotJudged  ? VerdictResult::CannotJudge
                     : bIncomplete ? VerdictResult::Incomplete
                                   : VerdictResult::Pass;
    return verdict;
}

SessionVerdict SessionVerdict::Unjudged(const LoudnessProfile &profile, const QString &sReason)
{
    SessionVerdict verdict;
    verdict.profile = profile;
    verdict.rules.append(notJudged(VerdictRule::Kind::IntegratedLoudness, sReason));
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

QString SessionVerdict::summary() const
{
    QStringList unmet;
    for (const VerdictRule &rule : rules) {
        if (rule.outcome != VerdictRule::Outcome::Met)
            unmet.append(rule.sText);
    }
    const QString sHead = QStringLiteral("%1 (%2 %3)").arg(resultName(result), profile.sName, profile.sVersion);
    return unmet.isEmpty() ? sHead : QStringLiteral("%1: %2").arg(sHead, unmet.join(QStringLiteral("; ")));
}

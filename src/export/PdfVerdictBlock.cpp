/*
 * Draws the verdict block: it finds the session's gaps, has LoadedVerdict judge the session
 * against the profile, then draws two columns of labelled lines side by side and a full-width
 * source line under the taller of them. The left column holds the result, the profile and the
 * gaps; the right one holds a line per rule of the verdict, coloured by its outcome. The height
 * returned includes padding above and below, so the caller can place what follows.
 */
#include "export/PdfVerdictBlock.h"

#include "export/PdfLabelledLines.h"
#include "export/PdfPageFrame.h"
#include "store/LoadedSession.h"
#include "verdict/LoadedVerdict.h"
#include "verdict/LoudnessProfiles.h"
#include "verdict/SessionGaps.h"

#include <QList>

namespace PdfVerdictBlock {

namespace {

// As the session table above: its padding and its label column, so the labels of the
// two line up.
constexpr qreal kPadding = 3;
constexpr qreal kLabelColumn = 70;
// The rules take the right half of the page, with room for their longer labels.
constexpr qreal kRuleLabelColumn = 90;

using Line = TPdfLabelledLine;

// iLNG 1 picks the Danish text, any other value the English one; both literals are read as UTF-8.
QString text(int iLNG, const char *english, const char *danish)
{
    return QString::fromUtf8(iLNG == 1 ? danish : english);
}

// Gaps, and any value not listed, fall through to the gap limit's label.
QString ruleLabel(VerdictRule::Kind kind, int iLNG)
{
    switch (kind) {
    case VerdictRule::Kind::IntegratedLoudness:
        return text(iLNG, "Integrated Loudness.:", "Integreret loudness.:");
    case VerdictRule::Kind::TruePeak:
        return text(iLNG, "True Peak.:", "Sand peak.:");
    case VerdictRule::Kind::ShortTermLoudness:
        return text(iLNG, "Shortterm Max.:", "Shortterm maks.:");
    case VerdictRule::Kind::Gaps:
        break;
    }
    return text(iLNG, "Gap Limit.:", "Grænse for udfald.:");
}

// Pass is green and Fail red; Incomplete, CannotJudge and any other value share the amber used for
// cautions.
QColor resultColour(VerdictResult result)
{
    switch (result) {
    case VerdictResult::Pass:
        return QColor(0, 128, 0);
    case VerdictResult::Fail:
        return QColor(200, 0, 0);
    case VerdictResult::Incomplete:
    case VerdictResult::CannotJudge:
        break;
    }
    return QColor(190, 100, 0);
}

QString gapsText(const TLoadedSession &session, const SessionGaps &gaps, int iLNG)
{
    // The holes a filter leaves are no holes in the record.
    if (!session.rDataFilter.isEmpty())
        return text(iLNG, "not counted: the data filter kept a part of the session",
                    "ikke talt: datafilteret viser kun en del af sessionen");
    // Otherwise the gap count and the seconds missing, e.g. "2 gap(s), 14 s missing".
    return (iLNG == 1 ? QStringLiteral("%1 udfald, %2 s mangler") : QStringLiteral("%1 gap(s), %2 s missing"))
        .arg(gaps.gaps.size())
        .arg(gaps.iMissingSeconds);
}

} // namespace

qreal Draw(TPdfPageFrame &frame, qreal top, const TLoadedSession &session, const LoudnessProfile &profile, int iLNG)
{
    // The gaps found here are both handed to the judge and shown in the left column.
    const SessionGaps gaps = SessionGaps::Find(session.samples);
    const SessionVerdict verdict = LoadedVerdict::Judge(session, gaps, profile, iLNG);

    const QList<Line> left = {
        {text(iLNG, "Verdict.:", "Bedømmelse.:"), SessionVerdict::resultText(verdict.result, iLNG),
         resultColour(verdict.result), true},
        {text(iLNG, "Profile.:", "Profil.:"), LoudnessProfiles::ShownTitle(profile, iLNG)},
        {text(iLNG, "Gaps.:", "Udfald.:"), gapsText(session, gaps, iLNG)},
    };
    // One line per rule, in the verdict's order; a met rule is black, an unmet rule that is not
    // advisory takes the overall result's colour.
    QList<Line> rules;
    for (const VerdictRule &rule : verdict.rules) {
        // An advisory limit exceeded or not judged is a caution whatever the result.
        const QColor colour = rule.outcome == VerdictRule::Outcome::Met ? QColor(Qt::black)
                              : rule.bAdvisory                          ? resultColour(VerdictResult::Incomplete)
                                                                        : resultColour(verdict.result);
        rules.append({ruleLabel(rule.kind, iLNG), rule.sText, colour});
    }

    // The left column runs from twice the padding to just left of the middle, the rules from just
    // right of it to the right edge less the padding; on a 500 pt body that is 6 to 247 and 253 to
    // 497.
    const qreal width = frame.width();
    const qreal half = width / 2;
    const qreal start = top + 2 * kPadding;
    // Both columns start at the same height and the taller one decides where the source line
    // begins.
    const qreal sides = qMax(
        PdfLabelledLines::Draw(frame, left, 2 * kPadding, kLabelColumn, half - kPadding, start),
        PdfLabelledLines::Draw(frame, rules, half + kPadding, kRuleLabelColumn, width - kPadding, start));
    const qreal source = PdfLabelledLines::Draw(frame, {{text(iLNG, "Source.:", "Kilde.:"), profile.sSource}},
                                                2 * kPadding, kLabelColumn, width - kPadding, start + sides);
    // Twice the padding above the first lines and once below the source line.
    return sides + source + 3 * kPadding;
}

} // namespace PdfVerdictBlock

#pragma once

// Did the session meet its delivery standard? The verdict uses the meter's own values:
// the final integrated loudness (the last sample's), the highest peak level and, where
// the profile limits it, the highest short-term loudness. Values logged in the relative
// scale (LU) are taken back to LUFS with the session's stored reference level.
//
// A rule the stored configuration or the stored levels do not let one judge is not
// guessed at: it says what is missing. A level a row did not store is passed over,
// never read as 0.0; with no value at all for a rule (no integrated value in the last
// sample, no peak in any) the rule is not judged. Each rule needs only its own
// configuration values, so a row that lacks one still has its other rules judged.
// Per-second integrated values cannot give the integrated loudness of a part of a
// session, so a verdict is only ever over a whole session's samples.
//
// The result, in order of precedence: FAIL when a rule is certainly broken, CANNOT
// JUDGE when a rule could not be judged, INCOMPLETE when the record has a gap longer
// than the profile allows, PASS otherwise. A rule whose limit the profile only
// recommends (advisory) is reported but never decides the result. Levels are compared
// as stored, not as the tenths they are shown in: a value equal to a limit meets it,
// one a hundredth over it does not.

#include "settings/SharedRecords.h"
#include "store/SessionStatistics.h"
#include "text/MessageCatalogue.h"
#include "verdict/LoudnessProfiles.h"
#include "verdict/SessionGaps.h"

#include <QList>
#include <QString>

#include <optional>

enum class VerdictResult { Pass, Incomplete, CannotJudge, Fail };

struct VerdictRule
{
    enum class Kind { IntegratedLoudness, TruePeak, ShortTermLoudness, Gaps };
    enum class Outcome { Met, Failed, NotJudged };

    Kind kind = Kind::IntegratedLoudness;
    Outcome outcome = Outcome::NotJudged;
    // The value judged, in the profile's unit (LUFS, dBTP, seconds); none when the rule
    // was not judged.
    std::optional<double> fValue;
    // The value against its limit, or why it was not judged.
    QString sText;
    // The profile recommends the limit rather than requires it: the rule is reported,
    // but neither its failure nor its lack of a value decides the result.
    bool bAdvisory = false;

    // "integrated-loudness", "true-peak", "short-term-loudness", "gaps".
    static QString kindId(Kind kind);
    // "met", "failed", "not-judged".
    static QString outcomeId(Outcome outcome);
};

struct SessionVerdict
{
    LoudnessProfile profile;
    VerdictResult result = VerdictResult::CannotJudge;
    QList<VerdictRule> rules;

    // The rules' texts are in the language iLNG: the window's and the report's, or
    // English for the command line and the JSON summary, which scripts read.
    static SessionVerdict Judge(const TLoudnessSetup &setup, const TSessionStatistics &statistics,
                                const SessionGaps &gaps, const LoudnessProfile &profile,
                                int iLNG = Catalogue::kEnglish);
    // CANNOT JUDGE for a reason outside the samples (there are none, or they cannot
    // be told from another session's); sReason is in the language iLNG.
    static SessionVerdict Unjudged(const LoudnessProfile &profile, const QString &sReason,
                                   int iLNG = Catalogue::kEnglish);

    // "PASS", "FAIL", "INCOMPLETE", "CANNOT JUDGE": the names scripts read.
    static QString resultName(VerdictResult result);
    // The result as a reader of the language iLNG sees it.
    static QString resultText(VerdictResult result, int iLNG);
    // The result followed by the text of every rule that was not met, for one line.
    QString summary() const;
    // The same line as a reader of the language iLNG sees it: the window's tool tips.
    QString summary(int iLNG) const;
};

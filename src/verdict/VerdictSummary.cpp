/*
 * Turns one session's header, stored setup, statistics, gaps and verdict into a JSON object, and
 * wraps any number of such objects in one document. Session builds each object from small helpers,
 * one for each part. Document gathers the objects in the order it is given them, under a schema
 * name and version. A value that is absent is written as null or left out, never as zero, so a
 * reader can tell a missing level from a real one.
 */
#include "verdict/VerdictSummary.h"

#include "text/MessageCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace VerdictSummary {

namespace {

// An empty optional becomes JSON null and a set one becomes its value, so an unset profile limit
// never reads as a number.
template <typename T>
QJsonValue optional(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject configuration(const TLoudnessSetup &setup)
{
    // Each value the row stored is given, and the columns it did not store are named.
    QJsonObject object{{QStringLiteral("stored"), setup.bValid},
                       {QStringLiteral("missing"), QJsonArray::fromStringList(setup.slMissing)}};
    // A key is inserted only when the row stored its column, so an unstored setting is absent
    // rather than written with the field's default.
    const auto add = [&](const char *sColumn, const char *sKey, const QJsonValue &value) {
        if (setup.isStored(QString::fromLatin1(sColumn)))
            object.insert(QLatin1String(sKey), value);
    };
    // The modes go through GetStrArray with the catalogue's name lists rather than being written
    // as raw integers.
    add("iLoudnessPeakMode", "peakMode", GetStrArray(setup.iPeakMode, Catalogue::PeakModeNames()));
    add("iLoudnessScaleMode", "scaleMode", GetStrArray(setup.iScaleMode, Catalogue::ScaleModeNames()));
    add("fLoudnessReferenceLevel", "referenceLevel", setup.fReferenceLevel);
    add("fLoudnessPeakLevel", "meterPeakLevel", setup.fMeterPeakLevel);
    add("fLoudnessGateLevel", "gateLevel", setup.fGateLevel);
    return object;
}

// A level no sample stored is null, not the 0.0 or start value its tracker holds.
QJsonValue statistic(const TStatisticValue &value)
{
    return value.bMissing ? QJsonValue(QJsonValue::Null) : QJsonValue(value.fValue);
}

QJsonObject statisticsObject(const TSessionStatistics &statistics, int iSamples)
{
    QJsonObject object{{QStringLiteral("samples"), iSamples}};
    // With no samples only the count is written: the level keys and peakCount are left out
    // altogether, not set to null.
    if (iSamples > 0) {
        object.insert(QStringLiteral("integratedFinal"), statistic(statistics.rIntegratingFinal));
        object.insert(QStringLiteral("peakMax"), statistic(statistics.rPeakMax));
        object.insert(QStringLiteral("shortTermMax"), statistic(statistics.rShortTermMax));
        object.insert(QStringLiteral("peakCount"), statistics.iPeakCount);
    }
    return object;
}

QJsonObject gapsObject(const SessionGaps &gaps)
{
    QJsonArray list;
    // Each gap is named by the time codes around it. "after" holds the last time code before the
    // gap, and "before" holds the first one after it.
    for (const SessionGap &gap : gaps.gaps)
        list.append(QJsonObject{{QStringLiteral("after"), gap.sTimeCodeBefore},
                                {QStringLiteral("before"), gap.sTimeCodeAfter},
                                {QStringLiteral("missingSeconds"), gap.iMissingSeconds}});
    // count is the length of the list, while the two totals are copied from the gaps as already
    // computed, not summed here.
    return {{QStringLiteral("count"), int(gaps.gaps.size())},
            {QStringLiteral("missingSeconds"), gaps.iMissingSeconds},
            {QStringLiteral("longestSeconds"), gaps.iLongestSeconds},
            {QStringLiteral("list"), list}};
}

QJsonObject profileObject(const LoudnessProfile &profile)
{
    QJsonArray advisory;
    // A rule is listed as advisory only when the profile both sets its limit and marks it
    // advisory, so a flag on an unset limit is dropped.
    if (profile.fMaxTruePeak && profile.bTruePeakAdvisory)
        advisory.append(VerdictRule::kindId(VerdictRule::Kind::TruePeak));
    if (profile.fMaxShortTermLoudness && profile.bShortTermAdvisory)
        advisory.append(VerdictRule::kindId(VerdictRule::Kind::ShortTermLoudness));
    return {{QStringLiteral("id"), profile.sId},
            {QStringLiteral("name"), profile.sName},
            {QStringLiteral("version"), profile.sVersion},
            {QStringLiteral("targetLoudness"), profile.fTargetLoudness},
            {QStringLiteral("deviationBelow"), profile.fDeviationBelow},
            {QStringLiteral("deviationAbove"), profile.fDeviationAbove},
            {QStringLiteral("maxTruePeak"), optional(profile.fMaxTruePeak)},
            {QStringLiteral("maxShortTermLoudness"), optional(profile.fMaxShortTermLoudness)},
            {QStringLiteral("maxGapSeconds"), optional(profile.iMaxGapSeconds)},
            {QStringLiteral("advisoryRules"), advisory},
            {QStringLiteral("source"), profile.sSource}};
}

QJsonObject verdictObject(const SessionVerdict &verdict)
{
    QJsonArray rules;
    for (const VerdictRule &rule : verdict.rules)
        rules.append(QJsonObject{{QStringLiteral("rule"), VerdictRule::kindId(rule.kind)},
                                 {QStringLiteral("outcome"), VerdictRule::outcomeId(rule.outcome)},
                                 {QStringLiteral("advisory"), rule.bAdvisory},
                                 {QStringLiteral("value"), optional(rule.fValue)},
                                 {QStringLiteral("text"), rule.sText}});
    // Rules keep the order of verdict.rules. The result uses resultName, the fixed names scripts
    // match, rather than a translated text.
    return {{QStringLiteral("result"), SessionVerdict::resultName(verdict.result)},
            {QStringLiteral("profile"), profileObject(verdict.profile)},
            {QStringLiteral("rules"), rules},
            {QStringLiteral("text"), verdict.summary()}};
}

} // namespace

// The configuration comes from the session header's stored setup. iSamples is passed apart from
// the statistics and decides whether the levels are written.
QJsonObject Session(const TSessionInfo &session, const TSessionStatistics &statistics, int iSamples,
                    const SessionGaps &gaps, const SessionVerdict &verdict)
{
    const QJsonObject information{{QStringLiteral("reportId"), session.sReportID},
                                  {QStringLiteral("title"), session.sShowTitle},
                                  {QStringLiteral("number"), session.sShowNumber},
                                  {QStringLiteral("operator"), session.sOperatorName},
                                  {QStringLiteral("format"), session.sFormat},
                                  {QStringLiteral("notes"), session.sNotes},
                                  {QStringLiteral("timecodeStart"), session.sTimeCodeStart},
                                  {QStringLiteral("timecodeEnd"), session.sTimeCodeEnd},
                                  {QStringLiteral("instrument"), session.sInstrument}};
    // QJsonObject keeps its keys sorted, so the output lists them alphabetically, not in the order
    // written here.
    return {{QStringLiteral("session"), information},
            {QStringLiteral("configuration"), configuration(session.rLoudnessSetup)},
            {QStringLiteral("statistics"), statisticsObject(statistics, iSamples)},
            {QStringLiteral("gaps"), gapsObject(gaps)},
            {QStringLiteral("verdict"), verdictObject(verdict)}};
}

QByteArray Document(const QList<QJsonObject> &sessions)
{
    QJsonArray list;
    for (const QJsonObject &session : sessions)
        list.append(session);
    // The schema name and kSchemaVersion let a reader check the form before it reads any session.
    const QJsonObject document{{QStringLiteral("schema"), QStringLiteral("vexo-verdict-summary")},
                               {QStringLiteral("schemaVersion"), kSchemaVersion},
                               {QStringLiteral("sessions"), list}};
    // An empty list still gives a full document with an empty sessions array.
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

} // namespace VerdictSummary

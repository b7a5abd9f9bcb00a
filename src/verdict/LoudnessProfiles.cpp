#include "verdict/LoudnessProfiles.h"

#include "settings/SettingsFile.h"
#include "text/MessageCatalogue.h"
#include "text/NumberText.h"

namespace LoudnessProfiles {

const QList<LoudnessProfile> &shipped()
{
    // Only figures confirmed in the publisher's own pages are here; a limit that
    // could not be confirmed is left out rather than guessed, and then not judged.
    static const QList<LoudnessProfile> profiles = {
        // Version 4.0 gives one production tolerance of +/- 1 LU, which takes in the live
        // programmes the earlier versions allowed +/- 1 LU; its +/- 0.2 LU is the
        // tolerance of a QC measurement, not of the programme.
        {QStringLiteral("ebu-r128"), QStringLiteral("EBU R 128"), QStringLiteral("4.0 (2020)"), -23.0, 1.0, 1.0, -1.0,
         std::nullopt, std::nullopt,
         QStringLiteral("EBU R 128 v4.0, August 2020 (tech.ebu.ch/publications/r128): Programme Loudness "
                        "-23 LUFS, production tolerance +/- 1 LU, Maximum True Peak Level -1 dBTP")},
        // Version 1.0 (2014) let the short-term maximum be replaced by a momentary one;
        // version 2.0 (2016) keeps the short-term maximum only, the rule judged here.
        {QStringLiteral("ebu-r128-s1"), QStringLiteral("EBU R 128 s1 (short-form content)"),
         QStringLiteral("2.0 (2016)"), -23.0, 0.5, 0.5, -1.0, -18.0, std::nullopt,
         QStringLiteral("EBU R 128 s1, December 2014 (tech.ebu.ch, \"EBU helps measure the loudness of "
                        "commercials\"): Programme Loudness -23 LUFS +/- 0.5 LU, Max. True Peak Level -1 dBTP, "
                        "Max. Short-term Loudness -18 LUFS; version 2.0, January 2016: the short-term maximum is "
                        "the only additional parameter")},
        // The 2013 edition measures with gating; its true-peak figure is a "should":
        // advisory, reported without failing the session.
        {QStringLiteral("atsc-a85"), QStringLiteral("ATSC A/85"), QStringLiteral("2013 (gated measurement)"), -24.0,
         2.0, 2.0, -2.0, std::nullopt, std::nullopt,
         QStringLiteral("ATSC Recommended Practice A/85 as published in TV Technology, \"How to make your "
                        "loudness comply\": loudness reference -24 LKFS +/- 2 dB; ATSC A/85:2013 section 5.5: true "
                        "peak \"should be kept below -2 dB TP\" (advisory)"),
         true},
    };
    return profiles;
}

std::optional<LoudnessProfile> find(const QString &sId)
{
    for (const LoudnessProfile &profile : shipped()) {
        if (profile.sId == sId)
            return profile;
    }
    return std::nullopt;
}

QList<LoudnessProfile> all(const TSettings &settings)
{
    return shipped() + settings.aLoudnessProfiles;
}

std::optional<LoudnessProfile> find(const QString &sId, const TSettings &settings)
{
    if (std::optional<LoudnessProfile> profile = find(sId))
        return profile;
    for (const LoudnessProfile &profile : settings.aLoudnessProfiles) {
        if (profile.sId == sId)
            return profile;
    }
    return std::nullopt;
}

LoudnessProfile stationDefault(const TSettings &settings)
{
    // A file edited by hand, or a profile deleted elsewhere, may name one that is gone.
    return find(settings.sDefaultProfile, settings).value_or(*find(QLatin1String(kDefaultId)));
}

namespace {

// The Danish wording of the shipped profiles, by id; a part not listed reads the same.
struct DanishWording
{
    const char *id;
    const char16_t *name;
    const char16_t *version;
};

// clang-format off
constexpr DanishWording kDanishWording[] = {
    {"ebu-r128-s1", u"EBU R 128 s1 (korte indslag)", nullptr},
    {"atsc-a85",    nullptr,                         u"2013 (måling med gate)"},
};
// clang-format on

// The shipped profile's Danish for one of its parts, if the profile is that shipped
// one as shipped: a station's own profile keeps what was typed.
QString danish(const LoudnessProfile &profile, QString LoudnessProfile::*part, const char16_t *DanishWording::*word)
{
    for (const DanishWording &wording : kDanishWording) {
        if (profile.sId != QLatin1String(wording.id) || !(wording.*word))
            continue;
        const std::optional<LoudnessProfile> shippedProfile = find(profile.sId);
        if (shippedProfile && (*shippedProfile).*part == profile.*part)
            return QString::fromUtf16(wording.*word);
    }
    return profile.*part;
}

} // namespace

QString ShownName(const LoudnessProfile &profile, int iLNG)
{
    return iLNG == Catalogue::kDanish ? danish(profile, &LoudnessProfile::sName, &DanishWording::name) : profile.sName;
}

QString ShownVersion(const LoudnessProfile &profile, int iLNG)
{
    return iLNG == Catalogue::kDanish ? danish(profile, &LoudnessProfile::sVersion, &DanishWording::version)
                                      : profile.sVersion;
}

QString ShownTitle(const LoudnessProfile &profile, int iLNG)
{
    return QStringLiteral("%1 %2").arg(ShownName(profile, iLNG), ShownVersion(profile, iLNG)).trimmed();
}

QString ToleranceText(double fTarget, const LoudnessProfile &profile)
{
    return ToleranceText(fTarget, profile, {}, {});
}

QString ToleranceText(double fTarget, const LoudnessProfile &profile, QStringView sTargetUnit,
                      QStringView sDeviationUnit)
{
    const auto level = [](double value, QStringView unit) {
        const QString sLevel = NumberText::fixedOne(double(qRound64(value * 10.0)) / 10.0);
        return unit.isEmpty() ? sLevel : sLevel + u' ' + unit.toString();
    };
    const QString sTarget = level(fTarget, sTargetUnit);
    if (qRound64(profile.fDeviationBelow * 10.0) == qRound64(profile.fDeviationAbove * 10.0))
        return QStringLiteral("%1 +/- %2").arg(sTarget, level(profile.fDeviationAbove, sDeviationUnit));
    return QStringLiteral("%1 -%2/+%3")
        .arg(sTarget, NumberText::fixedOne(double(qRound64(profile.fDeviationBelow * 10.0)) / 10.0),
             level(profile.fDeviationAbove, sDeviationUnit));
}

} // namespace LoudnessProfiles

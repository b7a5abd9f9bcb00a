#pragma once

// What a session report says of its session and of the session's seal, in the form its
// document information carries (docs/session-seal.md, "Checking a report"), so that a
// report can be checked against the database file it came from: the report writes it,
// vexo-verify --report reads it back from a file that may come from anyone.

#include "seal/SealVerdict.h"
#include "settings/DataSelection.h"
#include "store/dbSqlFilter.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

struct LoudnessProfile;
struct TDataOptions;
struct TLoadedSession;
struct TSessionStatistics;

struct TReportSeal
{
    // A statistic of the report's strip: its name (ReportSeal::StatisticName), its value
    // without the unit and its timecode (none for the peak count).
    struct Statistic
    {
        QString sName;
        QString sValue;
        QString sTimeCode;

        friend bool operator==(const Statistic &, const Statistic &) = default;
    };

    QString sReportID;
    // What checking the session against its seal found when the report was made, in the
    // verifier's words (SealVerdict::text()), or ReportSeal::kNotChecked.
    QString sStatus;
    // The seal: its chain head in lower-case hexadecimal, the signing key as base64 of
    // its 32 bytes, when (UTC, ISO 8601) and where it was sealed. Empty when unsealed;
    // the key also when unsigned.
    QString sChainHead;
    QString sPublicKey;
    QString sSealedAt;
    QString sHost;
    // The session as the report shows it.
    QString sTitle;
    QString sTimeCodeStart;
    QString sTimeCodeEnd;
    qint64 iSamples = 0;
    // The report shows the samples a data filter kept, not the whole session: the
    // filter as ReportSeal::FilterText names it ("applied" in reports from before it was
    // named, or anything a file says).
    bool bFiltered = false;
    QString sDataFilter;
    QList<Statistic> statistics;
    // The id of the loudness profile the report's verdict judges by; empty in reports
    // from before it was named.
    QString sProfile;

    friend bool operator==(const TReportSeal &, const TReportSeal &) = default;
};

namespace ReportSeal {

// The status of a report whose session could not be checked when it was made.
inline constexpr char kNotChecked[] = "not checked";

// The statistic's name in the document information ("IntegratingFinal", "PeakMax" ...).
QString StatisticName(DataSelection::Statistic kind);
// The statistic of the name; none for a name that is none.
std::optional<DataSelection::Statistic> StatisticKind(const QString &sName);
// The statistic's value as the report's strip prints it, without its unit: one decimal,
// the peak count as a whole number, a value no sample stored as NumberText::missing().
QString StatisticValue(DataSelection::Statistic kind, const TSessionStatistics &statistics);

// The data filter with its values in place of its placeholders, as SQL would read it
// ("sTimeCode>='10:00:09:00' AND fLoudnessInt<=-20.5"): texts quoted, numbers in their
// shortest exact form. Empty for no filter.
QString FilterText(const TSqlFilter &filter);
// The filter the text names, rebuilt from the data filter's own conditions (SampleFilter)
// with the values bound; none when the text names anything else, which then cannot be
// applied again. The text comes from a file from anyone: nothing of it but the values
// reaches a statement.
std::optional<TSqlFilter> FilterOf(const QString &sText);

// What the report of the loaded session says: its seal as the check found it (none:
// it could not be checked), its session, the statistics the options show and the
// profile its verdict judges by.
TReportSeal Of(const TLoadedSession &session, const std::optional<SealVerdict> &verdict, const TDataOptions &options,
               const LoudnessProfile &profile);

// The document information entries (names without their slash) that carry it.
QList<std::pair<QByteArray, QString>> Entries(const TReportSeal &seal);
// Read back from a document's information; none when it names no report id (a report
// from before seals, or no report of this program's).
std::optional<TReportSeal> FromEntries(const QMap<QByteArray, QString> &entries);

} // namespace ReportSeal

#include "export/ReportSeal.h"

#include "core/NumberText.h"
#include "core/OptionRecords.h"
#include "database/LoadedSession.h"
#include "database/SealKeyText.h"
#include "database/SessionStatistics.h"

#include <QStringList>

namespace ReportSeal {

namespace {

using DataSelection::Statistic;

constexpr std::pair<Statistic, const char *> kStatisticNames[] = {
    {Statistic::PeakMax, "PeakMax"},
    {Statistic::PeakMin, "PeakMin"},
    {Statistic::PeakCount, "PeakCount"},
    {Statistic::ShortTermMax, "ShortTermMax"},
    {Statistic::ShortTermMin, "ShortTermMin"},
    {Statistic::IntegratingFinal, "IntegratingFinal"},
    {Statistic::IntegratingMax, "IntegratingMax"},
    {Statistic::IntegratingMin, "IntegratingMin"},
};

// The entries' names.
constexpr char kReportId[] = "VexoReportId";
constexpr char kStatus[] = "VexoSealStatus";
constexpr char kChainHead[] = "VexoSealChainHead";
constexpr char kKey[] = "VexoSealKey";
constexpr char kSealedAt[] = "VexoSealedAt";
constexpr char kHost[] = "VexoSealHost";
constexpr char kTitle[] = "VexoSessionTitle";
constexpr char kTimeCodeStart[] = "VexoTimeCodeStart";
constexpr char kTimeCodeEnd[] = "VexoTimeCodeEnd";
constexpr char kSamples[] = "VexoSamples";
constexpr char kDataFilter[] = "VexoDataFilter";
constexpr char kStatistics[] = "VexoStatistics";

// VexoDataFilter's two words.
constexpr char kFilterNone[] = "none";
constexpr char kFilterApplied[] = "applied";

// VexoStatistics: "name=value@timecode" per statistic, joined by "; ", without "@"
// for the peak count. Neither names nor values nor timecodes hold these separators.
const QString kStatisticSeparator = QStringLiteral("; ");

QString statisticsText(const QList<TReportSeal::Statistic> &statistics)
{
    QStringList parts;
    for (const TReportSeal::Statistic &statistic : statistics) {
        QString part = statistic.sName + QLatin1Char('=') + statistic.sValue;
        if (!statistic.sTimeCode.isEmpty())
            part += QLatin1Char('@') + statistic.sTimeCode;
        parts.append(part);
    }
    return parts.join(kStatisticSeparator);
}

QList<TReportSeal::Statistic> statisticsOf(const QString &sText)
{
    QList<TReportSeal::Statistic> statistics;
    for (const QString &part : sText.split(kStatisticSeparator, Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const qsizetype at = part.indexOf(QLatin1Char('@'), equals + 1);
        TReportSeal::Statistic statistic;
        statistic.sName = part.left(equals);
        statistic.sValue = equals < 0 ? QString() : part.mid(equals + 1, at < 0 ? -1 : at - equals - 1);
        statistic.sTimeCode = at < 0 ? QString() : part.mid(at + 1);
        statistics.append(statistic);
    }
    return statistics;
}

} // namespace

QString StatisticName(Statistic kind)
{
    for (const auto &[statistic, name] : kStatisticNames) {
        if (statistic == kind)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<Statistic> StatisticKind(const QString &sName)
{
    for (const auto &[statistic, name] : kStatisticNames) {
        if (sName == QLatin1String(name))
            return statistic;
    }
    return std::nullopt;
}

QString StatisticValue(Statistic kind, const TSessionStatistics &statistics)
{
    if (kind == Statistic::PeakCount)
        return QString::number(statistics.iPeakCount);
    return NumberText::fixedOne(statistics.value(kind).fValue);
}

TReportSeal Of(const TLoadedSession &session, const std::optional<SealVerdict> &verdict, const TDataOptions &options)
{
    TReportSeal seal;
    const TSessionInfo &info = session.rSessionInfo;
    seal.sReportID = info.sReportID;
    seal.sStatus = verdict ? verdict->text() : QString::fromLatin1(kNotChecked);
    if (verdict) {
        seal.sChainHead = verdict->sChainHead;
        seal.sPublicKey = verdict->publicKey.isEmpty() ? QString() : SealKeyText::publicKey(verdict->publicKey);
        seal.sSealedAt = verdict->sSealedAt;
        seal.sHost = verdict->sHost;
    }
    seal.sTitle = info.sShowTitle;
    seal.sTimeCodeStart = info.sTimeCodeStart;
    seal.sTimeCodeEnd = info.sTimeCodeEnd;
    seal.iSamples = session.samples.size();
    seal.bFiltered = !session.rDataFilter.isEmpty();
    for (const DataSelection::TStatisticsRow &row : DataSelection::StatisticsRows(options)) {
        const bool bTimed = row.kind != Statistic::PeakCount;
        seal.statistics.append({StatisticName(row.kind), StatisticValue(row.kind, session.statistics),
                                bTimed ? session.statistics.value(row.kind).sTimeCode : QString()});
    }
    return seal;
}

QList<std::pair<QByteArray, QString>> Entries(const TReportSeal &seal)
{
    return {
        {kReportId, seal.sReportID},
        {kStatus, seal.sStatus},
        {kChainHead, seal.sChainHead},
        {kKey, seal.sPublicKey},
        {kSealedAt, seal.sSealedAt},
        {kHost, seal.sHost},
        {kTitle, seal.sTitle},
        {kTimeCodeStart, seal.sTimeCodeStart},
        {kTimeCodeEnd, seal.sTimeCodeEnd},
        {kSamples, QString::number(seal.iSamples)},
        {kDataFilter, QString::fromLatin1(seal.bFiltered ? kFilterApplied : kFilterNone)},
        {kStatistics, statisticsText(seal.statistics)},
    };
}

std::optional<TReportSeal> FromEntries(const QMap<QByteArray, QString> &entries)
{
    TReportSeal seal;
    seal.sReportID = entries.value(kReportId);
    if (seal.sReportID.isEmpty())
        return std::nullopt;
    seal.sStatus = entries.value(kStatus);
    seal.sChainHead = entries.value(kChainHead);
    seal.sPublicKey = entries.value(kKey);
    seal.sSealedAt = entries.value(kSealedAt);
    seal.sHost = entries.value(kHost);
    seal.sTitle = entries.value(kTitle);
    seal.sTimeCodeStart = entries.value(kTimeCodeStart);
    seal.sTimeCodeEnd = entries.value(kTimeCodeEnd);
    // A count that is none reads as -1, which no session has.
    bool bCount = false;
    seal.iSamples = entries.value(kSamples).toLongLong(&bCount);
    if (!bCount)
        seal.iSamples = -1;
    // Anything but the word for none counts as filtered: such a report cannot vouch for
    // the whole session.
    seal.bFiltered = entries.value(kDataFilter) != QLatin1String(kFilterNone);
    seal.statistics = statisticsOf(entries.value(kStatistics));
    return seal;
}

} // namespace ReportSeal

#include "settings/DataSelection.h"

#include "text/CatalogueRows.h"
#include "text/NumberText.h"

namespace DataSelection {

namespace {

bool anyPeakLevel(const TDataOptions &o)
{
    return o.bEnablePeakLevel || o.bEnablePeakLevelMax || o.bEnablePeakLevelMin;
}

bool anyIntegrating(const TDataOptions &o)
{
    return o.bEnableIntegrating || o.bEnableIntegratingMax || o.bEnableIntegratingMin;
}

} // namespace

QList<TLiveRow> LiveRows(const TDataOptions &o)
{
    QList<TLiveRow> rows;
    if (o.bEnableShortTerm) {
        rows.append({LiveValue::ShortTermMax, Catalogue::ShorttermLabel});
    } else {
        if (o.bEnableShortTermMax)
            rows.append({LiveValue::ShortTermMax, Catalogue::ShorttermMaxLabel});
        if (o.bEnableShortTermMin)
            rows.append({LiveValue::ShortTermMin, Catalogue::ShorttermMinLabel});
    }
    if (anyIntegrating(o))
        rows.append({LiveValue::Integrating, Catalogue::IntegratingLabel});
    if (anyPeakLevel(o))
        rows.append({LiveValue::PeakLevel, Catalogue::PeakLevelLabel});
    if (o.bEnablePeakChannel)
        rows.append({LiveValue::PeakChannel, Catalogue::PeakChannelLabel});
    if (o.bEnablePeakCount)
        rows.append({LiveValue::PeakCount, Catalogue::PeakCountLabel});
    return rows;
}

QString LiveValueText(LiveValue kind, const TLoudnessData &data)
{
    switch (kind) {
    case LiveValue::ShortTermMax:
        return NumberText::fixedOne(data.nLoudnessHi);
    case LiveValue::ShortTermMin:
        return NumberText::fixedOne(data.nLoudnessLow);
    case LiveValue::Integrating:
        return NumberText::fixedOne(data.nLoudnessIntegrating);
    case LiveValue::PeakLevel:
        return NumberText::fixedOne(data.nInstantaneousPeak);
    case LiveValue::PeakChannel:
        return QString::number(data.iPeakChannel);
    case LiveValue::PeakCount:
        return QString::number(data.iPeakCount);
    }
    return {};
}

QList<TStatisticsRow> StatisticsRows(const TDataOptions &o)
{
    QList<TStatisticsRow> rows;
    if (o.bEnablePeakLevel) {
        rows.append({Statistic::PeakMax, Catalogue::PeakLevelLabel});
    } else {
        if (o.bEnablePeakLevelMax)
            rows.append({Statistic::PeakMax, Catalogue::PeakLevelMaxLabel});
        if (o.bEnablePeakLevelMin)
            rows.append({Statistic::PeakMin, Catalogue::PeakLevelMinLabel});
    }
    if (o.bEnablePeakCount)
        rows.append({Statistic::PeakCount, Catalogue::PeakCountLabel});
    if (o.bEnableShortTerm) {
        rows.append({Statistic::ShortTermMax, Catalogue::ShorttermLabel});
    } else {
        if (o.bEnableShortTermMax)
            rows.append({Statistic::ShortTermMax, Catalogue::ShorttermMaxLabel});
        if (o.bEnableShortTermMin)
            rows.append({Statistic::ShortTermMin, Catalogue::ShorttermMinLabel});
    }
    rows.append({Statistic::IntegratingFinal, Catalogue::IntegratingLabel});
    if (!o.bEnableIntegrating) {
        if (o.bEnableIntegratingMax)
            rows.append({Statistic::IntegratingMax, Catalogue::IntegratingMaxLabel});
        if (o.bEnableIntegratingMin)
            rows.append({Statistic::IntegratingMin, Catalogue::IntegratingMinLabel});
    }
    return rows;
}

QList<TDataColumn> DataColumns(const TDataOptions &o)
{
    QList<TDataColumn> columns{{DataColumn::Number, Catalogue::NumberHeading},
                               {DataColumn::TimeCode, Catalogue::Timecode}};
    if (o.bEnablePeakChannel)
        columns.append({DataColumn::PeakChannel, Catalogue::PeakChannel});
    if (anyPeakLevel(o))
        columns.append({DataColumn::PeakLevel, Catalogue::PeakLevel});
    if (o.bEnableShortTerm) {
        columns.append({DataColumn::ShortTermMax, Catalogue::Shortterm});
    } else {
        if (o.bEnableShortTermMax)
            columns.append({DataColumn::ShortTermMax, Catalogue::ShorttermMax});
        if (o.bEnableShortTermMin)
            columns.append({DataColumn::ShortTermMin, Catalogue::ShorttermMin});
    }
    if (anyIntegrating(o))
        columns.append({DataColumn::Integrating, Catalogue::Integrating});
    return columns;
}

} // namespace DataSelection

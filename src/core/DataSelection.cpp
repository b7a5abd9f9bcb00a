/*
 * Turns the data options into three ordered lists: the rows of the live display, the rows of the
 * statistics and the columns of the data table. Each entry pairs a kind with a number that travels
 * to the caller with it. LiveValueText formats one live value of a data record for the row kind it
 * is given.
 */
#include "DataSelection.h"

#include "core/NumberText.h"

namespace DataSelection {

namespace {

// True when any of the three peak flags is set, because one peak row or column stands for all of
// them.
bool anyPeakLevel(const TDataOptions &o)
{
    return o.bEnablePeakLevel || o.bEnablePeakLevelMax || o.bEnablePeakLevelMin;
}

bool anyIntegrating(const TDataOptions &o)
{
    return o.bEnableIntegrating || o.bEnableIntegratingMax || o.bEnableIntegratingMin;
}

} // namespace

// The order of rows is fixed. With bEnableShortTerm set, a single ShortTermMax row carrying 75
// replaces the separate max (73) and min (74) rows, whatever those two flags say.
QList<TLiveRow> LiveRows(const TDataOptions &o)
{
    QList<TLiveRow> rows;
    if (o.bEnableShortTerm) {
        rows.append({LiveValue::ShortTermMax, 75});
    } else {
        if (o.bEnableShortTermMax)
            rows.append({LiveValue::ShortTermMax, 73});
        if (o.bEnableShortTermMin)
            rows.append({LiveValue::ShortTermMin, 74});
    }
    if (anyIntegrating(o))
        rows.append({LiveValue::Integrating, 76});
    if (anyPeakLevel(o))
        rows.append({LiveValue::PeakLevel, 57});
    if (o.bEnablePeakChannel)
        rows.append({LiveValue::PeakChannel, 77});
    if (o.bEnablePeakCount)
        rows.append({LiveValue::PeakCount, 78});
    return rows;
}

// Loudness values go through NumberText::fixedOne, while channel and count are written as plain
// integers. A kind outside the switch gives an empty text.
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

// This differs from LiveRows in several ways. The peak level splits into max and min rows unless
// bEnablePeakLevel is set, and integrating max and min appear only while bEnableIntegrating is
// off.
QList<TStatisticsRow> StatisticsRows(const TDataOptions &o)
{
    QList<TStatisticsRow> rows;
    if (o.bEnablePeakLevel) {
        rows.append({Statistic::PeakMax, 57});
    } else {
        if (o.bEnablePeakLevelMax)
            rows.append({Statistic::PeakMax, 67});
        if (o.bEnablePeakLevelMin)
            rows.append({Statistic::PeakMin, 68});
    }
    if (o.bEnablePeakCount)
        rows.append({Statistic::PeakCount, 78});
    if (o.bEnableShortTerm) {
        rows.append({Statistic::ShortTermMax, 75});
    } else {
        if (o.bEnableShortTermMax)
            rows.append({Statistic::ShortTermMax, 73});
        if (o.bEnableShortTermMin)
            rows.append({Statistic::ShortTermMin, 74});
    }
    // Added whatever the options say, so the statistics list is never empty.
    rows.append({Statistic::IntegratingFinal, 76});
    if (!o.bEnableIntegrating) {
        if (o.bEnableIntegratingMax)
            rows.append({Statistic::IntegratingMax, 69});
        if (o.bEnableIntegratingMin)
            rows.append({Statistic::IntegratingMin, 70});
    }
    return rows;
}

// Number and TimeCode are always the first two columns; the optional columns follow in a fixed
// order.
QList<TDataColumn> DataColumns(const TDataOptions &o)
{
    QList<TDataColumn> columns{{DataColumn::Number, 59}, {DataColumn::TimeCode, 60}};
    if (o.bEnablePeakChannel)
        columns.append({DataColumn::PeakChannel, 61});
    if (anyPeakLevel(o))
        columns.append({DataColumn::PeakLevel, 62});
    if (o.bEnableShortTerm) {
        columns.append({DataColumn::ShortTermMax, 65});
    } else {
        if (o.bEnableShortTermMax)
            columns.append({DataColumn::ShortTermMax, 63});
        if (o.bEnableShortTermMin)
            columns.append({DataColumn::ShortTermMin, 64});
    }
    if (anyIntegrating(o))
        columns.append({DataColumn::Integrating, 66});
    return columns;
}

} // namespace DataSelection

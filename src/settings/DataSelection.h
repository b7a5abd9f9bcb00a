#pragma once

// Which rows and columns the statistics selection (TDataOptions) shows, in one place:
// the live data grid, the session statistics grid, the session data grid and the
// session report all follow these lists, so their labels, values and headers agree.
// Each entry names what it shows (its kind) and the catalogue entry of its label.

#include "settings/OptionRecords.h"
#include "settings/SharedRecords.h"

#include <QList>
#include <QString>

namespace DataSelection {

// A value of the live data grid, from row 2 on (row 1 is always the timecode).
enum class LiveValue { ShortTermMax, ShortTermMin, Integrating, PeakLevel, PeakChannel, PeakCount };

struct TLiveRow
{
    LiveValue kind;
    int iLabelEntry;
};

// The live rows in order: short-term ("Shortterm.:" when the plain flag is set, else
// maximum and minimum by their own flags), integrated and peak level when any flag of
// their group is set, then peak channel and peak count.
QList<TLiveRow> LiveRows(const TDataOptions &options);

// The text a live row shows: levels with one decimal, channel and count in decimal.
QString LiveValueText(LiveValue kind, const TLoudnessData &data);

// A row of the session statistics.
enum class Statistic {
    PeakMax,
    PeakMin,
    PeakCount,
    ShortTermMax,
    ShortTermMin,
    IntegratingFinal,
    IntegratingMax,
    IntegratingMin
};

struct TStatisticsRow
{
    Statistic kind;
    int iLabelEntry;
};

// The statistics rows in order: the highest peak ("Peak Level.:" with the plain flag,
// else "Peak Level Max.:") and the lowest peak without the plain flag, the peak count,
// the short-term extremes likewise, the final integrated value always, and the
// integrated extremes only without the plain integrating flag.
QList<TStatisticsRow> StatisticsRows(const TDataOptions &options);

// A column of the session data grid and the session report.
enum class DataColumn { Number, TimeCode, PeakChannel, PeakLevel, ShortTermMax, ShortTermMin, Integrating };

struct TDataColumn
{
    DataColumn kind;
    int iHeaderEntry;
};

// "#" and "Timecode" always, then peak channel, peak level (any peak-level flag),
// short-term ("Shortterm" with the plain flag, else maximum and minimum by their
// flags) and integrated loudness (any integrating flag).
QList<TDataColumn> DataColumns(const TDataOptions &options);

} // namespace DataSelection

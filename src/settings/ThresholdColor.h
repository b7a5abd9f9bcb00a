#pragma once

// The threshold colour rule of the session values: a value at or above the maximum
// level, at or below the minimum level, or anywhere else, takes the colour of the
// first enabled entry of its TTableColorOptions that holds. The session grids paint a
// whole cell from it; the PDF report takes only the text colour.

#include "settings/DataSelection.h"
#include "settings/OptionRecords.h"

#include <QString>

namespace ThresholdColor {

enum class TThresholdMatch { Max, Min, Default, None };

// Which entry decides for the value: rMax when enabled and v >= its level, then rMin
// when enabled and v <= its level, then rDefault when enabled, otherwise None.
TThresholdMatch Match(double v, const TTableColorOptions &options);

// The colour of the deciding entry, or black when none decides (system colours are
// resolved).
TColor TextColor(double v, const TTableColorOptions &options);

bool AnyEnabled(const TTableColorOptions &options);

// How a grid cell looks under the rule. bApplies is false when the cell keeps the
// plain look of its grid; the other fields then have no meaning.
struct TThresholdLook
{
    bool bApplies = false;
    bool bBold = false;
    TColor clText = Colors::clBlack;
    TColor clFill = Colors::clWhite;
    TColor clBorder = Colors::clGray;
};

// The rule applies only when at least one entry is enabled and the text is not
// exactly "0", not empty and reads as a number. rMax and rMin give bold text, rDefault
// regular text, each with the tint and the border of their colour; when the value
// falls under no enabled entry the cell is black on white with a gray border, or a
// navy one when it is the selected and focused cell.
TThresholdLook CellLook(const QString &sValue, const TTableColorOptions &options, bool bSelectedFocused = false);

// The look of one entry's colour, whether or not the entry is enabled: rMax and rMin
// give bold text, rDefault regular text, each with the tint and the border of their
// colour; None gives no look (bApplies false). CellLook draws a matched entry with it,
// and a verdict draws a broken limit (rMax above, rMin below) and a met one (rDefault).
TThresholdLook EntryLook(TThresholdMatch match, const TTableColorOptions &options);

// The entries that judge a data column's values: peak level, short-term maximum and
// minimum, and integrated loudness each have their own; the row number, the timecode
// and the peak channel have none. Options is anything that carries the four entries
// under their settings names (the settings, the export options).
template <typename Options>
const TTableColorOptions *ColumnThresholds(DataSelection::DataColumn column, const Options &options)
{
    using DataSelection::DataColumn;
    switch (column) {
    case DataColumn::PeakLevel:
        return &options.rTablePeakColorOptions;
    case DataColumn::ShortTermMax:
        return &options.rTableSTMaxColorOptions;
    case DataColumn::ShortTermMin:
        return &options.rTableSTMinColorOptions;
    case DataColumn::Integrating:
        return &options.rTableIntColorOptions;
    case DataColumn::Number:
    case DataColumn::TimeCode:
    case DataColumn::PeakChannel:
        break;
    }
    return nullptr;
}

// The peak channel is shown red where the instrument named a channel, by two rules on
// purpose: the grids mark every cell whose text is not empty and not "0", while the
// report marks a channel above 0 only when the peak level's maximum entry is enabled
// (the report's reader asked for peaks over the limit, not for every peak).
bool GridPeakChannelRed(const QString &sText);
bool ReportPeakChannelRed(int iPeakChannel, const TTableColorOptions &peakThresholds);

} // namespace ThresholdColor

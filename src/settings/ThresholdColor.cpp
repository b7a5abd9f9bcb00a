/*
 * Decides which of the three entries of a TTableColorOptions colours a number, and turns that
 * decision into a text colour or a full cell look. Match is the only place that orders the
 * entries. TextColor, CellLook and EntryLook all follow its verdict, so changing its order changes
 * the grids and the report together. The peak-channel helpers use their own rules and no level.
 */
#include "settings/ThresholdColor.h"

#include "settings/ColorMath.h"
#include "text/NumberText.h"

namespace ThresholdColor {

TThresholdMatch Match(double v, const TTableColorOptions &options)
{
    // rMax is tested first, so when the levels overlap (rMax at -10, rMin at -5) a value of -8 is
    // Max, not Min.
    if (options.rMax.bEnabled && v >= options.rMax.fLevel)
        return TThresholdMatch::Max;
    if (options.rMin.bEnabled && v <= options.rMin.fLevel)
        return TThresholdMatch::Min;
    // rDefault takes every value between the limits, and also a value past a disabled limit: with
    // rMax off, a value above its level lands here.
    if (options.rDefault.bEnabled)
        return TThresholdMatch::Default;
    return TThresholdMatch::None;
}

TColor TextColor(double v, const TTableColorOptions &options)
{
    switch (Match(v, options)) {
    case TThresholdMatch::Max:
        return ColorMath::resolveSystemColor(options.rMax.clColor);
    case TThresholdMatch::Min:
        return ColorMath::resolveSystemColor(options.rMin.clColor);
    case TThresholdMatch::Default:
        return ColorMath::resolveSystemColor(options.rDefault.clColor);
    case TThresholdMatch::None:
        break;
    }
    // None leaves the switch and gets plain black; no system colour is resolved for it.
    return Colors::clBlack;
}

bool AnyEnabled(const TTableColorOptions &options)
{
    return options.rMax.bEnabled || options.rDefault.bEnabled || options.rMin.bEnabled;
}

TThresholdLook CellLook(const QString &sValue, const TTableColorOptions &options, bool bSelectedFocused)
{
    TThresholdLook look;
    // bApplies stays false, so the cell keeps the grid's plain look. Only the exact text "0" is
    // skipped, so "0.0" is still parsed and judged.
    if (!AnyEnabled(options) || sValue.isEmpty() || sValue == QLatin1String("0"))
        return look;
    const std::optional<double> value = NumberText::parseReal(sValue);
    if (!value)
        return look;

    look.bApplies = true;
    const TThresholdMatch match = Match(*value, options);
    // A number that no enabled entry takes still applies. It keeps the default black on white, and
    // only the border follows the selection state.
    if (match == TThresholdMatch::None) {
        look.clBorder = ColorMath::Border(bSelectedFocused ? Colors::clNavy : Colors::clGray);
        return look;
    }
    return EntryLook(match, options);
}

TThresholdLook EntryLook(TThresholdMatch match, const TTableColorOptions &options)
{
    TThresholdLook look;
    const TTableColorLevel *entry = match == TThresholdMatch::Max       ? &options.rMax
                                    : match == TThresholdMatch::Min     ? &options.rMin
                                    : match == TThresholdMatch::Default ? &options.rDefault
                                                                        : nullptr;
    if (!entry)
        return look;
    const TColor color = ColorMath::resolveSystemColor(entry->clColor);
    look.bApplies = true;
    // The two limits are drawn bold and the in-between default regular.
    look.bBold = match != TThresholdMatch::Default;
    look.clText = color;
    look.clFill = ColorMath::Tint(color);
    look.clBorder = ColorMath::Border(color);
    return look;
}

bool GridPeakChannelRed(const QString &sText)
{
    return !sText.isEmpty() && sText != QLatin1String("0");
}

// Only the channel number and the enabled flag decide; no level is compared.
bool ReportPeakChannelRed(int iPeakChannel, const TTableColorOptions &peakThresholds)
{
    return peakThresholds.rMax.bEnabled && iPeakChannel > 0;
}

} // namespace ThresholdColor

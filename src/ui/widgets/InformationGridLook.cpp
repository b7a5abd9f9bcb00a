/*
 * Decides a grid cell's look from a TInfoCell without any widget. Row 0 is the gray centred title,
 * column 0 a gray right-aligned label, and value cells of an editable grid get a white or selected
 * fill with a blended border. Only column 1 gets the special looks of each kind, found by the
 * row's label catalogue entry or by fixed row numbers: instrument status and stop, red peak
 * values, the integrated loudness coloured by the threshold rule, and the instrument type shown by
 * its type name. A cell no rule reaches keeps the defaults of TInfoCellLook.
 */
#include "ui/widgets/InformationGridLook.h"

#include "settings/ColorMath.h"
#include "settings/InstrumentDescription.h"
#include "settings/ThresholdColor.h"
#include "text/CatalogueRows.h"

namespace {

using ColorMath::Border;
using ColorMath::Tint;

// Orange of the status texts: red FF, green 80, blue 40.
constexpr TColor kStatusOrange{0x4080FF};

bool hasPeakValue(const QString &sText)
{
    // An empty cell or exactly "0" means no peak; any other text turns the cell red.
    return !sText.isEmpty() && sText != QLatin1String("0");
}

void setRedLook(TInfoCellLook &look)
{
    look.bBold = true;
    look.clText = Colors::clRed;
    look.clFill = Tint(Colors::clRed);
    look.clBorder = Border(Colors::clRed);
}

// The statistics show "value scale"; the threshold rule reads the value alone.
QString withoutUnit(const QString &sText)
{
    // The last blank splits off the unit: "-23.0 LU" gives "-23.0"; a text without a blank stays
    // whole.
    const qsizetype blank = sText.lastIndexOf(u' ');
    return blank < 0 ? sText : sText.left(blank);
}

} // namespace

TColor InstrumentStatusColor(std::optional<TLoggingStatus> status)
{
    // No status gives black, as does a status without a colour of its own.
    if (!status)
        return Colors::clBlack;
    switch (*status) {
    case lsConnecting:
    case lsPaused:
    case lsPausedWaiting:
        return kStatusOrange;
    case lsReady:
        return Colors::clNavy;
    case lsLogging:
    case lsLoggingStarted:
    case lsWaitingForStart:
        return Colors::clGreen;
    case lsDisconnected:
        return Colors::clRed;
    case lsWaitingForStop:
        // Its text goes to the stop row; the status cell keeps the status before it.
        break;
    }
    return Colors::clBlack;
}

TInfoCellLook InfoCellLook(const TInfoCell &cell)
{
    TInfoCellLook look;
    look.sText = cell.sText;

    // Row 0 returns early, so a title cell never gets a column-1 look or the notes alignment.
    if (cell.iRow == 0) {
        look.bTitle = true;
        look.clFill = Tint(Colors::clGray);
        look.clBorder = Border(Colors::clGray);
        look.iHAlign = 1;
        return look;
    }

    if (cell.iCol == 0) {
        look.clFill = Tint(Colors::clGray);
        look.clBorder = Border(Colors::clGray);
        look.iHAlign = 2;
    } else if (cell.bEditable) {
        // The navy tint marks the cell selected with the focus; value cells of a grid that is not
        // editable keep the default white fill and silver border.
        look.clFill = cell.bSelectedFocused ? Tint(Colors::clNavy) : Colors::clWhite;
        look.clBorder = ColorMath::CalcOpacity(Colors::clSilver, Colors::clLime, 0.5);
    }
    // Applies to both the label and the value cell of the notes row; the delegate wraps any
    // top-aligned text.
    if (cell.kind == TInfoGridKind::DBSessionInfo && cell.iRow == kSessionNotesRow)
        look.iVAlign = 0;
    // The special looks are for column 1 alone, so the statistics' timecode column stays plain
    // even on a peak row.
    if (cell.iCol != 1)
        return look;

    // An empty rowLabelEntry equals no entry, so a row without one never matches.
    const auto isLabel = [&cell](int entry) { return cell.rowLabelEntry == entry; };
    switch (cell.kind) {
    case TInfoGridKind::InstrumentInfo:
        if (cell.iRow == kInstrumentStatusRow) {
            look.bBold = true;
            look.clText = InstrumentStatusColor(cell.loggingStatus);
        } else if (cell.iRow == kInstrumentStopRow) {
            look.bBold = true;
            look.clText = Colors::clRed;
        }
        break;
    case TInfoGridKind::LoudnessData:
        if ((isLabel(Catalogue::PeakChannelLabel) || isLabel(Catalogue::PeakCountLabel)) && hasPeakValue(cell.sText))
            setRedLook(look);
        break;
    case TInfoGridKind::DBLoudnessMax:
        if (isLabel(Catalogue::PeakCountLabel) && hasPeakValue(cell.sText)) {
            setRedLook(look);
        } else if (isLabel(Catalogue::IntegratingLabel)) {
            const ThresholdColor::TThresholdLook rule = ThresholdColor::CellLook(
                withoutUnit(cell.sText), cell.rIntColorOptions, cell.bSelectedFocused);
            // When the rule does not apply, the cell keeps the look set above.
            if (rule.bApplies) {
                look.bBold = rule.bBold;
                look.clText = rule.clText;
                look.clFill = rule.clFill;
                look.clBorder = rule.clBorder;
            }
        }
        break;
    case TInfoGridKind::DBLoudnessConfig:
        if (isLabel(Catalogue::InstrumentTypeLabel))
            look.sText = InstrumentDescription::read(cell.sText).sTypeName;
        break;
    case TInfoGridKind::DBSessionInfo:
    case TInfoGridKind::LoudnessCFG:
    case TInfoGridKind::SessionInfo:
        break;
    }
    return look;
}

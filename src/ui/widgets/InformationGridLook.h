#pragma once

// The look of one cell of an information grid, decided without any widget: fill,
// border, text colour and weight, placement and the text shown. The grids paint what
// this gives, and tests check the rules here.

#include "settings/OptionRecords.h"
#include "settings/SharedRecords.h"

#include <QString>

#include <optional>

// The information grids of the program; each has its own special cells.
enum class TInfoGridKind {
    DBSessionInfo,    // sgDBSessionInfo: session header on the database page
    DBLoudnessConfig, // sgDBLoudnessConfig: stored loudness configuration
    DBLoudnessMax,    // sgDBLoudnessMax: session statistics (label, value, timecode)
    LoudnessData,     // sgLoudnessData: live values
    LoudnessCFG,      // sgLoudnessCFG: live loudness configuration
    SessionInfo,      // sgSessionInfo: live session header, may be editable
    InstrumentInfo,   // sgInstrumentInfo: the active instrument and its status
};

// What the painter knows about the cell.
struct TInfoCell
{
    TInfoGridKind kind = TInfoGridKind::SessionInfo;
    int iCol = 0;
    int iRow = 0;
    QString sText;
    // The catalogue entry the row is labelled with, if any: special rows are known by
    // it, whatever language the label is written in.
    std::optional<int> rowLabelEntry;
    // The logging status the cell's text tells, for the instrument's status cell.
    std::optional<TLoggingStatus> loggingStatus;
    bool bEditable = false;
    bool bSelectedFocused = false;
    // Threshold colours of the integrated loudness (statistics grid only).
    TTableColorOptions rIntColorOptions;
};

struct TInfoCellLook
{
    TColor clFill = Colors::clWhite;
    TColor clBorder = Colors::clSilver;
    TColor clText = Colors::clBlack;
    bool bBold = false;
    // As AlignText takes them: 0 left or top, 1 centred, 2 right or bottom.
    int iHAlign = 0;
    int iVAlign = 1;
    // The title row: centred over the whole grid width, the cell not shrunk.
    bool bTitle = false;
    QString sText;
};

// Rows whose look is their own.
inline constexpr int kInstrumentStatusRow = 4;
inline constexpr int kInstrumentStopRow = 5;
inline constexpr int kSessionNotesRow = 7;

TInfoCellLook InfoCellLook(const TInfoCell &cell);

// The status colour of the instrument grid for a logging status: black when the cell
// tells none.
TColor InstrumentStatusColor(std::optional<TLoggingStatus> status);

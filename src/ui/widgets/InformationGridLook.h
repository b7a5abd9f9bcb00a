#pragma once

// The look of one cell of an information grid, decided without any widget: fill,
// border, text colour and weight, placement and the text shown. The grids paint what
// this gives, and tests check the rules here.

#include "core/OptionRecords.h"

#include <QString>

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
    // The text of column 0 in the cell's row: special rows are found by their label.
    QString sRowLabel;
    int iLNG = 0;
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
    // As AllignText takes them: 0 left or top, 1 centred, 2 right or bottom.
    int iHAllign = 0;
    int iVAllign = 1;
    // The title row: centred over the whole grid width, the cell not shrunk.
    bool bTitle = false;
    QString sText;
};

// Rows whose look is their own.
inline constexpr int kInstrumentStatusRow = 4;
inline constexpr int kInstrumentStopRow = 5;
inline constexpr int kSessionNotesRow = 7;

TInfoCellLook InfoCellLook(const TInfoCell &cell);

// The status colour of the instrument grid for a status text in the given language:
// black when the text is none of the known states.
TColor InstrumentStatusColor(const QString &sStatus, int iLNG);

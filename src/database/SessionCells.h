#pragma once

// The text of one cell of the session data grid, as the grid shows it and the exports
// write it: the row number from 1, the timecode, the peak channel as a whole number
// and the levels with one decimal. One place, so the grid, the CSV file and the report
// can never disagree about a value.

#include "core/DataSelection.h"

#include <QString>

class TSessionSamples;

namespace SessionCells {

// Sample `row` (from 0) of the loaded samples, in the given column.
QString Text(const TSessionSamples &samples, int row, DataSelection::DataColumn column);

} // namespace SessionCells

#pragma once

// The text of one cell of the session data grid, as the grid shows it and the exports
// write it: the row number from 1, the timecode, the peak channel as a whole number
// and the levels with one decimal. One place, so the grid, the CSV file and the report
// can never disagree about a value. (The grid's "#" of filtered samples is their
// number in the session instead, TSessionSample::iNumber; the exports keep numbering
// the rows they write, so their files stay as they were.)

#include "settings/DataSelection.h"

#include <QString>
#include <QStringView>

class TSessionSamples;

namespace SessionCells {

// What a cell shows, before it becomes text: a whole number (the row number, the peak
// channel), a level (one decimal, NumberText::fixedOne) or the stored timecode as it
// stands. The exports format these themselves, as bytes, for speed.
struct TCellValue
{
    enum class Kind { Integer, Level, TimeCode };
    Kind kind = Kind::Integer;
    int iInteger = 0;
    double fLevel = 0;
    QStringView sTimeCode;
};

// The timecode view is valid while the samples are unchanged.
TCellValue Value(const TSessionSamples &samples, int row, DataSelection::DataColumn column);

// Sample `row` (from 0) of the loaded samples, in the given column.
QString Text(const TSessionSamples &samples, int row, DataSelection::DataColumn column);

} // namespace SessionCells

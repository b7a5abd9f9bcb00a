#pragma once

// The holes of the loaded samples in the statistics grid: its last two rows, apart from
// the statistics the data selection chooses, so they never move with them. "Gaps.:"
// gives the number of gaps and the timecode after the longest (a double click goes
// there, as for every statistic), "Missing.:" the seconds missing.

class InformationGrid;
struct SessionGaps;

namespace GapStatisticsRows {

// Without gaps found (no samples loaded) the labels stand alone.
void Write(InformationGrid &grid, const SessionGaps *gaps);

} // namespace GapStatisticsRows

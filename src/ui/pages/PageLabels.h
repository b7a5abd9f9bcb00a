#pragma once

// The row labels that the logging page and the database page write alike into their
// information grids.

#include <initializer_list>

class InformationGrid;

namespace PageLabels {

// Column 0 from row `first` on, one catalogue entry a row, in the language.
void Write(InformationGrid &grid, int first, std::initializer_list<int> entries, int iLNG);
// The loudness configuration's labels, peak mode to filter, from row `first` on.
void WriteConfiguration(InformationGrid &grid, int first, int iLNG);

} // namespace PageLabels

/*
 * Writes row labels into column 0 of an information grid, one catalogue entry per row from a given
 * row on. The configuration set is a fixed list of ten labels.
 */
#include "ui/pages/PageLabels.h"

#include "text/CatalogueRows.h"
#include "ui/widgets/InformationGrid.h"

namespace PageLabels {

// An empty list writes nothing. Rows are not checked against the grid's size.
void Write(InformationGrid &grid, int first, std::initializer_list<int> entries, int iLNG)
{
    int row = first;
    for (const int entry : entries)
        grid.setLabel(row++, entry, iLNG);
}

// With first = 1, the ten labels fill rows 1 to 10, from peak mode down to filter.
void WriteConfiguration(InformationGrid &grid, int first, int iLNG)
{
    Write(grid, first,
          {Catalogue::PeakModeLabel, Catalogue::CaptureModeLabel, Catalogue::ScaleModeLabel, Catalogue::ReferenceLabel,
           Catalogue::ShorttermWindowLabel, Catalogue::GateLevelLabel, Catalogue::GateModeLabel,
           Catalogue::ReferenceLevelLabel, Catalogue::PeakLevelLabel, Catalogue::FilterLabel},
          iLNG);
}

} // namespace PageLabels

/*
 * Writes the last two rows of the statistics grid for the loaded samples' gaps. The "Gaps.:" row
 * holds the number of gaps and, in column 2, the timecode after the gap that misses the most
 * seconds. The "Missing.:" row holds the total seconds missing. With no gaps given, only the
 * labels are written.
 */
#include "ui/pages/GapStatisticsRows.h"

#include "ui/widgets/InformationGrid.h"
#include "verdict/SessionGaps.h"

#include <QCoreApplication>

#include <algorithm>

namespace GapStatisticsRows {

void Write(InformationGrid &grid, const SessionGaps *gaps)
{
    // The rows are counted back from rowCount(), so in a 12-row grid the gaps go in row 10 and the
    // missing seconds in row 11.
    const int iGapsRow = grid.rowCount() - 2;
    const int iMissingRow = grid.rowCount() - 1;
    grid.setCell(0, iGapsRow, QCoreApplication::translate("GapStatisticsRows", "Gaps.:"));
    grid.setCell(0, iMissingRow, QCoreApplication::translate("GapStatisticsRows", "Missing.:"));
    QString sCount, sLongestAt, sMissing;
    if (gaps) {
        sCount = QString::number(gaps->gaps.size());
        // max_element returns the first of several equally long gaps; on an empty list it returns
        // cend(), so column 2 stays empty.
        const auto longest = std::max_element(
            gaps->gaps.cbegin(), gaps->gaps.cend(),
            [](const SessionGap &a, const SessionGap &b) { return a.iMissingSeconds < b.iMissingSeconds; });
        if (longest != gaps->gaps.cend())
            sLongestAt = longest->sTimeCodeAfter;
        sMissing = QCoreApplication::translate("GapStatisticsRows", "%1 s").arg(gaps->iMissingSeconds);
    }
    // These cells are written even when gaps is null, so empty strings replace whatever an earlier
    // session left there.
    grid.setCell(1, iGapsRow, sCount);
    grid.setCell(2, iGapsRow, sLongestAt);
    grid.setCell(1, iMissingRow, sMissing);
    grid.setCell(2, iMissingRow, QString());
}

} // namespace GapStatisticsRows

/*
 * Turns one loaded sample into the text of one grid column: the row number, the sample's timecode,
 * the peak channel as an integer, or one of four levels through NumberText::fixedOne.
 */
#include "database/SessionCells.h"

#include "core/NumberText.h"
#include "database/SessionSamples.h"

namespace SessionCells {

QString Text(const TSessionSamples &samples, int row, DataSelection::DataColumn column)
{
    using DataSelection::DataColumn;
    const TSessionSample &sample = samples.at(row);
    switch (column) {
    case DataColumn::Number:
        // row counts from 0 but is shown from 1: row 0 gives "1".
        return QString::number(row + 1);
    case DataColumn::TimeCode:
        return samples.timeCode(row).toString();
    case DataColumn::PeakChannel:
        return QString::number(sample.iPeakChannel);
    case DataColumn::PeakLevel:
        return NumberText::fixedOne(sample.fInstantaneousPeak);
    case DataColumn::ShortTermMax:
        return NumberText::fixedOne(sample.fLoudnessHi);
    case DataColumn::ShortTermMin:
        return NumberText::fixedOne(sample.fLoudnessLo);
    case DataColumn::Integrating:
        return NumberText::fixedOne(sample.fLoudnessInt);
    }
    return {};
}

} // namespace SessionCells

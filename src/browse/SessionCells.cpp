/*
 * Turns one loaded sample into a typed cell value, then into text, so that every caller converts a
 * column the same way.
 */
#include "browse/SessionCells.h"

#include "store/SessionSamples.h"
#include "text/NumberText.h"

namespace SessionCells {

// Each column reads one field of sample `row`. The Number column gives row + 1, so row 0 shows 1.
// A column the switch does not name gets a default TCellValue: an Integer 0.
TCellValue Value(const TSessionSamples &samples, int row, DataSelection::DataColumn column)
{
    using DataSelection::DataColumn;
    using Kind = TCellValue::Kind;
    // The sample is fetched before the switch, so `row` must be valid even for the Number and
    // TimeCode columns, which do not use it.
    const TSessionSample &sample = samples.at(row);
    switch (column) {
    case DataColumn::Number:
        return {Kind::Integer, row + 1, 0, {}};
    case DataColumn::TimeCode:
        return {Kind::TimeCode, 0, 0, samples.timeCode(row)};
    case DataColumn::PeakChannel:
        return {Kind::Integer, sample.iPeakChannel, 0, {}};
    case DataColumn::PeakLevel:
        return {Kind::Level, 0, sample.fInstantaneousPeak, {}};
    case DataColumn::ShortTermMax:
        return {Kind::Level, 0, sample.fLoudnessHi, {}};
    case DataColumn::ShortTermMin:
        return {Kind::Level, 0, sample.fLoudnessLo, {}};
    case DataColumn::Integrating:
        return {Kind::Level, 0, sample.fLoudnessInt, {}};
    }
    return {};
}

QString Text(const TSessionSamples &samples, int row, DataSelection::DataColumn column)
{
    // Text is made only from the value's kind, so a new column needs just a case in Value with an
    // existing kind.
    const TCellValue value = Value(samples, row, column);
    switch (value.kind) {
    case TCellValue::Kind::Integer:
        return QString::number(value.iInteger);
    case TCellValue::Kind::Level:
        return NumberText::fixedOne(value.fLevel);
    case TCellValue::Kind::TimeCode:
        return value.sTimeCode.toString();
    }
    return {};
}

} // namespace SessionCells

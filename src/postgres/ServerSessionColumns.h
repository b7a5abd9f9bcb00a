#pragma once

// The columns of a session's header that the program writes into the server's
// kst_sessions, named once for every statement that inserts a session there: the
// store's own insert at a session's start, the spool's forwarded start and the import
// of a file's sessions. The file's table has the same columns under the same names, so
// the import reads them from the file with the same list.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ServerSessionColumns {

// Every header column in the order its values are bound: identity and time stamp, the
// descriptive texts, the timecodes, the loudness configuration.
// clang-format off
inline constexpr std::array<std::string_view, 21> kHeader{
    "sReportId", "iVersion", "dtDateTime",
    "sInstrument", "sTitle", "sNo", "sOperator", "sFormat", "sNotes",
    "sTimeCodeStart", "sTimeCodeEnd",
    "iLoudnessPeakMode", "iLoudnessCaptureMode", "iLoudnessScaleMode", "iLoudnessReferenceMode",
    "iLoudnessSlidingWindow", "fLoudnessGateLevel", "iLoudnessGateMode", "fLoudnessReferenceLevel",
    "fLoudnessPeakLevel", "iLoudnessFilter"};
// clang-format on

// kHeader as a list.
std::vector<std::string_view> header();

// The header columns known when a session starts, in kHeader's order: all but the
// timecodes, which its end writes.
std::vector<std::string_view> atStart();

// The columns joined by commas.
std::string list(const std::vector<std::string_view> &columns);

// "INSERT INTO kst_sessions (<columns>) VALUES ($1,...,$n)", followed by sTail.
std::string insert(const std::vector<std::string_view> &columns, std::string_view sTail = {});

} // namespace ServerSessionColumns

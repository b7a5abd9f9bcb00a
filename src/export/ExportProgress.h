#pragma once

// How a long export says how far it is and learns that the operator wants it to stop.
// The writer calls it now and then with the parts written so far and the number of
// parts (pages of a report, rows of a CSV file); it may call it from a thread of its
// own. A false answer stops the export: the writer then leaves no new file, keeps a
// file that was there before as it was, and returns ExportResult::Cancelled().

#include <functional>

using ExportProgress = std::function<bool(int iDone, int iTotal)>;

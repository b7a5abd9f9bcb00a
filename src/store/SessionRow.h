#pragma once

// A row of kst_sessions read back into a session header.

#include "settings/SharedRecords.h"

class TdbResultSet;

namespace SessionRow {

// The current row of a session list: report id, version as text, time stamp as stored,
// the texts, the timecodes and the loudness configuration. The meter peak bar level
// and the unknown field are not stored and read as 0; the configuration counts as
// valid. NULL values read as empty texts and zeros.
TSessionInfo Read(const TdbResultSet &sessions);

} // namespace SessionRow

#pragma once

// The verdict on the session report's first page, directly under the session
// information: the result and the profile judged by, the gaps in the record (how many,
// how many seconds missing), each rule of the profile with its value against its limit
// and, across the page, the source the profile's figures come from. Labels are in the
// report's language; the result and the rule texts are the verdict's own words, as
// vexo-export --verdict prints them.
//
// A report of a part of the session (a data filter) cannot judge it, and says so.

#include <QtGlobal>

class TPdfPageFrame;
struct LoudnessProfile;
struct TLoadedSession;

namespace PdfVerdictBlock {

// Draws the block across the page body from `top` (page coordinates) and returns the
// height it takes. iLNG: 0 English, 1 Danish.
qreal Draw(TPdfPageFrame &frame, qreal top, const TLoadedSession &session, const LoudnessProfile &profile, int iLNG);

} // namespace PdfVerdictBlock

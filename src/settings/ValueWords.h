#pragma once

// Words that stand in values rather than in labels: the worded names of the
// configuration codes ("3 Seconds", "Auto Resume", "Unknown" ...), the labels of the
// default letterhead ("Phone:", "Web:") and the default names of the chart's cursors.
// Files, the CSV and the settings keep them in English; the window and the Danish
// documents show them through this one table, so both say the same Danish.

#include <QString>

namespace ValueWords {

// A configuration value in the language: a code name in its Danish for Danish; any
// other value (a level with its unit, a scale or mode name the meter shows as it is)
// unchanged. Of an instrument description ("Unknown|" when none was stored) only the
// type, its first part, is looked up.
QString codeName(const QString &sValue, int iLNG);

// A line of the letterhead's user text with a leading label of the default text
// ("Phone: ...", "Web: ...") in the language; every other line as it is.
QString userTextLine(const QString &sLine, int iLNG);

// A cursor's name as shown: the default names ("Cursor 1.") in the language, a name
// the operator chose as it is. storedCursorName turns a shown default back into the
// stored one, so the settings keep it whatever language it was edited in.
QString cursorName(const QString &sName, int iLNG);
QString storedCursorName(const QString &sShown);

} // namespace ValueWords

#pragma once

// The operator's session texts (title, number, operator, format, notes) end up inside
// double-quoted SQL literals of older installations' tools, so the characters of
// Catalogue::IllegalCharacters() are never stored: they are removed, not rejected,
// and the operator is told once per cleaning.

#include <QString>

// Removes every occurrence of every illegal character from sText. False when
// anything was removed.
bool VerifyStringField(QString &sText);

// The message shown after a cleaning removed something: entry 163 naming all the
// illegal characters.
QString IllegalCharacterMessage(int iLNG);

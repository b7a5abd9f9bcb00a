#pragma once

// The characters of Catalogue::IllegalCharacters() are never stored in the operator's
// session texts (title, number, operator, format, notes), wherever they are typed:
// they are removed, not rejected, and the operator is told once per cleaning.

#include <QString>

// Removes every occurrence of every illegal character from sText. False when
// anything was removed.
bool VerifyStringField(QString &sText);

// The message shown after a cleaning removed something: entry 163 naming all the
// illegal characters.
QString IllegalCharacterMessage(int iLNG);

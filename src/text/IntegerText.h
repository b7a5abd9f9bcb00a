#pragma once

// The integer form of the settings file: decimal text, or hexadecimal after "$" or
// "0x", with an optional sign. Hexadecimal takes up to eight digits and is read as the
// bit pattern of a 32-bit value, so "$FF00000F" is a negative number, as colours with
// the system-colour marker are.

#include <QString>
#include <optional>

namespace IntegerText {

std::optional<qint32> parse(const QString &text);

// The value of one hexadecimal digit, -1 for anything else. ASCII digits and letters
// only: other scripts' digits are no number here.
int digitValue(QChar ch);

} // namespace IntegerText

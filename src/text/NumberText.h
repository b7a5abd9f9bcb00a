#pragma once

// The number forms of the whole program. The decimal separator is always ".",
// whatever the user's locale, so files, SQL and wire texts read the same everywhere.

#include <QString>
#include <optional>

namespace NumberText {

// Shortest general form with up to 15 significant digits: no thousands separator,
// scientific notation only below 0.00001 or with more than 15 integer digits.
// Used wherever a real is stored or transported as text.
QString general(double value);

// Fixed form with exactly one decimal, as levels are shown in grids and reports.
QString fixedOne(double value);

// A level as it is judged: one decimal, or more where the value has finer
// digits (up to six), so that -0.96 does not read as the -1.0 it was compared with.
QString level(double value);

// What stands where a value was not stored (NULL): no figure, so that it never reads
// as a level of the session, and the same in every language.
QString missing();

// Parses a decimal number written with "." (optional sign, optional exponent);
// surrounding blanks are allowed. Nothing else is accepted: no group separators,
// no "nan" or "inf", nothing that overflows a double.
std::optional<double> parseReal(const QString &text);

} // namespace NumberText

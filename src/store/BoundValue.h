#pragma once

// How a QVariant given as a statement's parameter reaches either store's driver: as NULL,
// a real, a whole number or a text. The filter values and the session header's values are
// bound by this one rule in the file and on the server; each driver then binds the kind
// its own way (the server's as the text of the value).

#include <QVariant>

namespace BoundValue {

enum class Kind { Null, Real, Whole, Text };

// An invalid or null QVariant is NULL; reals and whole numbers (a Boolean is 0 or 1) keep
// their kind; every other value is bound as its text, which the column's type then reads
// (the file's affinity makes a report version "1" the integer 1 in iVersion).
Kind kindOf(const QVariant &value);

} // namespace BoundValue

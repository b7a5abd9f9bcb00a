#pragma once

// A stored value encoded as SQLite's quote() renders it, made here rather than by the
// database, for a day of samples read in one pass. Text, integers, NULL and blobs come
// out exactly as quote() gives them. A real is written as SQLite's printf writes it:
// in 15 significant digits when those read back as the same number, else by SQLite's
// own printf in its 20-digit exponent form; the 15 digits are rounded correctly here,
// where SQLite 3's printf may round a rare value differently. A record made with it
// that does not match a seal is therefore no proof of a change: check it again on the
// database's own encoding.

#include <SQLiteCpp/Column.h>

#include <string>

namespace QuotedValue {

void append(std::string &record, const SQLite::Column &value);
// The encoding of a real value.
void appendReal(std::string &record, double value);

} // namespace QuotedValue

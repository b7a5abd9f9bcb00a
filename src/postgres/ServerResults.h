#pragma once

// What the server's answers read as: a result set with the file's column names and the
// types the file's rows give, and a sample's level and whole number as the file gives
// them. Apart from the store so that each of its parts reads alike.

#include "store/dbResultSet.h"

#include <pqxx/pqxx>

#include <charconv>

namespace ServerResults {

// Whole numbers as 64-bit integers, reals as doubles, every other value as its text,
// NULL as an invalid QVariant.
TdbResultSet resultSet(const pqxx::result &rows);
// A level as the file gives it: NULL reads as 0. Inline: a load reads five per sample.
inline double level(const pqxx::field &field)
{
    if (field.is_null())
        return 0.0;
    double value = 0.0;
    const char *text = field.c_str();
    std::from_chars(text, text + field.size(), value);
    return value;
}

// NULL reads as 0.
inline int whole(const pqxx::field &field)
{
    int value = 0;
    if (!field.is_null())
        std::from_chars(field.c_str(), field.c_str() + field.size(), value);
    return value;
}

} // namespace ServerResults

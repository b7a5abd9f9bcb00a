#pragma once

// The columns of a session's header that the program writes into the server's
// kst_sessions, as the tables' description (SessionTables) names them, for every
// statement that inserts a session there: the store's own insert at a session's start,
// the spool's forwarded start and the import of a file's sessions. The file's table has the same columns under the same names, so
// the import reads them from the file with the same list.

#include "store/SessionTables.h"

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace ServerSessionColumns {

// Every header column, in the table's order (SessionTables): all but the row's id.
inline constexpr std::size_t kHeaderSize = std::size(SessionTables::kSessionColumns) - 1;
// A column's place among them.
constexpr std::size_t headerIndex(std::string_view column)
{
    return SessionTables::indexOf(SessionTables::kSessions, column) - 1;
}

// The header columns as a list.
std::vector<std::string_view> header();

// The header columns known when a session starts, in the table's order: all but the
// timecodes, which its end writes.
std::vector<std::string_view> atStart();

// The columns joined by commas.
std::string list(const std::vector<std::string_view> &columns);

// "INSERT INTO kst_sessions (<columns>) VALUES ($1,...,$n)", followed by sTail.
std::string insert(const std::vector<std::string_view> &columns, std::string_view sTail = {});

} // namespace ServerSessionColumns

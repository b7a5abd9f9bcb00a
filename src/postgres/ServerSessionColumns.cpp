/*
 * Builds the column lists and the INSERT text for kst_sessions from SessionTables' description.
 * header() takes the server dialect's inserted columns, and atStart() the columns written at a
 * session's start. list joins names with commas, and insert numbers its placeholders in the
 * columns' order.
 */
#include "postgres/ServerSessionColumns.h"

namespace ServerSessionColumns {

namespace {

std::vector<std::string_view> names(const SessionTables::Columns &columns)
{
    std::vector<std::string_view> result;
    result.reserve(columns.size());
    for (const SessionTables::Column *column : columns)
        result.push_back(column->name);
    return result;
}

} // namespace

std::vector<std::string_view> header()
{
    return names(SessionTables::inserted(SessionTables::kSessions, SessionTables::Dialect::Server));
}

std::vector<std::string_view> atStart()
{
    return names(SessionTables::written(SessionTables::kSessions, SessionTables::kAtStart));
}

std::string list(const std::vector<std::string_view> &columns)
{
    std::string sList;
    for (const std::string_view column : columns) {
        if (!sList.empty())
            sList += ',';
        sList += column;
    }
    return sList;
}

// Placeholders run from $1 in column order, so three columns give "VALUES ($1,$2,$3)". A space
// separates the tail only when there is one.
std::string insert(const std::vector<std::string_view> &columns, std::string_view sTail)
{
    std::string sValues;
    for (std::size_t i = 1; i <= columns.size(); ++i)
        sValues += (i == 1 ? "$" : ",$") + std::to_string(i);
    std::string sql = "INSERT INTO kst_sessions (" + list(columns) + ") VALUES (" + sValues + ")";
    if (!sTail.empty())
        sql += ' ';
    sql += sTail;
    return sql;
}

} // namespace ServerSessionColumns

#include "postgres/ServerSessionColumns.h"

#include <algorithm>
#include <iterator>

namespace ServerSessionColumns {

std::vector<std::string_view> header()
{
    return {kHeader.cbegin(), kHeader.cend()};
}

std::vector<std::string_view> atStart()
{
    std::vector<std::string_view> columns;
    std::copy_if(kHeader.cbegin(), kHeader.cend(), std::back_inserter(columns),
                 [](std::string_view column) { return !column.starts_with("sTimeCode"); });
    return columns;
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

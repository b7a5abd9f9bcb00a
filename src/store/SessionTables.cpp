/*
 * Builds column lists and statement texts for the session tables from their column descriptions,
 * for the SQLite file and the server alike. Selector functions gather pointers into a table's own
 * column list. The text builders then join those columns in that same order, so the values bound
 * for a statement must follow it. The dialect decides between "?" and numbered "$n" placeholders.
 */
#include "store/SessionTables.h"

#include "store/SessionStore.h"

namespace SessionTables {

QVariant detail::storedTitle(const TSessionInfo &session)
{
    return SessionStore::StoredTitle(session);
}

Columns fileColumns(const Table &table)
{
    Columns columns;
    for (const Column &column : table.columns) {
        if (column.inFile())
            columns.push_back(&column);
    }
    return columns;
}

Columns written(const Table &table, unsigned writes)
{
    Columns columns;
    for (const Column &column : table.columns) {
        // The writes field is a bit mask: a column is taken when it shares any bit with the
        // argument, so a combined mask selects the union.
        if (column.writes & writes)
            columns.push_back(&column);
    }
    return columns;
}

const Columns &sessionColumnsWritten(Write write)
{
    // Each list is built on the first call and kept. The references returned stay valid for the
    // rest of the run.
    static const Columns atStart = written(kSessions, kAtStart);
    static const Columns whole = written(kSessions, kWhole);
    static const Columns byEdit = written(kSessions, kByEdit);
    switch (write) {
    case kAtStart:
        return atStart;
    case kWhole:
        return whole;
    case kByEdit:
        return byEdit;
    case kNever:
        break;
    }
    // kNever, or any value outside the cases, gives an empty list.
    static const Columns none;
    return none;
}

Columns named(const Table &table, std::initializer_list<std::string_view> names)
{
    Columns columns;
    // The order follows the names given, not the table's column order.
    for (const std::string_view name : names)
        columns.push_back(&column(table, name));
    return columns;
}

Columns inserted(const Table &table, Dialect dialect)
{
    Columns columns;
    for (const Column &column : table.columns) {
        // nId is never in an insert. The file dialect also leaves out the columns the file does
        // not hold.
        if (column.name != "nId" && (dialect == Dialect::Server || column.inFile()))
            columns.push_back(&column);
    }
    return columns;
}

Columns fileValues(const Table &table)
{
    Columns columns;
    for (const Column &column : table.columns) {
        if (column.inFile() && column.name != "nId" && column.name != kReportId)
            columns.push_back(&column);
    }
    return columns;
}

std::string list(const Columns &columns)
{
    std::string text;
    for (const Column *column : columns) {
        if (!text.empty())
            text += ',';
        text += column->name;
    }
    return text;
}

std::string aliasedList(const Columns &columns)
{
    std::string text;
    for (const Column *column : columns) {
        if (!text.empty())
            text += ',';
        // Each column is aliased to its own quoted name, e.g. sTitle AS "sTitle". PostgreSQL folds
        // unquoted names to lower case, so the quotes keep the result's names as written.
        text.append(column->name).append(" AS \"").append(column->name).append("\"");
    }
    return text;
}

std::string placeholders(Dialect dialect, std::size_t count, int first)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        // The file dialect repeats "?". The server dialect counts from `first`: a count of 3 with
        // first 2 gives $2,$3,$4.
        text += dialect == Dialect::File ? std::string("?") : "$" + std::to_string(first + int(i));
    }
    return text;
}

std::string createInFile(const Table &table)
{
    std::string text = "CREATE TABLE IF NOT EXISTS " + std::string(table.name) + " (";
    const Columns columns = fileColumns(table);
    for (const Column *column : columns) {
        // Pointers are compared, so a comma goes before every column but the first.
        if (column != columns.front())
            text += ',';
        text.append(column->name).append(" ").append(column->fileType);
    }
    return text + ");";
}

std::string insert(const Table &table, const Columns &columns, Dialect dialect, std::string_view tail)
{
    std::string text = "INSERT INTO " + std::string(table.name) + " (" + list(columns) + ") VALUES ("
                       + placeholders(dialect, columns.size()) + ")";
    // A tail, when given, follows the VALUES list after a space.
    if (!tail.empty())
        text.append(" ").append(tail);
    return text;
}

std::string update(const Table &table, const Columns &columns, Dialect dialect)
{
    std::string text = "UPDATE " + std::string(table.name) + " SET ";
    int index = 1;
    for (const Column *column : columns) {
        if (index > 1)
            text += ',';
        // Each column takes the next number, and the report id in WHERE takes the one after the
        // last. Two columns give "a=$1,b=$2 WHERE <report id>=$3", so the report id's value is
        // bound last.
        text.append(column->name).append("=").append(placeholders(dialect, 1, index++));
    }
    return text.append(" WHERE ").append(kReportId).append("=").append(placeholders(dialect, 1, index));
}

const std::string &loadedSampleColumns()
{
    static const std::string columns = list(named(
        kSamples, {"sTimeCode", "fInstantaneousPeak", "fLoudnessHi", "fLoudnessLo", "fLoudnessInt", "iPeakChannel"}));
    return columns;
}

QVariant headerValue(const Column &column, const TSessionInfo &session, double dtStamp)
{
    // A column without a value function stores the time stamp passed in.
    return column.value ? column.value(session) : QVariant(dtStamp);
}

} // namespace SessionTables

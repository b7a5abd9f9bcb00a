#pragma once

// The two tables a session is stored in, described once: kst_sessions (one header row per
// session) and kst_loudness_levels (one row per sample), each column in the order the
// tables hold them, with the type the file and the server declare for it and which of the
// stores' writes set it. Both stores build their statements from here, so that a column is
// named in one place.
//
// The file's CREATE statements are built from here and are its format to the byte. The
// server's tables are made by the steps of its layout (PostgresSessionStore,
// ServerArchiveLayout), which are history: they stay as written when this description
// changes. So does the seal's choice of sealed columns and their order (SessionChain).

#include "settings/SharedRecords.h"

#include <QVariant>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SessionTables {

// The file's "?" placeholders, or the server's "$1", "$2", ...
enum class Dialect { File, Server };

// Which of the stores' writes of a session's header set a column.
enum Write : unsigned {
    kNever = 0,
    // The session's insert at its start.
    kAtStart = 1,
    // The rewrite of the whole header (UpdateSession, and a session's end).
    kWhole = 2,
    // The operator's edit of the descriptive information.
    kByEdit = 4,
};

struct Column
{
    std::string_view name;
    // The type the file declares (empty: the file has no such column), as written after
    // the name in its CREATE statement.
    std::string_view fileType;
    // The server's type, as a value bound for the column is cast to.
    std::string_view serverType;
    unsigned writes = kNever;
    // A header column's value for the session, as both stores bind it. None for the row's
    // id, which the store gives, and for the time stamp, which the caller gives.
    QVariant (*value)(const TSessionInfo &session) = nullptr;

    constexpr bool inFile() const { return !fileType.empty(); }
};

struct Table
{
    std::string_view name;
    std::span<const Column> columns;
};

using Columns = std::vector<const Column *>;

namespace detail {
template <QString TSessionInfo::*text>
QVariant textOf(const TSessionInfo &session)
{
    return session.*text;
}
template <auto setting>
QVariant settingOf(const TSessionInfo &session)
{
    return session.rLoudnessSetup.*setting;
}
QVariant storedTitle(const TSessionInfo &session);
} // namespace detail

// Set by the header's writes; and by the operator's edit as well.
constexpr unsigned kHeaderWrites = kAtStart | kWhole;
constexpr unsigned kEditableWrites = kAtStart | kWhole | kByEdit;

// clang-format off
inline constexpr Column kSessionColumns[] = {
    {"nId", "INTEGER PRIMARY KEY ASC", "bigint"},
    {"sReportId", "TEXT", "text", kAtStart, detail::textOf<&TSessionInfo::sReportID>},
    {"iVersion", "INTEGER", "integer", kHeaderWrites, detail::textOf<&TSessionInfo::sReportVersion>},
    {"dtDateTime", "REAL", "double precision", kEditableWrites},
    {"sInstrument", "TEXT", "text", kHeaderWrites, detail::textOf<&TSessionInfo::sInstrument>},
    {"sTitle", "TEXT", "text", kEditableWrites, detail::storedTitle},
    {"sNo", "TEXT", "text", kEditableWrites, detail::textOf<&TSessionInfo::sShowNumber>},
    {"sOperator", "TEXT", "text", kEditableWrites, detail::textOf<&TSessionInfo::sOperatorName>},
    {"sFormat", "TEXT", "text", kEditableWrites, detail::textOf<&TSessionInfo::sFormat>},
    {"sNotes", "TEXT", "text", kEditableWrites, detail::textOf<&TSessionInfo::sNotes>},
    {"sTimeCodeStart", "TEXT", "text", kWhole, detail::textOf<&TSessionInfo::sTimeCodeStart>},
    {"sTimeCodeEnd", "TEXT", "text", kWhole, detail::textOf<&TSessionInfo::sTimeCodeEnd>},
    {"iLoudnessPeakMode", "INTEGER", "integer", kHeaderWrites, detail::settingOf<&TLoudnessSetup::iPeakMode>},
    {"iLoudnessCaptureMode", "INTEGER", "integer", kHeaderWrites, detail::settingOf<&TLoudnessSetup::iCapture>},
    {"iLoudnessScaleMode", "INTEGER", "integer", kHeaderWrites, detail::settingOf<&TLoudnessSetup::iScaleMode>},
    {"iLoudnessReferenceMode", "INTEGER", "integer", kHeaderWrites, detail::settingOf<&TLoudnessSetup::iReference>},
    {"iLoudnessSlidingWindow", "INTEGER", "integer", kHeaderWrites, detail::settingOf<&TLoudnessSetup::iSlidingWindow>},
    {"fLoudnessGateLevel", "REAL", "double precision", kHeaderWrites, detail::settingOf<&TLoudnessSetup::fGateLevel>},
    {"iLoudnessGateMode", "INTEGER", "integer", kHeaderWrites, detail::settingOf<&TLoudnessSetup::iGateMode>},
    {"fLoudnessReferenceLevel", "REAL", "double precision", kHeaderWrites, detail::settingOf<&TLoudnessSetup::fReferenceLevel>},
    {"fLoudnessPeakLevel", "REAL", "double precision", kHeaderWrites, detail::settingOf<&TLoudnessSetup::fMeterPeakLevel>},
    {"iLoudnessFilter", "INTEGER", "integer", kHeaderWrites, detail::settingOf<&TLoudnessSetup::iFilter>},
};

// A sample's values are bound by each store in this order (the per-sample path binds
// them one by one, without going through this table).
inline constexpr Column kSampleColumns[] = {
    {"nId", "INTEGER PRIMARY KEY ASC", "bigint"},
    {"sReportId", "TEXT", "text"},
    // The server numbers every sample in its session; the file's order is its nId.
    {"iSampleNumber", "", "integer"},
    {"iVersion", "INTEGER", "integer"},
    // The file declares it with two spaces before its type: the CREATE text is kept in
    // every file as it was written.
    {"dtDateTime", " DATETIME", "double precision"},
    {"sTimeCode", "TEXT", "text"},
    {"iPeakChannel", "INTEGER", "integer"},
    {"fInstantaneousPeak", "REAL", "double precision"},
    {"fLoudnessHi", "REAL", "double precision"},
    {"fLoudnessLo", "REAL", "double precision"},
    {"fLoudnessInt", "REAL", "double precision"},
};
// clang-format on

inline constexpr Table kSessions{"kst_sessions", kSessionColumns};
inline constexpr Table kSamples{"kst_loudness_levels", kSampleColumns};

// The key every per-session statement finds its rows by.
inline constexpr std::string_view kReportId = "sReportId";

// The column's position in the table; a name it does not hold fails the build where it
// is used in a constant expression.
constexpr std::size_t indexOf(const Table &table, std::string_view name)
{
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (table.columns[i].name == name)
            return i;
    }
    throw "no such column";
}
constexpr const Column &column(const Table &table, std::string_view name)
{
    return table.columns[indexOf(table, name)];
}

constexpr std::size_t fileColumnCount(const Table &table)
{
    std::size_t count = 0;
    for (const Column &column : table.columns)
        count += column.inFile() ? 1 : 0;
    return count;
}

// The table's columns that the file holds, or that a write in `writes` sets, in order.
Columns fileColumns(const Table &table);
Columns written(const Table &table, unsigned writes);
// The session columns one of the header's writes sets, made once for both stores.
const Columns &sessionColumnsWritten(Write write);
// Columns by name, in the order given.
Columns named(const Table &table, std::initializer_list<std::string_view> names);
// The columns that a row's insert gives, in the file or on the server: all but the row's
// id, which the database gives.
Columns inserted(const Table &table, Dialect dialect);
// The file's columns but its row id and key: what one of its rows holds beyond them.
Columns fileValues(const Table &table);

// The names joined by commas; on the server each with the file's spelling as its name in
// the result ("nId AS \"nId\""), which the server would otherwise give in lower case.
std::string list(const Columns &columns);
std::string aliasedList(const Columns &columns);
// "?,?,?" or "$first,...", one per column.
std::string placeholders(Dialect dialect, std::size_t count, int first = 1);

// "CREATE TABLE IF NOT EXISTS <table> (<column> <file type>,...);" as every file has it.
std::string createInFile(const Table &table);
// "INSERT INTO <table> (<columns>) VALUES (<placeholders>)", then the tail when given.
std::string insert(const Table &table, const Columns &columns, Dialect dialect, std::string_view tail = {});
// "UPDATE <table> SET <column>=<placeholder>,... WHERE sReportId=<placeholder>": the key's
// value is bound after the columns'.
std::string update(const Table &table, const Columns &columns, Dialect dialect);

// The columns a session's load reads, in the order TSessionSamples takes them: the
// timecode, the levels in the order of TMissingLevel's flags, the peak channel.
const std::string &loadedSampleColumns();

// The columns a session's load reads, in the order TSessionSamples takes them: the
// timecode, the levels in the order of TMissingLevel's flags, the peak channel.
const std::string &loadedSampleColumns();

// A header column's value for the session; the time stamp is `dtStamp`.
QVariant headerValue(const Column &column, const TSessionInfo &session, double dtStamp);

} // namespace SessionTables

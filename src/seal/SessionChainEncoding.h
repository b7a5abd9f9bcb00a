#pragma once

// The seal's encoding of single values: SQLite's quote() of the value as the session
// file holds it (docs/session-seal.md), rendered here so that a day of samples is not
// sent through quote() value by value. The file's rows and the server's rows are both
// encoded through this one rendering, so a session chains to the same bytes on either
// store.
//
// NULL, integers, texts and blobs are rendered as quote() renders them. A real with one
// decimal within kShortRealLimit (what the meter writes: -23.1, -23.0) is rendered
// directly: quote() prints fifteen significant digits with at least one decimal, which
// for such a value are its digits. Every other real (zero and negative zero, more
// decimals, large or tiny values) is rendered by SQLite's own quote() on a database in
// memory, opened when the first such value is met, once for each value: its digits
// come from SQLite's own formatting (fifteen significant digits when they read back as
// the same number, else twenty in exponent form), which no other formatting repeats to
// the last digit. Throws SQLite::Exception should SQLite fail.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3_value;
namespace SQLite {
class Column;
}

class SessionChainEncoding
{
public:
    // Reals below this magnitude with one decimal are rendered without SQLite.
    static constexpr double kShortRealLimit = 1e5;

    SessionChainEncoding();
    ~SessionChainEncoding();
    SessionChainEncoding(const SessionChainEncoding &) = delete;
    SessionChainEncoding &operator=(const SessionChainEncoding &) = delete;

    static void appendNull(std::string &encoding);
    static void appendInteger(std::string &encoding, std::int64_t value);
    // quote() ends a text at its first NUL byte, so this does too.
    static void appendText(std::string &encoding, std::string_view text);
    static void appendBlob(std::string &encoding, std::string_view bytes);
    void appendReal(std::string &encoding, double value);
    // A value of a row being read (sqlite3_column_value), by the storage class it holds.
    // Reading it is safe only while no other thread uses the connection: the caller holds
    // the connection's mutex, or the connection has none.
    void appendValue(std::string &encoding, sqlite3_value *value);
    // The same for a column read through SQLiteCpp, before it was read as another type.
    void appendColumn(std::string &encoding, const SQLite::Column &column);

private:
    // The rendering of a real outside the short ones, by SQLite.
    const std::string &quotedReal(double value);

    struct Memory;
    std::unique_ptr<Memory> m_memory;
    // The reals rendered by SQLite so far, by their bits (so 0.0 and -0.0 stay apart).
    std::unordered_map<std::uint64_t, std::string> m_reals;
    // The short reals rendered last, by their bits, each in the place its bits hash to:
    // a session's levels repeat, and a rendering taken from here spares the test that
    // the value is short.
    struct ShortReal
    {
        std::uint64_t bits = 0;
        std::uint8_t length = 0;
        char text[15] = {};
    };
    static constexpr int kShortRealsKeptBits = 10;
    std::unique_ptr<std::array<ShortReal, 1 << kShortRealsKeptBits>> m_shortReals;
};

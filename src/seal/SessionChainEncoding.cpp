#include "seal/SessionChainEncoding.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// More distinct reals than a session's levels hold start the memory anew.
constexpr std::size_t kRealsKept = 1 << 16;

// The tenths of a short real, or nothing when the value is not one. Zero is left out:
// its sign is not in its tenths, and quote() writes both zeros its own way.
bool shortRealTenths(double value, long long &tenths)
{
    if (!(std::fabs(value) < SessionChainEncoding::kShortRealLimit))
        return false; // NaN and the infinities too
    // Rounded half away from zero; a value off its tenths fails the test below.
    const double scaled = value * 10.0;
    tenths = static_cast<long long>(scaled < 0.0 ? scaled - 0.5 : scaled + 0.5);
    return tenths != 0 && double(tenths) / 10.0 == value;
}

} // namespace

struct SessionChainEncoding::Memory
{
    Memory()
        : database(":memory:", SQLite::OPEN_READWRITE)
        , quote(database, "SELECT quote(?1)")
    {
    }
    SQLite::Database database;
    SQLite::Statement quote;
};

SessionChainEncoding::SessionChainEncoding() = default;

SessionChainEncoding::~SessionChainEncoding() = default;

void SessionChainEncoding::appendNull(std::string &encoding)
{
    encoding += "NULL";
}

void SessionChainEncoding::appendInteger(std::string &encoding, std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    encoding.append(digits, end);
}

void SessionChainEncoding::appendText(std::string &encoding, std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    encoding += '\'';
    // Copied in runs up to each quote, which is doubled: timecodes have none.
    for (std::size_t quote = text.find('\''); quote != std::string_view::npos; quote = text.find('\'')) {
        encoding.append(text.data(), quote + 1);
        encoding += '\'';
        text.remove_prefix(quote + 1);
    }
    encoding.append(text);
    encoding += '\'';
}

void SessionChainEncoding::appendBlob(std::string &encoding, std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    encoding += "X'";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        encoding += kHex[byte >> 4];
        encoding += kHex[byte & 0xF];
    }
    encoding += '\'';
}

void SessionChainEncoding::appendReal(std::string &encoding, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (!m_shortReals)
        m_shortReals = std::make_unique<std::array<ShortReal, 1 << kShortRealsKeptBits>>();
    ShortReal &kept = (*m_shortReals)[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kShortRealsKeptBits)];
    if (kept.length > 0 && kept.bits == bits) {
        encoding.append(kept.text, kept.length);
        return;
    }
    long long tenths = 0;
    if (!shortRealTenths(value, tenths)) {
        encoding += quotedReal(value);
        return;
    }
    // Written from the last digit back: the tenth, the point, the whole part, the sign.
    char text[24];
    char *first = text + sizeof text;
    unsigned long long digits = static_cast<unsigned long long>(tenths < 0 ? -tenths : tenths);
    *--first = char('0' + digits % 10);
    *--first = '.';
    digits /= 10;
    do {
        *--first = char('0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    if (tenths < 0)
        *--first = '-';
    const auto length = std::uint8_t(text + sizeof text - first);
    encoding.append(first, length);
    kept.bits = bits;
    kept.length = length;
    std::memcpy(kept.text, first, length);
}

void SessionChainEncoding::appendValue(std::string &encoding, sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        appendNull(encoding);
        return;
    case SQLITE_INTEGER:
        appendInteger(encoding, sqlite3_value_int64(value));
        return;
    case SQLITE_FLOAT:
        appendReal(encoding, sqlite3_value_double(value));
        return;
    case SQLITE_BLOB: {
        const void *bytes = sqlite3_value_blob(value);
        appendBlob(encoding,
                   std::string_view(static_cast<const char *>(bytes), bytes ? size_t(sqlite3_value_bytes(value)) : 0));
        return;
    }
    default: {
        // The text first: its length is that of its UTF-8 form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        appendText(encoding, std::string_view(text ? text : "", text ? size_t(sqlite3_value_bytes(value)) : 0));
        return;
    }
    }
}

void SessionChainEncoding::appendColumn(std::string &encoding, const SQLite::Column &column)
{
    switch (column.getType()) {
    case SQLITE_NULL:
        appendNull(encoding);
        return;
    case SQLITE_INTEGER:
        appendInteger(encoding, column.getInt64());
        return;
    case SQLITE_FLOAT:
        appendReal(encoding, column.getDouble());
        return;
    case SQLITE_BLOB: {
        const void *bytes = column.getBlob();
        appendBlob(encoding, std::string_view(static_cast<const char *>(bytes), bytes ? size_t(column.getBytes()) : 0));
        return;
    }
    default: {
        const char *text = column.getText(nullptr);
        appendText(encoding, std::string_view(text ? text : "", text ? size_t(column.getBytes()) : 0));
        return;
    }
    }
}

const std::string &SessionChainEncoding::quotedReal(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (const auto found = m_reals.find(bits); found != m_reals.end())
        return found->second;
    if (m_reals.size() >= kRealsKept)
        m_reals.clear();
    if (!m_memory)
        m_memory = std::make_unique<Memory>();
    // SQLite stores a NaN bound to it as NULL, as the file holds it.
    SQLite::Statement &quote = m_memory->quote;
    quote.reset();
    quote.bind(1, value);
    quote.executeStep();
    const SQLite::Column encoding = quote.getColumn(0);
    return m_reals
        .emplace(bits, std::string(static_cast<const char *>(encoding.getBlob()), size_t(encoding.getBytes())))
        .first->second;
}

#include "database/ServerValueEncoding.h"

#include <pqxx/field>

#include <charconv>
#include <cstring>

namespace {

// Type oids of the built-in types the tables use.
constexpr pqxx::oid kBigint = 20;
constexpr pqxx::oid kSmallint = 21;
constexpr pqxx::oid kInteger = 23;
constexpr pqxx::oid kReal = 700;
constexpr pqxx::oid kDoublePrecision = 701;

// More distinct reals than a session's levels hold start the memory anew.
constexpr std::size_t kRealsKept = 1 << 16;

} // namespace

ServerValueEncoding::ServerValueEncoding()
    : m_memory(":memory:", SQLite::OPEN_READWRITE)
    , m_quote(m_memory, "SELECT quote(?1)")
{
}

ServerValueEncoding::~ServerValueEncoding() = default;

const std::string &ServerValueEncoding::real(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (const auto found = m_reals.find(bits); found != m_reals.end())
        return found->second;
    if (m_reals.size() >= kRealsKept)
        m_reals.clear();
    // SQLite stores a NaN bound to it as NULL, as the file holds it.
    m_quote.reset();
    m_quote.bind(1, value);
    m_quote.executeStep();
    const SQLite::Column encoding = m_quote.getColumn(0);
    return m_reals
        .emplace(bits, std::string(static_cast<const char *>(encoding.getBlob()), size_t(encoding.getBytes())))
        .first->second;
}

void ServerValueEncoding::append(std::string &encoding, const pqxx::field &field)
{
    if (field.is_null()) {
        encoding += "NULL";
        return;
    }
    const char *text = field.c_str();
    const char *end = text + field.size();
    switch (field.type()) {
    case kBigint:
    case kSmallint:
    case kInteger:
        // The server writes an integer as quote() does: its digits, after a minus sign
        // when it is negative.
        encoding.append(text, end);
        return;
    case kReal:
    case kDoublePrecision: {
        // The server writes the shortest text that reads back as the same number.
        double value = 0.0;
        std::from_chars(text, end, value);
        encoding += real(value);
        return;
    }
    default:
        encoding += '\'';
        for (const char *c = text; c != end; ++c) {
            encoding += *c;
            if (*c == '\'')
                encoding += '\'';
        }
        encoding += '\'';
        return;
    }
}

std::string ServerValueEncoding::joined(const pqxx::row &row, pqxx::row::size_type first, pqxx::row::size_type count)
{
    std::string encoding;
    for (pqxx::row::size_type i = 0; i < count; ++i) {
        if (i > 0)
            encoding += ',';
        append(encoding, row[first + i]);
    }
    return encoding;
}

QByteArray ServerValueEncoding::of(const pqxx::field &field)
{
    std::string encoding;
    append(encoding, field);
    return QByteArray::fromStdString(encoding);
}

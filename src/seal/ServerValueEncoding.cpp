/*
 * Renders server fields in the seal's encoding by the field's type oid. NULL becomes NULL, the
 * integer types are parsed and written as integers, and the real types are parsed and passed to
 * the member SessionChainEncoding. Any other type is written as quoted text. joined() encodes a
 * run of a row's fields separated by commas, and of() encodes one field.
 */
#include "seal/ServerValueEncoding.h"

#include <pqxx/field>

#include <charconv>
#include <cstdint>

namespace {

// Type oids of the built-in types the tables use.
constexpr pqxx::oid kBigint = 20;
constexpr pqxx::oid kSmallint = 21;
constexpr pqxx::oid kInteger = 23;
constexpr pqxx::oid kReal = 700;
constexpr pqxx::oid kDoublePrecision = 701;

} // namespace

ServerValueEncoding::ServerValueEncoding() = default;

ServerValueEncoding::~ServerValueEncoding() = default;

void ServerValueEncoding::append(std::string &encoding, const pqxx::field &field)
{
    if (field.is_null()) {
        SessionChainEncoding::appendNull(encoding);
        return;
    }
    const char *text = field.c_str();
    const char *end = text + field.size();
    switch (field.type()) {
    case kBigint:
    case kSmallint:
    case kInteger: {
        std::int64_t value = 0;
        std::from_chars(text, end, value);
        SessionChainEncoding::appendInteger(encoding, value);
        return;
    }
    case kReal:
    case kDoublePrecision: {
        // The server writes the shortest text that reads back as the same number.
        double value = 0.0;
        std::from_chars(text, end, value);
        // Goes through the member rather than a static call, because appendReal keeps what it has
        // already rendered between calls.
        m_encoding.appendReal(encoding, value);
        return;
    }
    default:
        // Text and every type not listed above are quoted from the server's text form of the
        // value.
        SessionChainEncoding::appendText(encoding, std::string_view(text, size_t(end - text)));
        return;
    }
}

std::string ServerValueEncoding::joined(const pqxx::row &row, pqxx::row::size_type first, pqxx::row::size_type count)
{
    std::string encoding;
    for (pqxx::row::size_type i = 0; i < count; ++i) {
        // A comma goes before every field but the first, so three fields give a,b,c and a count of
        // 0 gives an empty string.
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

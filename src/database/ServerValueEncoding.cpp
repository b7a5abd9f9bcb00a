#include "database/ServerValueEncoding.h"

#include <pqxx/field>

#include <charconv>

namespace {

// Type oids of the built-in types the tables use.
constexpr pqxx::oid kBigint = 20;
constexpr pqxx::oid kSmallint = 21;
constexpr pqxx::oid kInteger = 23;
constexpr pqxx::oid kReal = 700;
constexpr pqxx::oid kDoublePrecision = 701;

void bindField(SQLite::Statement &statement, int index, const pqxx::field &field)
{
    if (field.is_null()) {
        statement.bind(index);
        return;
    }
    const char *text = field.c_str();
    const char *end = text + field.size();
    switch (field.type()) {
    case kBigint:
    case kSmallint:
    case kInteger: {
        long long value = 0;
        std::from_chars(text, end, value);
        statement.bind(index, static_cast<int64_t>(value));
        return;
    }
    case kReal:
    case kDoublePrecision: {
        // The server writes the shortest text that reads back as the same number.
        double value = 0.0;
        std::from_chars(text, end, value);
        statement.bind(index, value);
        return;
    }
    default:
        statement.bind(index, std::string(text, field.size()));
        return;
    }
}

} // namespace

ServerValueEncoding::ServerValueEncoding()
    : m_memory(":memory:", SQLite::OPEN_READWRITE)
{
}

ServerValueEncoding::~ServerValueEncoding() = default;

SQLite::Statement &ServerValueEncoding::statementFor(pqxx::row::size_type count)
{
    std::unique_ptr<SQLite::Statement> &statement = m_statements[count];
    if (!statement) {
        std::string sql = "SELECT quote(?1)";
        for (pqxx::row::size_type i = 2; i <= count; ++i)
            sql += "||','||quote(?" + std::to_string(i) + ")";
        statement = std::make_unique<SQLite::Statement>(m_memory, sql);
    }
    return *statement;
}

std::string ServerValueEncoding::joined(const pqxx::row &row, pqxx::row::size_type first, pqxx::row::size_type count)
{
    SQLite::Statement &statement = statementFor(count);
    statement.reset();
    for (pqxx::row::size_type i = 0; i < count; ++i)
        bindField(statement, int(i) + 1, row[first + i]);
    statement.executeStep();
    const SQLite::Column encoding = statement.getColumn(0);
    return std::string(static_cast<const char *>(encoding.getBlob()), size_t(encoding.getBytes()));
}

QByteArray ServerValueEncoding::of(const pqxx::field &field)
{
    SQLite::Statement &statement = statementFor(1);
    statement.reset();
    bindField(statement, 1, field);
    statement.executeStep();
    const SQLite::Column encoding = statement.getColumn(0);
    return QByteArray(static_cast<const char *>(encoding.getBlob()), encoding.getBytes());
}

#pragma once

// The seal's encoding of values read from the server: SQLite's quote() of the value the
// session file would hold in its place (docs/session-seal.md), rendered by SQLite itself
// on a database in memory, so that a session chains to the same bytes on either store.
// The server's integers are the file's integers, its double precision the file's REAL
// (a real keeps its ".0" and its fifteen significant digits), its texts the file's TEXT,
// and NULL is NULL. Throws SQLite::Exception should SQLite fail.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <pqxx/row>

#include <QByteArray>

#include <map>
#include <memory>
#include <string>

class ServerValueEncoding
{
public:
    ServerValueEncoding();
    ~ServerValueEncoding();
    ServerValueEncoding(const ServerValueEncoding &) = delete;
    ServerValueEncoding &operator=(const ServerValueEncoding &) = delete;

    // The encodings of `count` fields of the row from `first` on, joined by commas.
    std::string joined(const pqxx::row &row, pqxx::row::size_type first, pqxx::row::size_type count);
    // The encoding of one field.
    QByteArray of(const pqxx::field &field);

private:
    SQLite::Statement &statementFor(pqxx::row::size_type count);

    SQLite::Database m_memory;
    // One statement per count of values: a sample's six are encoded in one step.
    std::map<pqxx::row::size_type, std::unique_ptr<SQLite::Statement>> m_statements;
};

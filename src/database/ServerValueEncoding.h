#pragma once

// The seal's encoding of values read from the server: SQLite's quote() of the value the
// session file would hold in its place (docs/session-seal.md), so that a session chains
// to the same bytes on either store. The server's integers are the file's integers, its
// double precision the file's REAL, its texts the file's TEXT, and NULL is NULL.
//
// NULL, integers and texts are rendered here, as quote() renders them: NULL, the
// decimal digits, the text between single quotes with each quote doubled. A real is
// rendered by SQLite itself, on a database in memory, once for each value met: its
// digits come from SQLite's own formatting (fifteen significant digits when they read
// back as the same number, else twenty in exponent form), which no other formatting
// repeats to the last digit, and a meter's levels repeat, so a day of samples renders
// a few hundred reals. Throws SQLite::Exception should SQLite fail.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <pqxx/row>

#include <QByteArray>

#include <cstdint>
#include <string>
#include <unordered_map>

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
    void append(std::string &encoding, const pqxx::field &field);
    const std::string &real(double value);

    SQLite::Database m_memory;
    SQLite::Statement m_quote;
    // The reals rendered so far, by their bits (so 0.0 and -0.0 stay apart).
    std::unordered_map<std::uint64_t, std::string> m_reals;
};

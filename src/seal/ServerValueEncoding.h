#pragma once

// The seal's encoding of values read from the server: SQLite's quote() of the value the
// session file would hold in its place (docs/session-seal.md), so that a session chains
// to the same bytes on either store. The server's integers are the file's integers, its
// double precision the file's REAL, its texts the file's TEXT, and NULL is NULL.
//
// Each value is rendered as the file's would be (SessionChainEncoding). Throws
// SQLite::Exception should SQLite fail.

#include "seal/SessionChainEncoding.h"

#include <pqxx/row>

#include <QByteArray>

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
    void append(std::string &encoding, const pqxx::field &field);

    SessionChainEncoding m_encoding;
};

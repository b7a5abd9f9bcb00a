#pragma once

// The store's statements on the server that name the tables' columns, built once from
// their description (SessionTables): the columns given back under the file's names, the
// header's rewrites, a sample's insert and its forwarded copy, and the statements each
// connection prepares.

#include <pqxx/connection>

#include <string>

namespace ServerStatements {

// kst_sessions' and kst_loudness_levels' columns as the file has them, each under its
// file's spelling.
const std::string &sessionColumns();
const std::string &sampleColumns();
// The whole header, and the operator's edit of its descriptive information, of the
// session whose report id is bound last.
const std::string &updateSession();
const std::string &updateSessionInformation();
// A sample with its values bound as the file's insert binds them, numbered after the last
// one stored for its session (an index lookup); it gives back the stored row's sealed
// columns (SessionChain::kSampleFields) for its record.
const std::string &insertSample();
// A forwarded sample with its number, bound before its version; one whose number is
// stored already is left as it is.
const std::string &forwardSample();
// Whether the forwarded sample, bound as forwardSample binds it, is stored with its
// values in every column; reals compare by their eight bytes, so not even the last bit or
// the sign of a zero differs.
const std::string &sameSample();

// Prepares on a new connection the statements the store runs by name: "insert_session"
// (the header known at a session's start), "update_session", "update_session_information"
// and "insert_sample" above, "delete_samples" and "delete_session" (a session's, by its
// report id), "finish_sessions" (the sessions a crash left unfinished, but the one whose
// report id is bound), "count_samples" (a session's) and "lock_session" (its row, for the
// transaction).
void prepare(pqxx::connection &link);

} // namespace ServerStatements

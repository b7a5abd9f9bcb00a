#pragma once

// What the server's tables carry beyond the file's layout so that many desks share one
// archive:
// - each session records the role that stored it (sLoggerRole, by default the
//   connection's user), so a station can let a logger update only its own sessions
//   (scripts/station-roles.sql);
// - every change of a session header (a logger starting, ending or editing one, an
//   import, a removal) is announced on the channel kSessionsChannel with the session's
//   report id, whoever made it, so the windows browsing the archive follow it;
// - the session list's text filter (ILIKE on the five operator texts) is answered by
//   trigram indexes, and its date filter by the time stamps' index, so a list of
//   hundreds of thousands of sessions filters at once (SessionPages).
// Applied once, in the transaction that makes or migrates the tables.
//
// From version 3 of the layout every sample belongs to a stored session: its report id
// is a session's (a foreign key), so no login stores samples of a session that is not
// there, and removing a session row removes its samples with it, as DeleteSessionData
// does. The station's roles (scripts/station-roles.sql) further bind a logger's samples
// to its own sessions.

namespace pqxx {
class transaction_base;
}

namespace ServerArchiveLayout {

// The LISTEN channel of session changes.
inline constexpr const char *kSessionsChannel = "kst_sessions";

void Apply(pqxx::transaction_base &work);

// Ties the samples to their sessions (version 3). An archive that holds samples of no
// stored session is left as it is: the step throws, saying how many samples of which
// report ids stand in the way, so that the administrator restores their sessions or
// moves them aside rather than losing them unseen.
void tieSamplesToSessions(pqxx::transaction_base &work);

} // namespace ServerArchiveLayout

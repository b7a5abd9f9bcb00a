#pragma once

// What every connection of the program to the station's server adds to the connection
// string it was given, and how long each kind of connection waits for the server to
// answer. libpq waits for ever for a server that does not answer, so every connection
// gives one of these; each differs on purpose, after what waits for it.

#include <QString>

namespace ServerConnInfo {

// The store in use (the browser, loading, the seal check, vexo-export and vexo-verify):
// a statement the operator asked for, or a tool's run, fails only when the server
// cannot be had at all, so it rides out a server that is slow to accept, as one busy
// with many loggers or starting up is. The default when the string sets none.
constexpr int kConnectTimeoutS = 10;
// How long its statements wait for the server to say anything before the server counts
// as not answering and the operation fails: a hung server holds a connection open for
// ever. The bound is on the server's silence, not on the work: it begins again with
// every answer, so a long check (every session of months, one statement per session
// and each of its steps) or a day's samples read in one statement is never cut, while
// the operator waiting on "please wait" learns within half a minute that the server is
// not answering.
constexpr int kStatementSilenceMs = 30000;
// The spool's forwarder: a failed round is tried again soon anyway, the logger goes on
// meanwhile, and the end of the program waits for a round under way to end.
constexpr int kForwardingConnectTimeoutS = 5;
// How long the forwarder's statements wait for the server to answer before the server
// counts as away and the rows wait in the spool: a server whose processes hang still
// takes connections and acknowledges what is sent, so nothing else ever ends the wait.
// Doubled for each statement that passes it, up to the longest, so that a server that
// is merely slow with a long statement (a day's session sealed) still takes it.
constexpr int kForwardingStatementTimeoutMs = 5000;
constexpr int kLongestForwardingStatementTimeoutMs = 60000;
// The operator's "Test connection" and the status bar's reachability check: an answer
// the operator waits for, or one tried again every few seconds.
constexpr int kProbeConnectTimeoutS = 5;

// A server that vanished without closing the connection (its machine lost power, a
// cable pulled) answers nothing, and a statement sent to it would wait for ever: TCP
// keepalives find it out within about half a minute when nothing is in flight, and the
// user time-out when what was sent stays unacknowledged that long.
constexpr int kKeepalivesIdleS = 15;
constexpr int kKeepalivesIntervalS = 5;
constexpr int kKeepalivesCount = 3;
constexpr int kUnacknowledgedTimeoutMs = 30000;

// The connection string (keyword=value or a postgresql:// URL) with kConnectTimeoutS,
// the keepalives and the user time-out added, each unless the string sets it; a string
// libpq cannot read is returned as it is, for the connection to say why.
QString WithConnectTimeout(const QString &sConnInfo);

} // namespace ServerConnInfo

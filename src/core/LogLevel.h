#pragma once

// How much a line of the program's log matters, and where parts of the program that do
// not own the log send their lines. The log shows the level as "|1" to "|4" after the
// message (ApplicationLog); the text itself carries none, so a text that ends in such
// characters (an instrument's or an operator's, logged as given) stays as it is.

#include <QString>

#include <functional>

enum class LogLevel {
    // What happens in the normal course: connected, logging started, a server chosen.
    Info = 1,
    // Worth knowing, though nothing is wrong with what is logged or stored.
    Notice = 2,
    // Something did not work and the program went on another way (a password kept in
    // the file, a server away and the rows spooled, a session finished after a crash).
    Warning = 3,
    // Something failed: a connection, a write, a file.
    Error = 4,
};

using LogSink = std::function<void(LogLevel level, const QString &sMessage)>;

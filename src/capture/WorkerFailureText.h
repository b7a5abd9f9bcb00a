#pragma once

// The log line of a failure that ends the logging worker's connection: an exception
// its run met, or the Telnet client's connection error. Both read alike in the log,
// the failure's kind first, so a reader finds them by that one phrase.

#include <QString>

#include <exception>

namespace WorkerFailureText {

// "<kind> error raised, with message : <message>"
QString of(const QString &sKind, const QString &sMessage);
// The same for an exception, its kind the exception's type as the compiler names it.
QString ofException(const std::exception &failure);

} // namespace WorkerFailureText

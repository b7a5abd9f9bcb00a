#pragma once

// The text shown when an operation fails for a reason the program did not foresee
// (a database error, a file that cannot be read): the failure's own message and
// whom to contact, in the operator's language.

#include <QString>

#include <exception>

namespace ExceptionText {

QString Text(const QString &sMessage, int iLNG);

// A failure's own message. SQLite, qpdf (given our file names) and the standard
// library write UTF-8, whatever the system's 8-bit encoding is.
QString What(const std::exception &failure);

} // namespace ExceptionText

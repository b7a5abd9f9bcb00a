#pragma once

// The text shown when an operation fails for a reason the program did not foresee
// (a database error, a file that cannot be read): the failure's own message and
// whom to contact, in the operator's language.

#include <QString>

namespace ExceptionText {

QString Text(const QString &sMessage, int iLNG);

} // namespace ExceptionText

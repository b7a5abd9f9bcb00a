#pragma once

#include <QString>

namespace AccountName {

// The login name of the account the program runs as. Records that name who did
// something take it from the system, as the environment can be empty or say anything.
QString current();

} // namespace AccountName

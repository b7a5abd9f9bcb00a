#pragma once

// Whether a text can name a host on the network: an IPv4 or IPv6 address, or a DNS
// name whose labels hold letters, digits, hyphens and underscores (the last are not in
// the standard, but Windows stations are often named so), none starting or ending with
// a hyphen, each at most 63 and all at most 253 characters. Whether the name is known
// to any resolver is left to the connection.

#include <QString>

namespace HostName {

bool isValid(const QString &sHost);

} // namespace HostName

#pragma once

// Who may read the files the program makes. On POSIX systems these are the modes of
// the files (a new database's mode is narrowed further by the umask); elsewhere the
// platform applies them as well as it can.

#include <QFileDevice>

namespace FileAccess {

// The settings file holds the network instruments' credentials: its owner alone.
inline constexpr QFileDevice::Permissions kOwnerOnly{QFileDevice::ReadOwner | QFileDevice::WriteOwner};

// Session databases are the record of compliance: the owner writes them, and whoever
// shares the owner's group may read them, nobody else.
inline constexpr QFileDevice::Permissions kOwnerWritesGroupReads{QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ReadGroup};

} // namespace FileAccess

#pragma once

// Who may read the files the program makes. On POSIX systems these are the modes of
// the files (a new database's mode is narrowed further by the umask); elsewhere the
// platform applies them as well as it can.

#include <QFileDevice>
#include <QString>

namespace FileAccess {

// The settings file holds the network instruments' credentials: its owner alone.
inline constexpr QFileDevice::Permissions kOwnerOnly{QFileDevice::ReadOwner | QFileDevice::WriteOwner};

// Session databases are the record of compliance: the owner writes them, and whoever
// shares the owner's group may read them, nobody else.
inline constexpr QFileDevice::Permissions kOwnerWritesGroupReads{QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ReadGroup};

// The program's settings folders: its owner's alone, for what they hold decides which
// keys are trusted.
inline constexpr QFileDevice::Permissions kOwnerOnlyFolder{QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ExeOwner};

// Makes the folder and each missing folder above it with kOwnerOnlyFolder, whatever
// the umask, and narrows the folder itself to that when it was there already. False
// when it cannot be made.
bool makeOwnerOnlyFolder(const QString &sFolder);

// Whether someone other than the current user may change the file: the group or others
// may write it, or it belongs to another user. A file that decides what is trusted is
// then not.
bool othersMayWrite(const QString &sFile);
// Whether the group or others may read the file.
bool othersMayRead(const QString &sFile);

} // namespace FileAccess

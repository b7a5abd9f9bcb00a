#include "core/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr QFileDevice::Permissions kOthersWrite = QFileDevice::WriteGroup | QFileDevice::WriteOther;
constexpr QFileDevice::Permissions kOthersRead = QFileDevice::ReadGroup | QFileDevice::ReadOther;

// The file's owner is not the user running the program. Only POSIX systems tell; a
// file system without owners has no other user to fear.
bool ownedByAnother(const QFileInfo &file)
{
#ifdef Q_OS_UNIX
    return file.ownerId() != uint(::getuid());
#else
    Q_UNUSED(file);
    return false;
#endif
}

} // namespace

namespace FileAccess {

bool makeOwnerOnlyFolder(const QString &sFolder)
{
    const QString sPath = QDir::cleanPath(QDir(sFolder).absolutePath());
    QStringList missing;
    QString sExisting = sPath;
    while (!QFileInfo(sExisting).exists()) {
        missing.prepend(sExisting);
        const QString sParent = QFileInfo(sExisting).path();
        if (sParent == sExisting)
            break;
        sExisting = sParent;
    }
    // Each folder is made with its mode, which the umask can only narrow, and then set
    // exactly: no moment in which another user may enter.
    for (const QString &sMissing : missing) {
        if (!QDir().mkdir(sMissing, kOwnerOnlyFolder) && !QFileInfo(sMissing).isDir())
            return false;
        QFile::setPermissions(sMissing, kOwnerOnlyFolder);
    }
    if (!QFileInfo(sPath).isDir())
        return false;
    QFile::setPermissions(sPath, kOwnerOnlyFolder);
    return true;
}

bool othersMayWrite(const QString &sFile)
{
    const QFileInfo file(sFile);
    return (file.permissions() & kOthersWrite) || ownedByAnother(file);
}

bool othersMayRead(const QString &sFile)
{
    return QFileInfo(sFile).permissions() & kOthersRead;
}

} // namespace FileAccess

#pragma once

// The process's umask set for a while, and a file's permission bits as the system
// holds them, for the tests of who may read the files the program makes.

#include <QFile>
#include <QString>

#include <sys/stat.h>

class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask)
        : m_previous(::umask(mask))
    {
    }
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t m_previous;
};

// The nine permission bits in octal ("640"), or "missing".
inline QString fileMode(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    return QString::number(info.st_mode & 0777, 8);
}

/*
 * Keeps the newest log lines in memory and, once keepFile has opened a file, appends each line to
 * it too. Each line is flushed at once, and the file is rotated into a single ".1" file when it
 * would pass the limit. AddLog splits a message into lines and prefixes, stores, writes and
 * signals each one, stamped by the injected clock.
 */
#include "core/ApplicationLog.h"

#include "core/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

ApplicationLog::ApplicationLog(QObject *parent)
    : ApplicationLog(&QDateTime::currentDateTime, parent)
{
}

ApplicationLog::ApplicationLog(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
}

QString ApplicationLog::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Orvane/VexoLogging/VexoLogging.log");
}

bool ApplicationLog::keepFile(const QString &sFile, QString &sError)
{
    // Any file opened before is closed first, so the log can move to another file.
    m_file.close();
    m_sFile = sFile;
    m_file.setFileName(sFile);
    const QString sFolder = QFileInfo(sFile).absolutePath();
    // The log names the databases and servers a station uses: its owner's alone.
    if (!FileAccess::makeOwnerOnlyFolder(sFolder)) {
        sError = QStringLiteral("Cannot make the folder ") + QDir::toNativeSeparators(sFolder) + u'.';
        return false;
    }
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append, FileAccess::kOwnerOnly)
        || !m_file.setPermissions(FileAccess::kOwnerOnly)) {
        sError = QStringLiteral("Cannot write the log file ") + QDir::toNativeSeparators(sFile) + QStringLiteral(": ")
                 + m_file.errorString();
        m_file.close();
        return false;
    }
    return true;
}

void ApplicationLog::writeToFile(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    // Rotation happens before a write that would cross the limit: a file 10 bytes short of 2 MiB
    // rotates for a 20-byte line. An empty file never rotates, even for a longer line.
    if (m_file.size() > 0 && m_file.size() + bytes.size() > kMaxFileBytes) {
        m_file.close();
        const QString sOlder = m_sFile + QStringLiteral(".1");
        // QFile::rename does not replace an existing file, so the old ".1" is removed first.
        QFile::remove(sOlder);
        QFile::rename(m_sFile, sOlder);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append, FileAccess::kOwnerOnly)
            || !m_file.setPermissions(FileAccess::kOwnerOnly)) {
            // When the new file cannot be opened, this line and all later ones stay in memory
            // only.
            m_file.close();
            return;
        }
    }
    m_file.write(bytes);
    // Whatever ends the process next, the line is in the file.
    m_file.flush();
}

void ApplicationLog::AddLog(int iThread, LogLevel level, const QString &sMessage)
{
    // Qt writes the date digits and the 24-hour time the same in every locale.
    const QString prefix = QString::number(iThread + 1) + u'|'
                           + m_clock().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss.zzz")) + u'|';
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    QStringList parts = sMessage.split(lineEnds, Qt::SkipEmptyParts);
    // A message with no text still gives one line, which carries the level.
    if (parts.isEmpty())
        parts.append(QString());
    parts.last() += u'|' + QString::number(int(level));
    for (const QString &part : std::as_const(parts)) {
        if (m_slLog.size() >= kMaxLines)
            m_slLog.removeFirst();
        const QString line = prefix + part;
        m_slLog.append(line);
        if (m_file.isOpen())
            writeToFile(line);
        emit lineAdded(line);
    }
}

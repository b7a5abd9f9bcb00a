#pragma once

// The program's diagnostic log: the newest lines in memory for as long as the process
// runs and, where a file is given, every line in that file as well, so the operator can
// read it afterwards (the window's Help menu shows it). Every line names who wrote it
// and when, so the worker's lines and the window's lines can be told apart afterwards.

#include "core/LogLevel.h"

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QStringList>

#include <functional>

class ApplicationLog : public QObject
{
    Q_OBJECT

public:
    // The log never holds more lines than this; the oldest goes first.
    static constexpr qsizetype kMaxLines = 1001;
    // A log file that has grown to this size becomes its ".1" (replacing the one before)
    // and a new file begins, so the log keeps at most twice this on disk.
    static constexpr qint64 kMaxFileBytes = 2 * 1024 * 1024;

    // The local wall-clock time; replaceable so the time stamp can be checked.
    using Clock = std::function<QDateTime()>;

    explicit ApplicationLog(QObject *parent = nullptr);
    explicit ApplicationLog(Clock clock, QObject *parent = nullptr);

    // The window's log file, in the per-user data folder of the platform
    // (~/.local/share/Orvane/VexoLogging/VexoLogging.log on Linux).
    static QString defaultFilePath();

    // Appends every following line to the file sFile as well (created when missing), the
    // file its owner's alone and its folder too, whatever the umask. False, with the
    // reason in sError, when the file cannot be opened: the log then stays in memory.
    bool keepFile(const QString &sFile, QString &sError);
    // The file given to keepFile, or empty.
    QString filePath() const { return m_sFile; }

    // Appends one line for each line of sMessage: iThread + 1 in decimal (so the main
    // window, which passes -1, writes 0 and worker 0 writes 1), "|", the local time as
    // DD-MM-YYYY hh:nn:ss.zzz, "|", the message's line; the last line ends in "|" and
    // the level (1 to 4). A message of several lines (a server's error with its detail)
    // so gives several lines that each carry the prefix, and no line of the log, the
    // file's or a journal's, is without one. Empty lines of a message are left out.
    void AddLog(int iThread, LogLevel level, const QString &sMessage);

    // Oldest first.
    const QStringList &lines() const { return m_slLog; }

signals:
    void lineAdded(const QString &line);

private:
    void writeToFile(const QString &line);

    Clock m_clock;
    QStringList m_slLog;
    QString m_sFile;
    QFile m_file;
};

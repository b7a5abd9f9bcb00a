#pragma once

// The program's diagnostic log: kept in memory only, for as long as the process runs,
// and never shown or saved by the program itself. Every line names who wrote it and
// when, so the worker's lines and the window's lines can be told apart afterwards.

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>

class ApplicationLog : public QObject
{
    Q_OBJECT

public:
    // The log never holds more lines than this; the oldest goes first.
    static constexpr qsizetype kMaxLines = 1001;

    // The local wall-clock time; replaceable so the time stamp can be checked.
    using Clock = std::function<QDateTime()>;

    explicit ApplicationLog(QObject *parent = nullptr);
    explicit ApplicationLog(Clock clock, QObject *parent = nullptr);

    // Appends one line: iThread + 1 in decimal (so the main window, which passes -1,
    // writes 0 and worker 0 writes 1), "|", the local time as DD-MM-YYYY hh:nn:ss.zzz,
    // "|", sMessage. Messages carry their level suffix ("|1" to "|4") themselves.
    void AddLog(int iThread, const QString &sMessage);

    // Oldest first.
    const QStringList &lines() const { return m_slLog; }

signals:
    void lineAdded(const QString &line);

private:
    Clock m_clock;
    QStringList m_slLog;
};

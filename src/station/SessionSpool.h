#pragma once

// A logger's local spool for one database server: the writes bound for the server, in
// the order they were handed over, each committed to a small SQLite file in a
// transaction of its own, until the server has committed them. It outlives a crash of
// the program; whatever it still holds is forwarded by the next writer that opens it.
//
// It is a queue table of its own (kst_spool), not a session file: a session's start,
// its samples and its end must reach the server in the order they were logged, each
// sample with the number it has in its session (the server's key that makes
// forwarding twice store nothing twice), and rows leave it once forwarded. A session
// file keeps neither the order of its updates nor the numbers, and the operator could
// open it in the database dialog and find a session there that is not the stored one.
//
// The file lies in the given folder (beside the settings), named after the server as
// the operator knows it (user@host:port/database) with whatever a file name cannot hold
// replaced: "<name>.spool". One writer holds a spool at a time, through a lock file
// beside it; a second logger of the same server on the same computer takes
// "<name> (2).spool", and so on. The lock of a program that died is taken over,
// together with its rows; the next writer of the server takes over every other spool of
// the server that no running program holds as well (openLeft), so that what several
// loggers left is forwarded, not only what the first one left.
//
// Beside the queue it keeps the sessions some of whose writes the server refused for
// good: where those went (SpoolRecovery), whether the session's start was among them
// (then every later write of the session follows it), and how many of its samples are
// kept there, so that a write kept again after a crash is seen to be there already.
//
// Safe to use from several threads: the writer appends while the forwarder reads and
// removes, each through a connection of its own. An append or a numbering is on the
// disk when it returns; a removal need not be, as forwarding a write again stores
// nothing twice, so it does not hold up the next append.

#include "store/SpooledWrite.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class QLockFile;

namespace SQLite {
class Database;
}

class SessionSpool
{
public:
    // A session some of whose writes the server refused for good.
    struct Refusal
    {
        // The session file that keeps them.
        QString sRecoveryFile;
        bool bStartRefused = false;
        // How many of the session's samples that file holds.
        int iSamples = 0;
    };

    // The server's name as a file name: characters other than letters, digits and
    // "@._-" become "_".
    static QString safeFileName(const QString &sServerName);

    SessionSpool();
    ~SessionSpool();
    SessionSpool(const SessionSpool &) = delete;
    SessionSpool &operator=(const SessionSpool &) = delete;

    // Takes the first spool of the server in sFolder (made when needed) that no running
    // program holds. False with the reason when none can be made or opened.
    bool open(const QString &sFolder, const QString &sServerName, QString &sError);
    // Takes the spool sFile, one of filesOf(), when no running program holds it. False
    // with sError empty when one does, with the reason when it cannot be opened.
    bool openLeft(const QString &sFile, QString &sError);
    QString fileName() const { return m_sFile; }

    // The spool files of the server in sFolder, in the order open() takes them.
    static QStringList filesOf(const QString &sFolder, const QString &sServerName);
    // The sessions whose start waits in a spool of the server in sFolder, so that none
    // of them is on the server yet, in the order they were logged: each as it was
    // started, dated when it was handed over, with its end when that waits too. Read
    // without taking the spool from its writer; a spool that cannot be read is left out.
    static QList<TSessionInfo> waitingSessions(const QString &sFolder, const QString &sServerName);

    // How many writes wait to be forwarded.
    bool waiting(qint64 &iWrites, QString &sError);

    // Commits the write at the end of the queue and gives it its nSeq.
    bool append(SpooledWrite &write, QString &sError);
    // The same for writes in order, in one transaction: all of them, or none.
    bool append(QList<SpooledWrite> &writes, QString &sError);
    // Up to iMax of the oldest writes, in order; none when the spool is empty.
    bool oldest(int iMax, QList<SpooledWrite> &writes, QString &sError);
    // Forgets the writes up to and including nSeq: the server has committed them.
    bool removeThrough(qint64 nSeq, QString &sError);
    // The sessions some of whose writes were refused for good, by report id.
    bool refusals(QHash<QString, Refusal> &refusals, QString &sError);
    // Forgets the write nSeq, which the refusal of its session (sReportID) now counts
    // among those kept, and records that refusal, in one transaction.
    bool removeKept(qint64 nSeq, const QString &sReportID, const Refusal &refusal, QString &sError);
    // Gives the session's samples that have no number yet numbers from iFirst on, in
    // order, so that forwarding them again uses the same ones.
    bool numberSamples(const QString &sReportID, int iFirst, QString &sError);

private:
    // One connection with its own lock.
    struct Link
    {
        std::mutex lock;
        std::unique_ptr<SQLite::Database> database;
    };

    enum class Taking { Taken, Held, Failed };
    // Locks and opens sFile; on Taken the spool is this one.
    Taking take(const QString &sFile, QString &sError);

    template <typename Work>
    static bool attempt(Link &link, QString &sError, Work &&work);

    std::unique_ptr<QLockFile> m_owner;
    // The writer's appends and the numbering, each synced to the disk.
    Link m_durable;
    // The forwarder's reads and removals.
    Link m_forwarding;
    QString m_sFile;
};

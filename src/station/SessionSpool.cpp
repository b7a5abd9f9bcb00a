/*
 * Keeps a queue of writes bound for one server in a SQLite file, together with a table of refused
 * sessions, through two connections to that file, each guarded by its own mutex. open() or
 * openLeft() goes through take(), which holds the file with a QLockFile, checks and creates the
 * schema on the durable connection (synchronous FULL), then opens the forwarding connection
 * (NORMAL); both use WAL. Appends and numbering go through m_durable; counting, reading, removing
 * and recording refusals go through m_forwarding; each runs inside attempt(), which turns
 * exceptions into an error string. The session or sample of each write is stored as a QDataStream
 * blob, beside the columns the queries select and sort on.
 */
#include "station/SessionSpool.h"

#include "core/FileAccess.h"
#include "text/ExceptionText.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLockFile>
#include <QRegularExpression>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <vector>

namespace {

// A later program may read the spool an earlier one left. Layout 2 adds kst_refused,
// which an earlier program would not heed.
constexpr int kSpoolLayout = 2;
// The stream version is pinned so that blobs do not change format with the Qt the program is built
// with; record() and readRecord() must both use it.
constexpr int kStreamVersion = QDataStream::Qt_6_0;
// Another thread of the same program may be between two statements.
constexpr int kBusyTimeoutMs = 5000;
// At most this many spools of one server on one computer.
constexpr int kMaxSpools = 100;

// AUTOINCREMENT keeps SQLite from reusing a removed nSeq, so numbers keep rising across removals.
// An iSampleNumber of 0 marks a sample that numberSamples() has not numbered yet.
constexpr const char *kCreateQueue =
    "CREATE TABLE IF NOT EXISTS kst_spool (nSeq INTEGER PRIMARY KEY AUTOINCREMENT,iKind INTEGER NOT NULL,"
    "sReportId TEXT NOT NULL,iSampleNumber INTEGER NOT NULL,dtHandedOver REAL NOT NULL,sLoggerHost TEXT,"
    "bRecord BLOB NOT NULL)";
// One row per report id; removeKept() replaces it with INSERT OR REPLACE.
constexpr const char *kCreateRefused =
    "CREATE TABLE IF NOT EXISTS kst_refused (sReportId TEXT PRIMARY KEY,sRecoveryFile TEXT NOT NULL,"
    "bStartRefused INTEGER NOT NULL,iSamples INTEGER NOT NULL)";

// The field order of each operator<< must match its operator>> exactly; changing either one
// changes the blobs already stored in spools.
QDataStream &operator<<(QDataStream &out, const TLoudnessSetup &s)
{
    return out << s.iPeakMode << s.iCapture << s.iScaleMode << s.iReference << s.iSlidingWindow << s.fGateLevel
               << s.fReferenceLevel << s.fMeterPeakLevel << s.fMeterPeakBarLevel << s.nUnknown << s.iFilter
               << s.iGateMode << s.bValid;
}

QDataStream &operator>>(QDataStream &in, TLoudnessSetup &s)
{
    return in >> s.iPeakMode >> s.iCapture >> s.iScaleMode >> s.iReference >> s.iSlidingWindow >> s.fGateLevel
           >> s.fReferenceLevel >> s.fMeterPeakLevel >> s.fMeterPeakBarLevel >> s.nUnknown >> s.iFilter >> s.iGateMode
           >> s.bValid;
}

QDataStream &operator<<(QDataStream &out, const TSessionInfo &s)
{
    return out << s.sReportID << s.sReportVersion << s.dtDateTime << s.sInstrument << s.sShowTitle << s.sShowNumber
               << s.sOperatorName << s.sFormat << s.sTimeCodeStart << s.sTimeCodeEnd << s.sNotes << s.rLoudnessSetup;
}

QDataStream &operator>>(QDataStream &in, TSessionInfo &s)
{
    return in >> s.sReportID >> s.sReportVersion >> s.dtDateTime >> s.sInstrument >> s.sShowTitle >> s.sShowNumber
           >> s.sOperatorName >> s.sFormat >> s.sTimeCodeStart >> s.sTimeCodeEnd >> s.sNotes >> s.rLoudnessSetup;
}

QDataStream &operator<<(QDataStream &out, const TSampleRow &s)
{
    return out << s.sReportID << s.sReportVersion << s.sTimeCode << s.fMeterPeakLimit << s.fMeterLowLimit
               << s.fLoudnessHi << s.fLoudnessLo << s.fInstantaneousPeak << s.fIntegrating << s.iMeterTimeInterval
               << s.iPeakChannel;
}

QDataStream &operator>>(QDataStream &in, TSampleRow &s)
{
    return in >> s.sReportID >> s.sReportVersion >> s.sTimeCode >> s.fMeterPeakLimit >> s.fMeterLowLimit
           >> s.fLoudnessHi >> s.fLoudnessLo >> s.fInstantaneousPeak >> s.fIntegrating >> s.iMeterTimeInterval
           >> s.iPeakChannel;
}

// The session or the sample, whichever the write carries; the stream keeps every value
// as it was, a level that is not a number included.
QByteArray record(const SpooledWrite &write)
{
    // Holds only the part that the kind carries: the sample for InsertSample, the session for
    // every other kind.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    if (write.kind == SpooledWrite::Kind::InsertSample)
        out << write.sample;
    else
        out << write.session;
    return bytes;
}

// write.kind must be set before the call, because it picks what is read. A blob that is too short
// leaves the stream not Ok and gives false.
bool readRecord(const QByteArray &bytes, SpooledWrite &write)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    if (write.kind == SpooledWrite::Kind::InsertSample)
        in >> write.sample;
    else
        in >> write.session;
    return in.status() == QDataStream::Ok;
}

} // namespace

QString SessionSpool::safeFileName(const QString &sServerName)
{
    // Example: "user@host:5432/db" becomes "user@host_5432_db"; "" becomes "_" and ".." becomes
    // "_..".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9@._-]"));
    QString sName = sServerName;
    sName.replace(unsafe, QStringLiteral("_"));
    // A name of dots alone would name a folder.
    if (sName.isEmpty() || sName.startsWith(QLatin1Char('.')))
        sName.prepend(QLatin1Char('_'));
    return sName;
}

SessionSpool::SessionSpool() = default;

SessionSpool::~SessionSpool() = default;

template <typename Work>
bool SessionSpool::attempt(Link &link, QString &sError, Work &&work)
{
    // The link's mutex is held for the whole work, so each connection is used by only one thread
    // at a time. Every std::exception, the SQLite ones included, becomes sError with false; a
    // transaction the work did not commit is rolled back when it is destroyed.
    const std::lock_guard lock(link.lock);
    if (!link.database) {
        sError = QStringLiteral("The spool is not open.");
        return false;
    }
    try {
        work(*link.database);
        return true;
    } catch (const std::exception &e) {
        sError = ExceptionText::What(e);
    }
    return false;
}

QStringList SessionSpool::filesOf(const QString &sFolder, const QString &sServerName)
{
    const QString sBase = QDir(sFolder).filePath(safeFileName(sServerName));
    QStringList files;
    // A number may be missing: its spool was never made, or removed by hand.
    for (int number = 1; number <= kMaxSpools; ++number) {
        // Number 1 has no suffix: "<name>.spool", then "<name> (2).spool" up to "<name>
        // (100).spool".
        const QString sFile = sBase + (number == 1 ? QString() : QStringLiteral(" (%1)").arg(number))
                              + QStringLiteral(".spool");
        if (QFile::exists(sFile))
            files << sFile;
    }
    return files;
}

QList<TSessionInfo> SessionSpool::waitingSessions(const QString &sFolder, const QString &sServerName)
{
    QList<TSessionInfo> sessions;
    for (const QString &sFile : filesOf(sFolder, sServerName)) {
        try {
            // A read-only connection of its own, with no lock file, so the spool's writer keeps
            // it.
            SQLite::Database database(sFile.toStdString(), SQLite::OPEN_READONLY);
            database.setBusyTimeout(kBusyTimeoutMs);
            SQLite::Statement select(database,
                                     "SELECT iKind,dtHandedOver,bRecord FROM kst_spool WHERE iKind IN (?,?) "
                                     "ORDER BY nSeq");
            select.bind(1, int(SpooledWrite::Kind::InsertSession));
            select.bind(2, int(SpooledWrite::Kind::EndSession));
            QList<TSessionInfo> found;
            while (select.executeStep()) {
                SpooledWrite write;
                write.kind = SpooledWrite::Kind(select.getColumn(0).getInt());
                const SQLite::Column blob = select.getColumn(2);
                // A row whose blob cannot be read is skipped, not counted as a failure.
                if (!readRecord(QByteArray(static_cast<const char *>(blob.getBlob()), blob.getBytes()), write))
                    continue;
                if (write.kind == SpooledWrite::Kind::InsertSession) {
                    // The date shown is the hand-over time, not the one in the record.
                    write.session.dtDateTime = select.getColumn(1).getDouble();
                    found.append(write.session);
                    continue;
                }
                // An end whose start already reached the server is that session's only.
                for (TSessionInfo &session : found) {
                    if (session.sReportID == write.session.sReportID) {
                        const double dtStarted = session.dtDateTime;
                        session = write.session;
                        session.dtDateTime = dtStarted;
                    }
                }
            }
            // A file's sessions are added only when it was read to the end, so an exception drops
            // all of that file's sessions.
            sessions.append(found);
        } catch (const std::exception &) {
            // A spool being made, or of a newer layout: what it holds stays there, and
            // its writer forwards it.
        }
    }
    return sessions;
}

bool SessionSpool::open(const QString &sFolder, const QString &sServerName, QString &sError)
{
    // The folder is made owner-only before any spool is made in it.
    if (!FileAccess::makeOwnerOnlyFolder(sFolder)) {
        sError = QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(sFolder));
        return false;
    }
    const QString sBase = QDir(sFolder).filePath(safeFileName(sServerName));
    for (int number = 1; number <= kMaxSpools; ++number) {
        const QString sFile = sBase + (number == 1 ? QString() : QStringLiteral(" (%1)").arg(number))
                              + QStringLiteral(".spool");
        // Held moves on to the next number; Failed stops at once with the reason, without trying
        // later numbers.
        switch (take(sFile, sError)) {
        case Taking::Taken:
            return true;
        case Taking::Held:
            continue;
        case Taking::Failed:
            return false;
        }
    }
    sError = QStringLiteral("Every spool of %1 in %2 is held by another program.")
                 .arg(sServerName, QDir::toNativeSeparators(sFolder));
    return false;
}

bool SessionSpool::openLeft(const QString &sFile, QString &sError)
{
    // take() leaves sError untouched on Held, so clearing it here is what gives Held false with an
    // empty sError.
    sError.clear();
    return take(sFile, sError) == Taking::Taken;
}

SessionSpool::Taking SessionSpool::take(const QString &sFile, QString &sError)
{
    // Both connection locks are taken together, so no operation runs on either connection while
    // they are replaced. The spool held before is dropped first, so after any failure this object
    // holds none, and releasing the old QLockFile unlocks the old file.
    const std::scoped_lock lock(m_durable.lock, m_forwarding.lock);
    m_durable.database.reset();
    m_forwarding.database.reset();
    m_owner.reset();
    m_sFile.clear();
    auto owner = std::make_unique<QLockFile>(sFile + QStringLiteral(".lock"));
    // Only a lock whose program is gone is stale, however old.
    owner->setStaleLockTime(0);
    // Does not wait. LockFailedError means a running program holds the spool; any other error,
    // such as a folder that cannot be written, fails the whole open().
    if (!owner->tryLock(0)) {
        if (owner->error() == QLockFile::LockFailedError)
            return Taking::Held;
        sError = QStringLiteral("The spool's lock file %1 cannot be made.")
                     .arg(QDir::toNativeSeparators(sFile + QStringLiteral(".lock")));
        return Taking::Failed;
    }
    // The spool and the journals SQLite makes beside it with its mode are the owner's
    // alone, whatever the umask: made empty with that mode before SQLite opens it.
    QFile::setPermissions(owner->fileName(), FileAccess::kOwnerOnly);
    if (!QFile::exists(sFile))
        QFile(sFile).open(QIODevice::WriteOnly | QIODevice::NewOnly, FileAccess::kOwnerOnly);
    QFile::setPermissions(sFile, FileAccess::kOwnerOnly);
    try {
        const auto connect = [&sFile](const char *synchronous) {
            auto database = std::make_unique<SQLite::Database>(sFile.toStdString(),
                                                               SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            database->setBusyTimeout(kBusyTimeoutMs);
            // The journal lets the forwarder read while the writer appends, and keeps a
            // commit to one small write.
            database->exec("PRAGMA journal_mode=WAL");
            database->exec(std::string("PRAGMA synchronous=") + synchronous);
            return database;
        };
        auto durable = connect("FULL");
        // A new file reads 0. A layout-1 file gets kst_refused added and is marked 2, while IF NOT
        // EXISTS keeps tables that are already there.
        const int iLayout = durable->execAndGet("PRAGMA user_version").getInt();
        if (iLayout > kSpoolLayout)
            throw std::runtime_error(QStringLiteral("The spool %1 was written by a newer version of the program.")
                                         .arg(QDir::toNativeSeparators(sFile))
                                         .toStdString());
        durable->exec(kCreateQueue);
        durable->exec(kCreateRefused);
        durable->exec("PRAGMA user_version=" + std::to_string(kSpoolLayout));
        // The forwarding connection opens only once the schema exists, and the durable one is
        // stored last, so either both are set or neither.
        m_forwarding.database = connect("NORMAL");
        m_durable.database = std::move(durable);
    } catch (const std::exception &e) {
        // The local durable connection and the lock file are released on the way out, so the spool
        // is left for another program.
        m_forwarding.database.reset();
        sError = ExceptionText::What(e);
        return Taking::Failed;
    }
    // The lock and the file name are kept only once both connections are open.
    m_owner = std::move(owner);
    m_sFile = sFile;
    return Taking::Taken;
}

bool SessionSpool::waiting(qint64 &iWrites, QString &sError)
{
    // Stays 0 when the count fails.
    iWrites = 0;
    return attempt(m_forwarding, sError, [&iWrites](SQLite::Database &database) {
        iWrites = database.execAndGet("SELECT COUNT(*) FROM kst_spool").getInt64();
    });
}

bool SessionSpool::append(SpooledWrite &write, QString &sError)
{
    QList<SpooledWrite> writes{write};
    if (!append(writes, sError))
        return false;
    // The single write is copied back only on success, so its nSeq is unchanged after a failure.
    write.nSeq = writes.constFirst().nSeq;
    return true;
}

bool SessionSpool::append(QList<SpooledWrite> &writes, QString &sError)
{
    std::vector<qint64> seqs;
    const bool bAppended = attempt(m_durable, sError, [&writes, &seqs](SQLite::Database &database) {
        // One transaction for the whole list: when any insert throws, none of them stays.
        SQLite::Transaction transaction(database);
        SQLite::Statement insert(database,
                                 "INSERT INTO kst_spool (iKind,sReportId,iSampleNumber,dtHandedOver,"
                                 "sLoggerHost,bRecord) VALUES (?,?,?,?,?,?)");
        for (const SpooledWrite &write : std::as_const(writes)) {
            insert.reset();
            insert.bind(1, int(write.kind));
            insert.bind(2, write.reportId().toStdString());
            insert.bind(3, write.iSampleNumber);
            insert.bind(4, write.dtHandedOver);
            insert.bind(5, write.sLoggerHost.toStdString());
            const QByteArray bytes = record(write);
            insert.bind(6, bytes.constData(), int(bytes.size()));
            insert.exec();
            // nSeq is the INTEGER PRIMARY KEY and so the rowid, which makes the last rowid the
            // row's nSeq.
            seqs.push_back(database.getLastInsertRowid());
        }
        transaction.commit();
    });
    // Numbers only for writes that are in the spool.
    if (bAppended) {
        for (qsizetype i = 0; i < writes.size(); ++i)
            writes[i].nSeq = seqs[std::size_t(i)];
    }
    return bAppended;
}

bool SessionSpool::oldest(int iMax, QList<SpooledWrite> &writes, QString &sError)
{
    // A negative iMax means no limit in SQLite. On failure, writes can still hold the rows read
    // before the bad one.
    writes.clear();
    return attempt(m_forwarding, sError, [&](SQLite::Database &database) {
        SQLite::Statement select(database,
                                 "SELECT nSeq,iKind,iSampleNumber,dtHandedOver,sLoggerHost,bRecord FROM "
                                 "kst_spool ORDER BY nSeq LIMIT ?");
        select.bind(1, iMax);
        while (select.executeStep()) {
            SpooledWrite write;
            write.nSeq = select.getColumn(0).getInt64();
            const int iKind = select.getColumn(1).getInt();
            // Kinds outside the range InsertSession to EndSession fail the whole read rather than
            // being skipped, so the queue's order is never silently broken.
            if (iKind < int(SpooledWrite::Kind::InsertSession) || iKind > int(SpooledWrite::Kind::EndSession))
                throw std::runtime_error("The spool holds a write of an unknown kind.");
            write.kind = SpooledWrite::Kind(iKind);
            write.iSampleNumber = select.getColumn(2).getInt();
            write.dtHandedOver = select.getColumn(3).getDouble();
            write.sLoggerHost = QString::fromStdString(select.getColumn(4).getString());
            const SQLite::Column blob = select.getColumn(5);
            if (!readRecord(QByteArray(static_cast<const char *>(blob.getBlob()), blob.getBytes()), write))
                throw std::runtime_error("The spool holds a write that cannot be read.");
            writes.append(write);
        }
    });
}

bool SessionSpool::removeThrough(qint64 nSeq, QString &sError)
{
    // Removes every row up to and including nSeq, across gaps. It runs on the NORMAL connection,
    // so it may not be on the disk yet when this returns.
    return attempt(m_forwarding, sError, [nSeq](SQLite::Database &database) {
        SQLite::Statement remove(database, "DELETE FROM kst_spool WHERE nSeq<=?");
        remove.bind(1, static_cast<int64_t>(nSeq));
        remove.exec();
    });
}

bool SessionSpool::refusals(QHash<QString, Refusal> &refusals, QString &sError)
{
    refusals.clear();
    return attempt(m_forwarding, sError, [&refusals](SQLite::Database &database) {
        // A row read later for the same id would replace the earlier one, but the primary key
        // allows only one row per id.
        SQLite::Statement select(database, "SELECT sReportId,sRecoveryFile,bStartRefused,iSamples FROM kst_refused");
        while (select.executeStep()) {
            refusals.insert(QString::fromStdString(select.getColumn(0).getString()),
                            {QString::fromStdString(select.getColumn(1).getString()), select.getColumn(2).getInt() != 0,
                             select.getColumn(3).getInt()});
        }
    });
}

bool SessionSpool::removeKept(qint64 nSeq, const QString &sReportID, const Refusal &refusal, QString &sError)
{
    // Recording the refusal and deleting the write commit together, so after a crash the write is
    // either still queued or counted in the refusal, never both or neither.
    return attempt(m_forwarding, sError, [&](SQLite::Database &database) {
        SQLite::Transaction transaction(database);
        SQLite::Statement record(database,
                                 "INSERT OR REPLACE INTO kst_refused (sReportId,sRecoveryFile,bStartRefused,"
                                 "iSamples) VALUES (?,?,?,?)");
        record.bind(1, sReportID.toStdString());
        record.bind(2, refusal.sRecoveryFile.toStdString());
        record.bind(3, refusal.bStartRefused ? 1 : 0);
        record.bind(4, refusal.iSamples);
        record.exec();
        SQLite::Statement remove(database, "DELETE FROM kst_spool WHERE nSeq=?");
        remove.bind(1, static_cast<int64_t>(nSeq));
        remove.exec();
        transaction.commit();
    });
}

bool SessionSpool::numberSamples(const QString &sReportID, int iFirst, QString &sError)
{
    // Durable before the numbers are forwarded: numbered again after a power cut, the
    // samples would be stored a second time.
    return attempt(m_durable, sError, [&](SQLite::Database &database) {
        SQLite::Transaction transaction(database);
        SQLite::Statement unnumbered(database,
                                     "SELECT nSeq FROM kst_spool WHERE sReportId=? AND iKind=? AND "
                                     "iSampleNumber=0 ORDER BY nSeq");
        unnumbered.bind(1, sReportID.toStdString());
        unnumbered.bind(2, int(SpooledWrite::Kind::InsertSample));
        QList<qint64> rows;
        while (unnumbered.executeStep())
            rows.append(unnumbered.getColumn(0).getInt64());
        SQLite::Statement number(database, "UPDATE kst_spool SET iSampleNumber=? WHERE nSeq=?");
        // Rows already numbered are left alone, so a second call numbers only new samples.
        // Example: with iFirst 5 and unnumbered rows nSeq 12, 15 and 20, they get 5, 6 and 7.
        int iNumber = iFirst;
        for (const qint64 nSeq : std::as_const(rows)) {
            number.bind(1, iNumber++);
            number.bind(2, static_cast<int64_t>(nSeq));
            number.exec();
            // Reset so that the next row can be bound and run again.
            number.reset();
        }
        transaction.commit();
    });
}

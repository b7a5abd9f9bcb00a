#include "store/RecoveryMerge.h"

#include "seal/SessionChain.h"
#include "store/SessionSealStore.h"
#include "store/SessionTables.h"
#include "store/dbSQLite.h"
#include "text/ExceptionText.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr const char *kRecoveredMark = " - recovered ";
constexpr const char *kMergedSuffix = ".merged";

constexpr const char *kCreateTargets =
    "CREATE TABLE IF NOT EXISTS kst_recovery_targets (sReportId TEXT PRIMARY KEY,sDatabaseFile TEXT NOT NULL);";

QStringList names(const SessionTables::Columns &columns)
{
    QStringList result;
    for (const SessionTables::Column *column : columns)
        result.append(QString::fromLatin1(column->name));
    return result;
}

// The columns of kst_sessions a merge carries, in the file format's order.
const QStringList &sessionColumns()
{
    static const QStringList columns = names(
        SessionTables::inserted(SessionTables::kSessions, SessionTables::Dialect::File));
    return columns;
}

const QStringList &sampleColumns()
{
    static const QStringList columns = names(
        SessionTables::inserted(SessionTables::kSamples, SessionTables::Dialect::File));
    return columns;
}

std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

// A column as stored, its storage class kept, so that a row copied reads as it did.
QVariant valueOf(const SQLite::Column &column)
{
    if (column.isInteger())
        return QVariant(qint64(column.getInt64()));
    if (column.isFloat())
        return QVariant(column.getDouble());
    if (column.isText())
        return QVariant(QString::fromUtf8(column.getText()));
    if (column.isBlob())
        return QVariant(QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes()));
    return {};
}

// Not a parameter's rule (BoundValue): a copied value keeps its storage class, a blob's
// too, so that the row reads as it did.
void bind(SQLite::Statement &statement, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        statement.bind(index, static_cast<int64_t>(value.toLongLong()));
        break;
    case QMetaType::Double:
        statement.bind(index, value.toDouble());
        break;
    case QMetaType::QString:
        statement.bind(index, utf8(value.toString()));
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        statement.bind(index, bytes.constData(), int(bytes.size()));
        break;
    }
    default:
        statement.bind(index);
        break;
    }
}

// A header value the database has not stored. An empty timecode is the program's own
// "not yet", as the finishing of interrupted sessions reads it.
bool notStored(const QString &sColumn, const QVariant &value)
{
    if (value.isNull())
        return true;
    return sColumn.startsWith(QStringLiteral("sTimeCode")) && value.toString().isEmpty();
}

bool samePath(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

bool hasTable(SQLite::Database &database, const char *sTable)
{
    SQLite::Statement probe(database, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?;");
    probe.bind(1, sTable);
    return probe.executeStep();
}

struct Sample
{
    QVariantList values;
    QString sTimeCode;
    std::string record;
};

struct ReadSession
{
    QVariantList header;
    std::vector<Sample> samples;
};

// A recovery file as read, its sessions bound for the database.
struct ReadFile
{
    RecoveryFileMerge result;
    QList<ReadSession> sessions;
    // Every session it holds goes to this database (and is not the one being logged):
    // once they are merged, the file is done with.
    bool bWhole = true;
};

// The files named as the database's recovery files, in the folders they are made in,
// oldest first within a folder.
QStringList candidates(const QString &sDatabaseFile)
{
    const QString sPrefix = QFileInfo(sDatabaseFile).completeBaseName() + QLatin1String(kRecoveredMark);
    QStringList files;
    QSet<QString> seen;
    for (const QString &sFolder : RecoveryMerge::folders(sDatabaseFile)) {
        const QDir folder(sFolder);
        const QString sCanonical = folder.canonicalPath();
        if (sFolder.isEmpty() || !folder.exists() || seen.contains(sCanonical))
            continue;
        seen.insert(sCanonical);
        const QStringList names = folder.entryList(QDir::Files, QDir::Name);
        for (const QString &sName : names) {
            if (sName.startsWith(sPrefix) && sName.endsWith(QStringLiteral(".DB3")))
                files << folder.filePath(sName);
        }
    }
    return files;
}

// Reads the sessions of the file bound for the database; throws when it cannot be read.
ReadFile readFile(const QString &sFile, const QString &sDatabaseFile, const QString &sLoggingReportID, bool bMerging)
{
    ReadFile file;
    file.result.sFile = sFile;
    // A merge opens it for writing only so that a write the recovering program did not
    // finish is rolled back; nothing is written.
    SQLite::Database recovery(QFile::encodeName(sFile).toStdString(),
                              bMerging ? SQLite::OPEN_READWRITE : SQLite::OPEN_READONLY, TdbSQLite::kBusyTimeoutMs);
    if (!hasTable(recovery, "kst_sessions") || !hasTable(recovery, "kst_loudness_levels"))
        throw SQLite::Exception("It holds no session tables.");
    QHash<QString, QString> targets;
    if (hasTable(recovery, "kst_recovery_targets")) {
        SQLite::Statement select(recovery, "SELECT sReportId,sDatabaseFile FROM kst_recovery_targets;");
        while (select.executeStep())
            targets.insert(QString::fromUtf8(select.getColumn(0).getText()),
                           QString::fromUtf8(select.getColumn(1).getText()));
    }
    // A file without a record of its database is trusted only beside the database.
    const bool bBeside = samePath(QFileInfo(sFile).absolutePath(), QFileInfo(sDatabaseFile).absolutePath());

    SQLite::Statement sessions(
        recovery,
        utf8(QStringLiteral("SELECT %1 FROM kst_sessions ORDER BY nId;").arg(sessionColumns().join(QLatin1Char(',')))));
    SQLite::Statement samples(recovery, utf8(QStringLiteral("SELECT %1,%2 FROM kst_loudness_levels WHERE "
                                                            "sReportId=? ORDER BY nId;")
                                                 .arg(sampleColumns().join(QLatin1Char(',')),
                                                      QString::fromLatin1(SessionChain::kSampleRecord))));
    QSet<QString> read;
    while (sessions.executeStep()) {
        const QString sReportID = QString::fromUtf8(sessions.getColumn(0).getText());
        if (read.contains(sReportID))
            continue;
        read.insert(sReportID);
        const auto target = targets.constFind(sReportID);
        const bool bOurs = target != targets.cend() ? samePath(*target, sDatabaseFile) : bBeside;
        if (!bOurs || sReportID == sLoggingReportID) {
            file.bWhole = false;
            continue;
        }
        ReadSession session;
        for (int column = 0; column < sessionColumns().size(); ++column)
            session.header << valueOf(sessions.getColumn(column));
        // Whether the file holds sessions for the database is told without its samples.
        if (!bMerging) {
            file.sessions << session;
            continue;
        }
        samples.reset();
        samples.bind(1, utf8(sReportID));
        const int iColumns = int(sampleColumns().size());
        while (samples.executeStep()) {
            Sample sample;
            for (int column = 0; column < iColumns; ++column)
                sample.values << valueOf(samples.getColumn(column));
            sample.sTimeCode = sample.values.at(3).toString();
            sample.record = samples.getColumn(iColumns).getString();
            session.samples.push_back(std::move(sample));
        }
        file.sessions << session;
    }
    return file;
}

// Merges one session of a recovery file into the database, on its open transaction.
RecoveredSession mergeSession(SQLite::Database &database, const ReadSession &recovered)
{
    const QStringList &columns = sessionColumns();
    RecoveredSession result;
    result.sReportID = recovered.header.at(0).toString();
    result.sTitle = recovered.header.at(columns.indexOf(QStringLiteral("sTitle"))).toString();
    const std::string reportId = utf8(result.sReportID);

    QVariantList stored;
    {
        SQLite::Statement select(database, utf8(QStringLiteral("SELECT %1 FROM kst_sessions WHERE sReportId=? "
                                                               "ORDER BY nId LIMIT 1;")
                                                    .arg(columns.join(QLatin1Char(',')))));
        select.bind(1, reportId);
        if (select.executeStep()) {
            for (int column = 0; column < columns.size(); ++column)
                stored << valueOf(select.getColumn(column));
        }
    }
    // The header values to take, and those the database holds otherwise. A row whose
    // end never came holds the values of the session's start: the recovery file's are
    // those its end would have written. The time of the row is when it was written,
    // which differs by nature.
    const int iEnd = int(columns.indexOf(QStringLiteral("sTimeCodeEnd")));
    const bool bEnded = !stored.isEmpty() && !notStored(columns.at(iEnd), stored.at(iEnd));
    QStringList fill;
    QVariantList fillValues;
    for (int column = 1; column < columns.size() && !stored.isEmpty(); ++column) {
        const QString &sColumn = columns.at(column);
        const QVariant &value = recovered.header.at(column);
        if (sColumn == QStringLiteral("dtDateTime") || notStored(sColumn, value) || stored.at(column) == value)
            continue;
        if (!bEnded || notStored(sColumn, stored.at(column))) {
            fill << sColumn;
            fillValues << value;
        } else {
            result.conflicts << sColumn;
        }
    }

    // The database's samples by timecode, in logging order: the recovered sample that is
    // the n-th of its timecode is the stored n-th one, or one the database lacks.
    QHash<QString, std::vector<std::string>> storedSamples;
    {
        SQLite::Statement select(database, std::string("SELECT sTimeCode,") + SessionChain::kSampleRecord
                                               + " FROM kst_loudness_levels WHERE sReportId=? ORDER BY nId;");
        select.bind(1, reportId);
        while (select.executeStep())
            storedSamples[QString::fromUtf8(select.getColumn(0).getText())].push_back(select.getColumn(1).getString());
    }
    QHash<QString, size_t> seen;
    std::vector<const Sample *> lacking;
    for (const Sample &sample : recovered.samples) {
        const size_t occurrence = seen[sample.sTimeCode]++;
        const auto found = storedSamples.constFind(sample.sTimeCode);
        if (found == storedSamples.cend() || occurrence >= found->size())
            lacking.push_back(&sample);
        else if (found->at(occurrence) != sample.record)
            result.conflicts << QStringLiteral("sample ") + sample.sTimeCode;
    }

    // Seal rows without a session row are a session removed by other means, which the
    // verifier shows: taking the recovered one in would hide that.
    if (SessionSealStore::isSealed(database, result.sReportID)) {
        // What the seal vouches for stays as it is; rows it lacks are the person's to judge.
        if (stored.isEmpty() || !lacking.empty() || !fill.isEmpty()) {
            result.outcome = RecoveredSession::Outcome::SealedWithout;
            result.iSamplesLacking = int(lacking.size());
        }
        result.conflicts.clear();
        return result;
    }

    if (stored.isEmpty()) {
        result.bAdded = true;
        SQLite::Statement insert(
            database, utf8(QStringLiteral("INSERT INTO kst_sessions (%1) VALUES (%2);")
                               .arg(columns.join(QLatin1Char(',')),
                                    QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')))));
        for (int column = 0; column < columns.size(); ++column)
            bind(insert, column + 1, recovered.header.at(column));
        insert.exec();
    } else if (!fill.isEmpty()) {
        QStringList assignments;
        for (const QString &sColumn : std::as_const(fill))
            assignments << sColumn + QStringLiteral("=?");
        SQLite::Statement update(database, utf8(QStringLiteral("UPDATE kst_sessions SET %1 WHERE sReportId=?;")
                                                    .arg(assignments.join(QLatin1Char(',')))));
        for (int index = 0; index < fillValues.size(); ++index)
            bind(update, index + 1, fillValues.at(index));
        update.bind(int(fillValues.size()) + 1, reportId);
        update.exec();
    }

    const QStringList &sampleNames = sampleColumns();
    SQLite::Statement insert(
        database, utf8(QStringLiteral("INSERT INTO kst_loudness_levels (%1) VALUES (%2);")
                           .arg(sampleNames.join(QLatin1Char(',')),
                                QStringList(sampleNames.size(), QStringLiteral("?")).join(QLatin1Char(',')))));
    for (const Sample *sample : lacking) {
        insert.reset();
        for (int column = 0; column < sample->values.size(); ++column)
            bind(insert, column + 1, sample->values.at(column));
        insert.exec();
    }
    result.iSamplesAdded = int(lacking.size());
    return result;
}

// Seals the merged session when its end is known, as a session finished after an
// interruption, and notes its timecodes as stored.
void finishSession(SQLite::Database &database, RecoveredSession &session, QSet<QString> &sealed)
{
    SQLite::Statement select(database,
                             "SELECT sTitle,sTimeCodeStart,sTimeCodeEnd FROM kst_sessions WHERE "
                             "sReportId=? ORDER BY nId LIMIT 1;");
    select.bind(1, utf8(session.sReportID));
    if (!select.executeStep())
        return;
    session.sTitle = QString::fromUtf8(select.getColumn(0).getText());
    session.sTimeCodeStart = QString::fromUtf8(select.getColumn(1).getText());
    session.sTimeCodeEnd = QString::fromUtf8(select.getColumn(2).getText());
    if (sealed.contains(session.sReportID)) {
        session.bSealed = true;
        return;
    }
    if (session.sTimeCodeStart.isEmpty() || session.sTimeCodeEnd.isEmpty()
        || SessionSealStore::isSealed(database, session.sReportID))
        return;
    SessionSealStore::seal(database, session.sReportID, true);
    sealed.insert(session.sReportID);
    session.bSealed = true;
}

QString mergedName(const QString &sFile)
{
    for (int attempt = 1;; ++attempt) {
        const QString sName = attempt == 1 ? sFile + QLatin1String(kMergedSuffix)
                                           : sFile + QStringLiteral(".%1").arg(attempt) + QLatin1String(kMergedSuffix);
        if (!QFileInfo::exists(sName))
            return sName;
    }
}

} // namespace

namespace RecoveryMerge {

QString baseName(const QString &sDatabaseFile, const QString &sStamp)
{
    const QString sName = QFileInfo(sDatabaseFile).completeBaseName();
    return (sName.isEmpty() ? QStringLiteral("Vexo Logging") : sName) + QLatin1String(kRecoveredMark) + sStamp;
}

QStringList folders(const QString &sDatabaseFile)
{
    // Beside the database where that folder still takes a file; otherwise where the
    // operator looks next.
    return {QFileInfo(sDatabaseFile).absolutePath(),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath(), QDir::tempPath()};
}

bool recordTarget(const QString &sRecoveryFile, const QString &sReportID, const QString &sDatabaseFile, QString &sError)
{
    try {
        SQLite::Database recovery(QFile::encodeName(sRecoveryFile).toStdString(), SQLite::OPEN_READWRITE,
                                  TdbSQLite::kBusyTimeoutMs);
        recovery.exec(kCreateTargets);
        SQLite::Statement insert(recovery,
                                 "INSERT OR REPLACE INTO kst_recovery_targets (sReportId,sDatabaseFile) VALUES (?,?);");
        insert.bind(1, utf8(sReportID));
        insert.bind(2, utf8(QFileInfo(sDatabaseFile).absoluteFilePath()));
        insert.exec();
        return true;
    } catch (const std::exception &e) {
        sError = ExceptionText::What(e);
        return false;
    }
}

QStringList waitingFiles(const QString &sDatabaseFile)
{
    QStringList waiting;
    for (const QString &sFile : candidates(sDatabaseFile)) {
        try {
            if (!readFile(sFile, sDatabaseFile, {}, false).sessions.isEmpty())
                waiting << sFile;
        } catch (const std::exception &) {
            waiting << sFile;
        }
    }
    return waiting;
}

QList<RecoveryFileMerge> merge(SQLite::Database &database, const QString &sDatabaseFile,
                               const QString &sLoggingReportID)
{
    std::vector<ReadFile> files;
    for (const QString &sFile : candidates(sDatabaseFile)) {
        try {
            ReadFile file = readFile(sFile, sDatabaseFile, sLoggingReportID, true);
            if (!file.sessions.isEmpty())
                files.push_back(std::move(file));
        } catch (const std::exception &e) {
            ReadFile &unread = files.emplace_back();
            unread.result.sFile = sFile;
            unread.result.sError = ExceptionText::What(e);
            unread.bWhole = false;
        }
    }
    if (files.empty())
        return {};

    {
        // Taken at once: a lock another program holds is waited for as any opening
        // statement waits, and a write of the merge is never refused halfway.
        SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
        for (ReadFile &file : files) {
            for (const ReadSession &session : std::as_const(file.sessions)) {
                file.result.sessions << mergeSession(database, session);
                if (file.result.sessions.constLast().outcome != RecoveredSession::Outcome::Merged)
                    file.bWhole = false;
            }
        }
        // Sealed once, after every file brought what it holds of the session.
        QSet<QString> sealed;
        for (ReadFile &file : files) {
            for (RecoveredSession &session : file.result.sessions) {
                if (session.outcome == RecoveredSession::Outcome::Merged)
                    finishSession(database, session, sealed);
            }
        }
        transaction.commit();
    }

    QList<RecoveryFileMerge> results;
    for (ReadFile &file : files) {
        if (file.bWhole && file.result.sError.isEmpty()) {
            const QString sMerged = mergedName(file.result.sFile);
            if (QFile::rename(file.result.sFile, sMerged))
                file.result.sMergedFile = sMerged;
            else
                file.result.sError = QStringLiteral("It could not be renamed %1.").arg(sMerged);
        }
        results << file.result;
    }
    return results;
}

} // namespace RecoveryMerge

#include "database/SessionSealStore.h"

#include "database/SessionChain.h"

#include <SQLiteCpp/Statement.h>

#include <QDateTime>
#include <QSysInfo>

namespace {

// What bAfterInterruption holds: how the session came to be sealed.
enum Occasion { AtItsEnd = 0, AfterInterruption = 1, LaterOnRequest = 2 };

constexpr const char *kCreateSealsTable =
    "CREATE TABLE IF NOT EXISTS kst_session_seals (nId INTEGER PRIMARY KEY ASC,sReportId TEXT UNIQUE,"
    "sAlgorithm TEXT,iSamples INTEGER,sChainHead TEXT,sSealedAt TEXT,sHost TEXT,bAfterInterruption INTEGER,"
    "bFieldMarks BLOB,bChainMarks BLOB);";
constexpr const char *kStoreSeal =
    "INSERT OR REPLACE INTO kst_session_seals (sReportId,sAlgorithm,iSamples,sChainHead,sSealedAt,sHost,"
    "bAfterInterruption,bFieldMarks,bChainMarks) VALUES (?,?,?,?,?,?,?,?,?);";
constexpr const char *kSealsTableProbe = "SELECT 1 FROM sqlite_master WHERE type='table' AND name='kst_session_seals';";
constexpr const char *kReadSeal =
    "SELECT sAlgorithm,iSamples,sChainHead,bAfterInterruption,bFieldMarks,bChainMarks FROM kst_session_seals "
    "WHERE sReportId=?;";

void bindText(SQLite::Statement &statement, int index, const QString &text)
{
    statement.bind(index, text.toUtf8().toStdString());
}

QByteArray blobOf(const SQLite::Column &column)
{
    return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
}

bool hasSealsTable(SQLite::Database &database)
{
    SQLite::Statement probe(database, kSealsTableProbe);
    return probe.executeStep();
}

SealVerdict compare(SQLite::Database &database, const QString &sReportID, const SampleRecords *samples)
{
    SealVerdict verdict;
    verdict.sReportID = sReportID;
    SQLite::Statement read(database, kReadSeal);
    bindText(read, 1, sReportID);
    if (!read.executeStep())
        return verdict;
    const QString sAlgorithm = QString::fromUtf8(read.getColumn(0).getText());
    const qint64 iSealedSamples = read.getColumn(1).getInt64();
    const QByteArray sealedHead = QByteArray::fromHex(read.getColumn(2).getText());
    verdict.bSealedAfterInterruption = read.getColumn(3).getInt() == AfterInterruption;
    verdict.bSealedLater = read.getColumn(3).getInt() == LaterOnRequest;
    const QByteArray sealedFields = blobOf(read.getColumn(4));
    const QByteArray sealedLinks = blobOf(read.getColumn(5));

    verdict.state = SealVerdict::State::Altered;
    if (sAlgorithm != SessionChain::kAlgorithm) {
        verdict.sField = QStringLiteral("sAlgorithm");
        return verdict;
    }
    const SessionChain chain = samples ? SessionChain::compute(database, sReportID, *samples)
                                       : SessionChain::compute(database, sReportID);
    const QStringList &fields = SessionChain::sealedFields();
    const QByteArray fieldMarks = chain.fieldMarks();
    for (int i = 0; i < fields.size(); ++i) {
        const qsizetype at = qsizetype(i) * SessionChain::kMarkBytes;
        if (sealedFields.mid(at, SessionChain::kMarkBytes) != fieldMarks.mid(at, SessionChain::kMarkBytes)) {
            verdict.sField = fields.at(i);
            return verdict;
        }
    }
    // The first link that differs is where a sample was changed, removed, moved or
    // added; a session that only grew or shrank breaks just past the shorter one.
    const QByteArray links = chain.chainMarks();
    const qint64 iCommon = qMin(chain.samples(), iSealedSamples);
    for (qint64 i = 0; i < iCommon; ++i) {
        const qsizetype at = qsizetype(i) * SessionChain::kMarkBytes;
        if (sealedLinks.mid(at, SessionChain::kMarkBytes) != links.mid(at, SessionChain::kMarkBytes)) {
            verdict.iFirstBrokenSample = i + 1;
            return verdict;
        }
    }
    if (chain.samples() != iSealedSamples) {
        verdict.iFirstBrokenSample = iCommon + 1;
        return verdict;
    }
    // The marks are short; only the full head proves the chain.
    if (chain.head() != sealedHead)
        return verdict;
    verdict.state = SealVerdict::State::Intact;
    return verdict;
}

void store(SQLite::Database &database, const QString &sReportID, Occasion occasion, const SampleRecords *samples)
{
    database.exec(kCreateSealsTable);
    const SessionChain chain = samples ? SessionChain::compute(database, sReportID, *samples)
                                       : SessionChain::compute(database, sReportID);
    if (!chain.found())
        throw SQLite::Exception("No session with this report id is stored.");
    SQLite::Statement insert(database, kStoreSeal);
    bindText(insert, 1, sReportID);
    bindText(insert, 2, SessionChain::kAlgorithm);
    insert.bind(3, static_cast<int64_t>(chain.samples()));
    insert.bind(4, chain.head().toHex().toStdString());
    bindText(insert, 5, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    bindText(insert, 6, QSysInfo::machineHostName());
    insert.bind(7, int(occasion));
    insert.bind(8, chain.fieldMarks().constData(), int(chain.fieldMarks().size()));
    insert.bind(9, chain.chainMarks().constData(), int(chain.chainMarks().size()));
    insert.exec();
}

} // namespace

namespace SessionSealStore {

void seal(SQLite::Database &database, const QString &sReportID, bool bAfterInterruption, const SampleRecords *samples)
{
    store(database, sReportID, bAfterInterruption ? AfterInterruption : AtItsEnd, samples);
}

LaterSeal sealLater(SQLite::Database &database, const QString &sReportID)
{
    SQLite::Statement finished(database,
                               "SELECT 1 FROM kst_sessions WHERE sReportId=? AND sTimeCodeEnd<>'' "
                               "ORDER BY nId LIMIT 1;");
    bindText(finished, 1, sReportID);
    if (!finished.executeStep())
        return LaterSeal::NotEnded;
    if (hasSealsTable(database)) {
        SQLite::Statement sealed(database, "SELECT 1 FROM kst_session_seals WHERE sReportId=?;");
        bindText(sealed, 1, sReportID);
        if (sealed.executeStep())
            return LaterSeal::SealedAlready;
    }
    store(database, sReportID, LaterOnRequest, nullptr);
    return LaterSeal::Sealed;
}

QList<SealVerdict> verify(SQLite::Database &database, const QString &sReportID)
{
    QList<QString> reportIds;
    SQLite::Statement sessions(database, sReportID.isEmpty()
                                             ? "SELECT sReportId FROM kst_sessions ORDER BY nId;"
                                             : "SELECT sReportId FROM kst_sessions WHERE sReportId=? ORDER BY nId;");
    if (!sReportID.isEmpty())
        bindText(sessions, 1, sReportID);
    while (sessions.executeStep())
        reportIds.append(QString::fromUtf8(sessions.getColumn(0).getText()));

    const bool bSealsTable = hasSealsTable(database);
    QList<SealVerdict> verdicts;
    for (const QString &reportId : std::as_const(reportIds)) {
        if (bSealsTable) {
            verdicts.append(compare(database, reportId, nullptr));
        } else {
            SealVerdict unsealed;
            unsealed.sReportID = reportId;
            verdicts.append(unsealed);
        }
    }
    return verdicts;
}

SealVerdict verifySession(SQLite::Database &database, const QString &sReportID, const SampleRecords *samples)
{
    if (hasSealsTable(database))
        return compare(database, sReportID, samples);
    SealVerdict unsealed;
    unsealed.sReportID = sReportID;
    return unsealed;
}

} // namespace SessionSealStore

#include "database/SessionSealStore.h"

#include "database/SampleRecords.h"
#include "database/SealSignature.h"
#include "database/SessionChain.h"
#include "database/SessionEditHistory.h"
#include "database/StationKey.h"
#include "database/dbSQLite.h"

#include <SQLiteCpp/Statement.h>

#include <QDateTime>
#include <QFile>
#include <QSysInfo>

namespace {

// What bAfterInterruption holds: how the session came to be sealed. It is part of the
// signed record, so a seal made later cannot pass for one made at the session's end.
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
    "SELECT sAlgorithm,iSamples,sChainHead,bAfterInterruption,bFieldMarks,bChainMarks,sSealedAt,sHost "
    "FROM kst_session_seals WHERE sReportId=?;";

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

SealVerdict compare(SQLite::Database &database, const QString &sReportID, const QList<QByteArray> &trustedKeys)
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
    verdict.sChainHead = QString::fromUtf8(read.getColumn(2).getText());
    verdict.bSealedAfterInterruption = read.getColumn(3).getInt() == AfterInterruption;
    verdict.bSealedLater = read.getColumn(3).getInt() == LaterOnRequest;
    const QByteArray sealedFields = blobOf(read.getColumn(4));
    const QByteArray sealedLinks = blobOf(read.getColumn(5));
    verdict.sSealedAt = QString::fromUtf8(read.getColumn(6).getText());
    verdict.sHost = QString::fromUtf8(read.getColumn(7).getText());

    verdict.state = SealVerdict::State::Altered;
    if (sAlgorithm != SessionChain::kAlgorithm) {
        verdict.sField = QStringLiteral("sAlgorithm");
        return verdict;
    }
    // The edit history first: the header is checked against the values its last edits
    // gave, and the chain against the values the fields held when sealed.
    const SessionEditHistory::Chain edits = SessionEditHistory::follow(database, sReportID, sealedHead);
    verdict.iEdits = edits.iEdits;
    if (edits.iFirstBroken > 0) {
        verdict.iAlteredEdit = edits.iFirstBroken;
        return verdict;
    }
    // The count and head stored with the signature tell a history whose last rows
    // were removed, or that was removed whole. Without edits the head is the seal's,
    // which the chain itself checks.
    const std::optional<SealSignature::Stored> signature = SealSignature::read(database, sReportID);
    const bool bHistoryAsSigned = signature ? signature->iEdits == edits.iEdits
                                                  && (edits.iEdits == 0 || signature->editHead == edits.head)
                                            : edits.iEdits == 0;
    if (!bHistoryAsSigned) {
        verdict.iAlteredEdit = qBound<qint64>(0, signature ? signature->iEdits : 0, edits.iEdits) + 1;
        return verdict;
    }
    if (!edits.sUneditedField.isEmpty()) {
        verdict.sField = edits.sUneditedField;
        return verdict;
    }
    const SessionChain chain = SessionChain::compute(database, sReportID, edits.sealedValues);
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

    if (signature && !signature->signature.isEmpty()) {
        verdict.publicKey = signature->publicKey;
        switch (SealSignature::check(database, sReportID, *signature, trustedKeys)) {
        case SealSignature::Check::UnknownKey:
            verdict.state = SealVerdict::State::UnknownKey;
            return verdict;
        case SealSignature::Check::Invalid:
            verdict.state = SealVerdict::State::SignatureInvalid;
            return verdict;
        case SealSignature::Check::Valid:
            break;
        }
    }
    verdict.state = SealVerdict::State::Intact;
    return verdict;
}

void store(SQLite::Database &database, const QString &sReportID, Occasion occasion, const StationKey &key,
           const SampleRecords *samples)
{
    database.exec(kCreateSealsTable);
    const SessionChain chain = samples ? SessionChain::compute(database, sReportID, *samples)
                                       : SessionChain::compute(database, sReportID);
    if (!chain.found())
        throw SQLite::Exception("No session with this report id is stored.");
    SessionEditHistory::forget(database, sReportID);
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
    SealSignature::sign(database, sReportID, 0, chain.head(), key);
}

} // namespace

namespace SessionSealStore {

void seal(SQLite::Database &database, const QString &sReportID, bool bAfterInterruption, const StationKey &key,
          const SampleRecords *samples)
{
    store(database, sReportID, bAfterInterruption ? AfterInterruption : AtItsEnd, key, samples);
}

void seal(SQLite::Database &database, const QString &sReportID, bool bAfterInterruption, const SampleRecords *samples)
{
    seal(database, sReportID, bAfterInterruption, StationKey::station(), samples);
}

bool isSealed(SQLite::Database &database, const QString &sReportID)
{
    if (!hasSealsTable(database))
        return false;
    SQLite::Statement sealed(database, "SELECT 1 FROM kst_session_seals WHERE sReportId=?;");
    bindText(sealed, 1, sReportID);
    return sealed.executeStep();
}

LaterSeal sealLater(SQLite::Database &database, const QString &sReportID, const StationKey &key)
{
    SQLite::Statement finished(database,
                               "SELECT 1 FROM kst_sessions WHERE sReportId=? AND sTimeCodeEnd<>'' "
                               "ORDER BY nId LIMIT 1;");
    bindText(finished, 1, sReportID);
    if (!finished.executeStep())
        return LaterSeal::NotEnded;
    if (isSealed(database, sReportID))
        return LaterSeal::SealedAlready;
    store(database, sReportID, LaterOnRequest, key, nullptr);
    return LaterSeal::Sealed;
}

LaterSeal sealLater(SQLite::Database &database, const QString &sReportID)
{
    return sealLater(database, sReportID, StationKey::station());
}

QList<SealVerdict> verify(SQLite::Database &database, const QString &sReportID)
{
    return verify(database, sReportID, StationKey::stationKnownKeys());
}

QList<SealVerdict> verify(SQLite::Database &database, const QString &sReportID, const QList<QByteArray> &trustedKeys)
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
            verdicts.append(compare(database, reportId, trustedKeys));
        } else {
            SealVerdict unsealed;
            unsealed.sReportID = reportId;
            verdicts.append(unsealed);
        }
    }
    return verdicts;
}

std::optional<SealVerdict> verifyFile(const QString &sFileName, const QString &sReportID)
{
    if (sFileName.isEmpty() || sReportID.isEmpty())
        return std::nullopt;
    try {
        SQLite::Database database(QFile::encodeName(sFileName).toStdString(), SQLite::OPEN_READONLY,
                                  TdbSQLite::kBusyTimeoutMs);
        const QList<SealVerdict> verdicts = verify(database, sReportID);
        if (verdicts.isEmpty())
            return std::nullopt;
        return verdicts.first();
    } catch (const SQLite::Exception &) {
        return std::nullopt;
    }
}

} // namespace SessionSealStore

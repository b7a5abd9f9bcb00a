// The server's seal calls: the checks of sessions against their seals, a seal asked for
// later, and a session's edit history. The rules are SessionSealStore's; here they meet
// the server's transactions and its errors.

#include "postgres/PostgresSessionStore.h"

#include "postgres/PostgresStoreWork.h"
#include "seal/PostgresSealTables.h"
#include "seal/SealVerdict.h"
#include "seal/SessionEditHistory.h"
#include "seal/StationKey.h"
#include "store/SessionSealStore.h"

#include <pqxx/pqxx>

// The lambda returns false when the list is empty, but attempt's result is ignored. An empty list
// is returned both for a session without edits and after a failure, and only m_sLastError tells
// the two apart.
QList<SessionEdit> PostgresSessionStore::RetreiveSessionEdits(const QString &sessionId)
{
    QList<SessionEdit> edits;
    attempt([&] {
        ensureOpen();
        pqxx::read_transaction work(m_connection->link);
        PostgresSealTables tables = sealTables(work);
        edits = SessionEditHistory::list(tables, sessionId);
        return !edits.isEmpty();
    });
    return edits;
}

bool PostgresSessionStore::VerifySeals(const QString &sReportID, const QList<QByteArray> &trustedKeys,
                                       QList<SealVerdict> &verdicts)
{
    verdicts.clear();
    // verdicts is cleared before attempt runs, so a failure leaves it empty. An unknown report id
    // still returns true, with no verdicts.
    return attempt([&] {
        ensureOpen();
        // One snapshot: an edit committed meanwhile is seen whole or not at all.
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> work(m_connection->link);
        PostgresSealTables tables = sealTables(work);
        verdicts = SessionSealStore::verify(tables, sReportID, trustedKeys);
        return true;
    });
}

bool PostgresSessionStore::VerifySessionSeal(const QString &sReportID, SealVerdict &verdict)
{
    QList<SealVerdict> verdicts;
    // The station's known keys serve as the trusted keys here.
    if (!VerifySeals(sReportID, StationKey::stationKnownKeys(), verdicts))
        return false;
    // VerifySeals succeeded but returned no verdict, which is read as no session stored under this
    // id.
    if (verdicts.isEmpty()) {
        m_sLastError = QStringLiteral("No session with report id \"%1\" is stored.").arg(sReportID);
        return false;
    }
    // Only the first verdict is passed on; any others are dropped.
    verdict = verdicts.first();
    return true;
}

bool PostgresSessionStore::SealLater(const QString &sReportID, const StationKey &key,
                                     SessionSealStore::LaterSeal &result)
{
    return attempt([&] {
        ensureOpen();
        pqxx::work work(m_connection->link);
        PostgresSealTables tables = sealTables(work);
        // lock_session runs in this transaction before sealLater reads the seal state, so the
        // check and the seal happen under the same lock.
        lockSession(work, sReportID);
        result = SessionSealStore::sealLater(tables, sReportID, key);
        // Only a new seal is committed. Every other outcome leaves the transaction uncommitted,
        // yet the lambda still returns true and the outcome travels back in result.
        if (result == SessionSealStore::LaterSeal::Sealed)
            work.commit();
        else if (result == SessionSealStore::LaterSeal::SealRemoved)
            m_sLastError = SessionSealStore::sealRemovedMessage(tables, sReportID);
        return true;
    });
}

bool PostgresSessionStore::SealSessionLater(const QString &sReportID)
{
    // The starting value is read only if SealLater succeeds, and then SealLater has overwritten
    // it.
    SessionSealStore::LaterSeal result = SessionSealStore::LaterSeal::NotEnded;
    if (!SealLater(sReportID, StationKey::station(), result))
        return false;
    switch (result) {
    case SessionSealStore::LaterSeal::Sealed:
        return true;
    case SessionSealStore::LaterSeal::SealedAlready:
        m_sLastError = QStringLiteral("The session is sealed already.");
        return false;
    // SealLater has already set the message for a removed seal, read in its own transaction.
    case SessionSealStore::LaterSeal::SealRemoved:
        return false;
    case SessionSealStore::LaterSeal::NotEnded:
        break;
    }
    // This message is reached only from NotEnded, which breaks out of the switch.
    m_sLastError = QStringLiteral("The session has not ended: only an ended session can be sealed.");
    return false;
}

// The file's seal calls: a seal asked for later, a session's check against its seal, and
// its edit history. The rules are SessionSealStore's; here they meet the file's
// connection and its errors.

#include "store/dbSQLite.h"

#include "seal/SessionEditHistory.h"
#include "seal/SqliteSealTables.h"
#include "store/SessionSealStore.h"
#include "store/dbSQLiteAttempt.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>

// Runs in one transaction, committed only on Sealed; every other outcome throws, so attempt
// records the message and returns false, and the uncommitted transaction is rolled back as it goes
// out of scope.
bool TdbSQLite::SealSessionLater(const QString &sReportID)
{
    return attempt([&] {
        ensureOpen();
        SQLite::Transaction transaction(*SQLConn);
        switch (SessionSealStore::sealLater(*SQLConn, sReportID)) {
        case SessionSealStore::LaterSeal::Sealed:
            transaction.commit();
            return true;
        case SessionSealStore::LaterSeal::SealedAlready:
            throw SQLite::Exception("The session is sealed already.");
        // The message is built from the seal tables on the same connection, inside the open
        // transaction.
        case SessionSealStore::LaterSeal::SealRemoved: {
            SqliteSealTables tables(*SQLConn);
            throw SQLite::Exception(SessionSealStore::sealRemovedMessage(tables, sReportID).toStdString());
        }
        // NotEnded leaves the switch and reaches the throw below it.
        case SessionSealStore::LaterSeal::NotEnded:
            break;
        }
        throw SQLite::Exception("The session has not ended: only an ended session can be sealed.");
    });
}

bool TdbSQLite::VerifySessionSeal(const QString &sReportID, SealVerdict &verdict)
{
    return attempt([&] {
        ensureOpen();
        // Only the first verdict is handed back; an empty list means no session with this id is
        // stored.
        const QList<SealVerdict> verdicts = SessionSealStore::verify(*SQLConn, sReportID);
        if (verdicts.isEmpty())
            throw SQLite::Exception(
                QStringLiteral("No session with report id \"%1\" is stored.").arg(sReportID).toStdString());
        verdict = verdicts.first();
        return true;
    });
}

QList<SessionEdit> TdbSQLite::RetreiveSessionEdits(const QString &sessionId)
{
    QList<SessionEdit> edits;
    // The result of attempt is dropped: an empty history and a failure both give an empty list,
    // and only a failure leaves a last error.
    attempt([&] {
        ensureOpen();
        edits = SessionEditHistory::list(*SQLConn, sessionId);
        return !edits.isEmpty();
    });
    return edits;
}

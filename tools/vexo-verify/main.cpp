// vexo-verify: checks the sessions of a database file against their seals and prints
// one line per session: its report id, a blank and what the check found ("intact",
// "altered: sample 17", "altered: field sTitle", "unsealed"). Opens the file read-only.
//
// Exit codes: 0 every session checked is intact, 1 bad arguments, 2 database missing or
// unreadable, 9 some session is altered, 10 none is altered but some are unsealed.
//
// With --seal it seals the ended sessions that have no seal yet instead (or the one
// --report-id names), marked "sealed later", and prints "sealed later" for each.

#include "database/SealVerdict.h"
#include "database/SessionSealStore.h"
#include "database/dbSQLite.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

enum ExitCode { AllIntact = 0, BadArguments = 1, NoDatabase = 2, SomeAltered = 9, SomeUnsealed = 10 };

int fail(ExitCode code, const QString &sMessage)
{
    std::fprintf(stderr, "vexo-verify: %s\n", qPrintable(sMessage));
    return code;
}

// Seals later what has no seal: every ended session, or the one named, which then must
// be one that can be sealed.
int sealLater(SQLite::Database &database, const QString &sReportID)
{
    QList<SealVerdict> sessions = SessionSealStore::verify(database, sReportID);
    if (sessions.isEmpty() && !sReportID.isEmpty())
        return fail(BadArguments, QStringLiteral("No session with report id %1.").arg(sReportID));
    for (const SealVerdict &session : std::as_const(sessions)) {
        if (session.state != SealVerdict::State::Unsealed) {
            if (!sReportID.isEmpty())
                return fail(BadArguments, QStringLiteral("The session %1 is sealed already.").arg(sReportID));
            continue;
        }
        SQLite::Transaction transaction(database);
        const SessionSealStore::LaterSeal result = SessionSealStore::sealLater(database, session.sReportID);
        transaction.commit();
        if (result == SessionSealStore::LaterSeal::Sealed)
            std::printf("%s sealed later\n", qPrintable(session.sReportID));
        else if (!sReportID.isEmpty())
            return fail(BadArguments, QStringLiteral("The session %1 has not ended.").arg(sReportID));
    }
    return AllIntact;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexo-verify"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXO_VERSION_STRING));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks the sessions stored in a database file against their seals and prints one line per session: its "
        "report id and \"intact\", \"altered: sample N\" (the first sample whose link in the chain breaks), "
        "\"altered: field NAME\" (a sealed column of the session row that differs) or \"unsealed\".\n\n"
        "Exit codes: 0 every session checked is intact, 1 bad arguments, 2 database missing or unreadable, "
        "9 some session is altered, 10 none is altered but some are unsealed."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("DB"), QStringLiteral("The session database file."));
    const QCommandLineOption reportId(QStringLiteral("report-id"), QStringLiteral("Check only the session <id>."),
                                      QStringLiteral("id"));
    parser.addOption(reportId);
    const QCommandLineOption seal(
        QStringLiteral("seal"),
        QStringLiteral("Seal the ended sessions that have no seal yet (or only the session --report-id names) and "
                       "print \"sealed later\" for each. Such a seal vouches only for the session as it is stored "
                       "now, and says so."));
    parser.addOption(seal);
    parser.process(app);

    if (parser.positionalArguments().size() != 1)
        return fail(BadArguments, QStringLiteral("Name one database file."));
    const QString sDatabase = parser.positionalArguments().constFirst();
    if (parser.isSet(reportId) && parser.value(reportId).isEmpty())
        return fail(BadArguments, QStringLiteral("The report id is empty."));
    if (!QFileInfo(sDatabase).isFile())
        return fail(NoDatabase, QStringLiteral("No database file %1.").arg(sDatabase));

    QList<SealVerdict> verdicts;
    try {
        SQLite::Database database(QFile::encodeName(sDatabase).toStdString(),
                                  parser.isSet(seal) ? SQLite::OPEN_READWRITE : SQLite::OPEN_READONLY,
                                  TdbSQLite::kBusyTimeoutMs);
        SQLite::Statement probe(database, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='kst_sessions';");
        if (!probe.executeStep())
            return fail(NoDatabase, QStringLiteral("%1 holds no sessions table.").arg(sDatabase));
        probe.reset();
        if (parser.isSet(seal))
            return sealLater(database, parser.value(reportId));
        verdicts = SessionSealStore::verify(database, parser.value(reportId));
    } catch (const SQLite::Exception &e) {
        return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sDatabase, QString::fromUtf8(e.what())));
    }
    if (verdicts.isEmpty() && parser.isSet(reportId))
        return fail(BadArguments, QStringLiteral("No session with report id %1.").arg(parser.value(reportId)));

    bool bAltered = false;
    bool bUnsealed = false;
    for (const SealVerdict &verdict : std::as_const(verdicts)) {
        std::printf("%s %s\n", qPrintable(verdict.sReportID), qPrintable(verdict.text()));
        bAltered = bAltered || verdict.state == SealVerdict::State::Altered;
        bUnsealed = bUnsealed || verdict.state == SealVerdict::State::Unsealed;
    }
    if (bAltered)
        return SomeAltered;
    return bUnsealed ? SomeUnsealed : AllIntact;
}

// vexo-verify: checks the sessions of a database file against their seals and prints
// one line per session: its report id, a blank and what the check found ("intact",
// "altered: sample 17", "altered: field sTitle", "unsealed"). Opens the file read-only.
//
// Exit codes: 0 every session checked is intact, 1 bad arguments, 2 database missing or
// unreadable, 9 some session is altered, 10 none is altered but some are unsealed.

#include "database/SealVerdict.h"
#include "database/SessionSealStore.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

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
        SQLite::Database database(QFile::encodeName(sDatabase).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement probe(database, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='kst_sessions';");
        if (!probe.executeStep())
            return fail(NoDatabase, QStringLiteral("%1 holds no sessions table.").arg(sDatabase));
        probe.reset();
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

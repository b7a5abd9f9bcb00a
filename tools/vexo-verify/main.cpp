// vexo-verify: checks the sessions of a database file, or of the station's database
// server (--server URL), against their seals and prints one line per session: its
// report id, a blank and what the check found ("intact", "intact (sealed later)",
// "intact (finished after an interruption)", "altered: sample 17", "altered: field
// sTitle", "altered: seal removed", "signature invalid", "unknown key", "unsealed").
// Report ids with samples or seal rows but no session row are listed too ("altered:
// session row missing"). Opens the file read-only. Also prints and replaces the station's key.
//
// Exit codes: 0 every session checked is intact, 1 bad arguments, 2 database missing or
// unreadable (or the server unreachable), 3 station key unusable, 9 some session is
// altered or its signature is invalid or unknown, 10 none is, but some are unsealed or
// sealed unsigned.
//
// With --seal it seals the ended sessions that have no seal yet instead (or the one
// --report-id names), marked "sealed later" and signed with the station's key, and
// prints "sealed later" for each. A session with rows left of a removed seal is not
// sealed: stderr says what is left, and the run exits 9.
//
// With --report FILE.pdf it checks a session report against the database instead and
// prints one line: "report matches", "report does not match: <what>" (exit 9), "report
// not sealed" (exit 10), or that it matches but nothing vouches for it (exit 10); a
// report that cannot be read exits 2.
//
// --seal and --report work on the server as on a file, with the same lines and exit
// codes; a seal the server refuses the login exits 2, as a file that cannot be written,
// and so does a server that stays silent longer than --server-wait (a hung server would
// otherwise hold the run for ever).

#include "core/FileAccess.h"
#include "export/PdfDocumentInfo.h"
#include "export/ReportSeal.h"
#include "postgres/PostgresSessionStore.h"
#include "seal/SealKeyText.h"
#include "seal/SealVerdict.h"
#include "seal/SqliteSealTables.h"
#include "seal/StationKey.h"
#include "store/DatabaseServer.h"
#include "store/RecoveryMerge.h"
#include "store/ServerConnInfo.h"
#include "store/SessionSealStore.h"
#include "store/dbSQLite.h"

#include "PrintedPage.h"
#include "ReportCheck.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

enum ExitCode { AllIntact = 0, BadArguments = 1, NoDatabase = 2, NoStationKey = 3, SomeAltered = 9, SomeUnsealed = 10 };

int fail(ExitCode code, const QString &sMessage)
{
    std::fprintf(stderr, "vexo-verify: %s\n", qPrintable(sMessage));
    return code;
}

// Prints the station's public key, made first when there is none, or a new one.
int printStationKey(bool bReplace)
{
    QString sError;
    const QString sFolder = StationKey::defaultFolder();
    const StationKey key = bReplace ? StationKey::replace(sFolder, sError) : StationKey::open(sFolder, sError);
    if (!key.isValid())
        return fail(NoStationKey, sError);
    std::printf("%s\n", qPrintable(SealKeyText::publicKey(key.publicKey())));
    return AllIntact;
}

// The keys a signature may be by: those in the file, or else the station's known keys.
bool trustedKeys(const QString &sFile, QList<QByteArray> &keys, QString &sError)
{
    if (sFile.isEmpty())
        return StationKey::knownKeys(StationKey::defaultFolder(), keys, sError);
    QFile file(sFile);
    if (!file.open(QIODevice::ReadOnly)) {
        sError = QStringLiteral("Cannot read the public keys %1: %2").arg(sFile, file.errorString());
        return false;
    }
    // Whoever may write the list decides what verifies as intact.
    if (FileAccess::othersMayWrite(sFile)) {
        sError = QStringLiteral(
                     "The public keys %1 may be written by other users, so they are not trusted. Make the "
                     "file writable by its owner only (chmod 600).")
                     .arg(sFile);
        return false;
    }
    int iBadLine = 0;
    if (!SealKeyText::readList(file.readAll(), keys, iBadLine)) {
        sError = QStringLiteral("Line %1 of %2 is no public key.").arg(iBadLine).arg(sFile);
        return false;
    }
    return true;
}

// Seals one session later in the store at hand, in a transaction of its own; when it
// refuses a session whose seal was removed, sRefusal says what is left of it. Throws
// std::exception with the store's message when the store fails.
using SealOne =
    std::function<SessionSealStore::LaterSeal(const QString &sReportID, const StationKey &key, QString &sRefusal)>;

// Seals later what has no seal among the sessions checked: every ended session, or the
// one named, which then must be one that can be sealed. A session with rows left of a
// removed seal is refused, on stderr, and makes the run end with SomeAltered.
int sealLater(const QList<SealVerdict> &sessions, const QString &sReportID, const SealOne &sealOne)
{
    if (sessions.isEmpty() && !sReportID.isEmpty())
        return fail(BadArguments, QStringLiteral("No session with report id %1.").arg(sReportID));
    QString sError;
    const StationKey key = StationKey::open(StationKey::defaultFolder(), sError);
    if (!key.isValid())
        return fail(NoStationKey, sError);
    bool bRefused = false;
    for (const SealVerdict &session : sessions) {
        const bool bSealRemoved = session.sDamage == QLatin1String("seal removed");
        if (session.state != SealVerdict::State::Unsealed && !bSealRemoved) {
            if (!sReportID.isEmpty() && session.sDamage == QLatin1String("session row missing"))
                return fail(SomeAltered, QStringLiteral("The session %1 has no session row: it verifies as \"%2\".")
                                             .arg(sReportID, session.text()));
            if (!sReportID.isEmpty())
                return fail(BadArguments, QStringLiteral("The session %1 is sealed already.").arg(sReportID));
            continue;
        }
        QString sRefusal;
        switch (sealOne(session.sReportID, key, sRefusal)) {
        case SessionSealStore::LaterSeal::Sealed:
            std::printf("%s sealed later\n", qPrintable(session.sReportID));
            break;
        case SessionSealStore::LaterSeal::SealRemoved:
            if (!sReportID.isEmpty())
                return fail(SomeAltered, sRefusal);
            fail(SomeAltered, sRefusal);
            bRefused = true;
            break;
        case SessionSealStore::LaterSeal::SealedAlready:
        case SessionSealStore::LaterSeal::NotEnded:
            if (!sReportID.isEmpty())
                return fail(BadArguments, QStringLiteral("The session %1 has not ended.").arg(sReportID));
            break;
        }
    }
    return bRefused ? SomeAltered : AllIntact;
}

// What a report's first page prints; none when it cannot be read.
using Page = std::optional<PrintedPage::Document>;

// Checks the report against the store named sStore: one line, and the exit code of what
// it found. `check` compares it with the stored session and throws std::exception with
// the store's message when the store cannot be read.
int checkReport(const QString &sReport, const QString &sStore,
                const std::function<ReportCheck::Result(const TReportSeal &printed, const Page &page)> &check)
{
    QFile file(sReport);
    if (!file.open(QIODevice::ReadOnly))
        return fail(NoDatabase, QStringLiteral("Cannot read the report %1: %2").arg(sReport, file.errorString()));
    const QByteArray bytes = file.readAll();
    const std::optional<QMap<QByteArray, QString>> entries = PdfDocumentInfo::Read(bytes);
    if (!entries)
        return fail(NoDatabase, QStringLiteral("%1 is no PDF file that can be read.").arg(sReport));
    const std::optional<TReportSeal> printed = ReportSeal::FromEntries(*entries);
    ReportCheck::Result result;
    if (printed) {
        try {
            result = check(*printed, PrintedPage::Read(bytes));
        } catch (const std::exception &e) {
            return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sStore, QString::fromUtf8(e.what())));
        }
    } else {
        result.sLine = QStringLiteral("report not sealed");
    }
    std::printf("%s\n", qPrintable(result.sLine));
    switch (result.outcome) {
    case ReportCheck::Outcome::Matches:
        return AllIntact;
    case ReportCheck::Outcome::Mismatch:
        return SomeAltered;
    case ReportCheck::Outcome::MatchesUnvouched:
    case ReportCheck::Outcome::NotSealed:
        break;
    }
    return SomeUnsealed;
}

std::optional<SealVerdict> firstOf(const QList<SealVerdict> &verdicts)
{
    return verdicts.isEmpty() ? std::nullopt : std::optional<SealVerdict>(verdicts.first());
}

// What the command line asks of the store.
struct Request
{
    QString sReportID;
    bool bSeal = false;
    // The report to check; empty when the sessions are checked.
    QString sReport;
    QList<QByteArray> keys;
    // How long the server may stay silent.
    std::chrono::milliseconds serverWait{ServerConnInfo::kStatementSilenceMs};
};

// The exit code when the request ends in the store; none when the sessions' verdicts
// are left to be printed.
using Ended = std::optional<int>;

// Checks, seals later or checks the report in the database file.
Ended inFile(const QString &sDatabase, const Request &request, QList<SealVerdict> &verdicts)
{
    // Only a program that logs into the file merges: a check leaves the file as it is.
    for (const QString &sFile : RecoveryMerge::waitingFiles(sDatabase))
        std::fprintf(stderr, "vexo-verify: %s\n", qPrintable(RecoveryMerge::waitingText(sFile)));
    if (!request.sReport.isEmpty()) {
        return checkReport(request.sReport, sDatabase, [&](const TReportSeal &printed, const Page &page) {
            SQLite::Database database(QFile::encodeName(sDatabase).toStdString(), TdbSQLite::kSealCheckOpenFlags,
                                      TdbSQLite::kBusyTimeoutMs);
            const std::optional<SealVerdict> session = firstOf(
                SessionSealStore::verify(database, printed.sReportID, request.keys));
            TdbSQLite store;
            if (!store.OpenSQLiteDB(sDatabase))
                throw std::runtime_error(store.lastError().toStdString());
            return ReportCheck::Check(printed, page, session, store);
        });
    }
    try {
        SQLite::Database database(QFile::encodeName(sDatabase).toStdString(),
                                  request.bSeal ? SQLite::OPEN_READWRITE : TdbSQLite::kSealCheckOpenFlags,
                                  TdbSQLite::kBusyTimeoutMs);
        SQLite::Statement probe(database, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='kst_sessions';");
        if (!probe.executeStep())
            return fail(NoDatabase, QStringLiteral("%1 holds no sessions table.").arg(sDatabase));
        probe.reset();
        if (request.bSeal)
            TdbSQLite::EnsureSampleIndex(database);
        verdicts = SessionSealStore::verify(database, request.sReportID, request.keys);
        if (request.bSeal) {
            return sealLater(verdicts, request.sReportID,
                             [&database](const QString &sReportID, const StationKey &key, QString &sRefusal) {
                                 SQLite::Transaction transaction(database);
                                 SqliteSealTables tables(database);
                                 const SessionSealStore::LaterSeal result = SessionSealStore::sealLater(tables,
                                                                                                        sReportID, key);
                                 if (result == SessionSealStore::LaterSeal::SealRemoved)
                                     sRefusal = SessionSealStore::sealRemovedMessage(tables, sReportID);
                                 transaction.commit();
                                 return result;
                             });
        }
    } catch (const SQLite::Exception &e) {
        return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sDatabase, QString::fromUtf8(e.what())));
    }
    return std::nullopt;
}

// The same on the server. The password comes from PGPASSWORD or ~/.pgpass, as the
// server's client library finds it.
Ended onServer(const QString &sUrl, const Request &request, QList<SealVerdict> &verdicts)
{
    TDatabaseServer server;
    QString sError;
    if (!TDatabaseServer::fromUrl(sUrl, server, sError))
        return fail(BadArguments, sError);
    PostgresSessionStore store;
    store.setStatementLimit(request.serverWait);
    const auto unreadable = [&store, &server] {
        return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(server.displayName(), store.lastError()));
    };
    if (!store.Open(server.connectionString()))
        return unreadable();
    if (!request.sReport.isEmpty()) {
        return checkReport(request.sReport, server.displayName(), [&](const TReportSeal &printed, const Page &page) {
            QList<SealVerdict> session;
            if (!store.VerifySeals(printed.sReportID, request.keys, session))
                throw std::runtime_error(store.lastError().toStdString());
            return ReportCheck::Check(printed, page, firstOf(session), store);
        });
    }
    if (!store.VerifySeals(request.sReportID, request.keys, verdicts))
        return unreadable();
    if (request.bSeal) {
        try {
            return sealLater(verdicts, request.sReportID,
                             [&store](const QString &sReportID, const StationKey &key, QString &sRefusal) {
                                 SessionSealStore::LaterSeal result = SessionSealStore::LaterSeal::NotEnded;
                                 if (!store.SealLater(sReportID, key, result))
                                     throw std::runtime_error(store.lastError().toStdString());
                                 if (result == SessionSealStore::LaterSeal::SealRemoved)
                                     sRefusal = store.lastError();
                                 return result;
                             });
        } catch (const std::exception &e) {
            // A seal the server refuses (a login that may not write it) ends the run; the
            // sessions sealed before it stay sealed, as in a file.
            return fail(NoDatabase,
                        QStringLiteral("Cannot seal on %1: %2").arg(server.displayName(), QString::fromUtf8(e.what())));
        }
    }
    return std::nullopt;
}

// One line per session, and the exit code of the worst.
int printVerdicts(const QList<SealVerdict> &verdicts)
{
    bool bAltered = false;
    bool bUnsealed = false;
    for (const SealVerdict &verdict : verdicts) {
        std::printf("%s %s\n", qPrintable(verdict.sReportID), qPrintable(verdict.text()));
        bAltered = bAltered
                   || (verdict.state != SealVerdict::State::Intact && verdict.state != SealVerdict::State::Unsealed);
        bUnsealed = bUnsealed || verdict.state == SealVerdict::State::Unsealed || verdict.isUnsigned();
    }
    if (bAltered)
        return SomeAltered;
    return bUnsealed ? SomeUnsealed : AllIntact;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexo-verify"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXO_VERSION_STRING));

    // Alone, the option takes no file: it asks for the station's own key.
    const QStringList arguments = app.arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--public-key")})
        return printStationKey(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks the sessions stored in a database file, or on the station's database server (--server), against "
        "their seals and prints one line per session: its "
        "report id and \"intact\", \"altered: sample N\" (the first sample whose link in the chain breaks), "
        "\"altered: field NAME\" (a sealed column of the session row that differs), \"altered: edit N\" (the first "
        "row of the edit history changed or removed by other means), \"altered: seal removed\" (its signature or edits "
        "are left), \"altered: signature removed\", \"altered: session row missing\" (samples or seal rows without "
        "their session row), \"altered: session row repeated\", \"signature invalid\", \"unknown key\" (signed by "
        "a key not trusted) or \"unsealed\". An intact session may add in brackets \"sealed later\" or \"finished "
        "after an interruption\" (finished and sealed at a later start, its end taken from its last stored sample), "
        "\"unsigned\", \"N edits\" and \"marks damaged\" (the locating marks were changed; the head and signature "
        "hold).\n\n"
        "--public-key alone prints the station's public key (base64 of its 32 bytes), made on first use.\n\n"
        "--report FILE.pdf checks a session report against the session stored in DB (or on the server) instead: its "
        "seal, the session "
        "it names, the statistics it prints and the figures its first page prints. It prints \"report matches\", "
        "\"report does not match: <what>\" (exit 9), \"report not sealed\" (exit 10) or, with exit 10, that the "
        "report matches but its seal is unsigned or its verdict's profile is not shipped, or that it shows a part "
        "of the session by a filter it does not name.\n\n"
        "Exit codes: 0 every session checked is intact, 1 bad arguments, 2 database missing or unreadable (a server "
        "that cannot be reached, refuses the login or does not answer), "
        "3 station key unusable, 9 some session is altered or its signature is invalid or unknown, 10 none is, but "
        "some are unsealed or sealed unsigned."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("DB"),
                                 QStringLiteral("The session database file (none with --server)."));
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral("Check the sessions on the database server <url> (postgresql://user@host:port/database"
                       "?sslmode=mode) instead of a file. The password is taken from PGPASSWORD or ~/.pgpass, never "
                       "from the URL."),
        QStringLiteral("url"));
    parser.addOption(server);
    const QCommandLineOption serverWait(
        QStringLiteral("server-wait"),
        QStringLiteral("Give up (exit 2) when the server says nothing for <seconds> (default %1): a server that "
                       "hangs keeps the connection open and never answers. The wait begins again with every answer, "
                       "so a long check is never cut.")
            .arg(ServerConnInfo::kStatementSilenceMs / 1000),
        QStringLiteral("seconds"));
    parser.addOption(serverWait);
    const QCommandLineOption reportId(QStringLiteral("report-id"), QStringLiteral("Check only the session <id>."),
                                      QStringLiteral("id"));
    parser.addOption(reportId);
    const QCommandLineOption seal(
        QStringLiteral("seal"),
        QStringLiteral("Seal the ended sessions that have no seal yet (or only the session --report-id names) and "
                       "print \"sealed later\" for each. Such a seal vouches only for the session as it is stored "
                       "now, and says so. A session whose seal was removed but whose signature or edits are left "
                       "is not sealed (exit 9). On a server, a seal the login may not write ends the run (exit 2)."));
    parser.addOption(seal);
    const QCommandLineOption publicKey(
        QStringLiteral("public-key"),
        QStringLiteral("Trust the public keys in <file>, one per line, instead of the station's known keys."),
        QStringLiteral("file"));
    parser.addOption(publicKey);
    const QCommandLineOption newKey(QStringLiteral("new-key"),
                                    QStringLiteral("Replace the station's key with a new one and print its public key; "
                                                   "the old one stays known, so its seals keep verifying."));
    parser.addOption(newKey);
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Check the session report <file> (PDF) against DB or the server."),
                                    QStringLiteral("file"));
    parser.addOption(report);
    parser.process(app);

    if (parser.isSet(newKey)) {
        if (arguments.size() != 1)
            return fail(BadArguments, QStringLiteral("--new-key takes no other arguments."));
        return printStationKey(true);
    }

    if (parser.isSet(reportId) && parser.value(reportId).isEmpty())
        return fail(BadArguments, QStringLiteral("The report id is empty."));
    const QString sDatabase = parser.positionalArguments().value(0);
    if (parser.isSet(server) && !parser.positionalArguments().isEmpty())
        return fail(BadArguments, QStringLiteral("--server takes no database file."));
    if (!parser.isSet(server) && parser.positionalArguments().size() != 1)
        return fail(BadArguments, QStringLiteral("Name one database file."));
    if (parser.isSet(report) && (parser.value(report).isEmpty() || parser.isSet(seal) || parser.isSet(reportId)))
        return fail(BadArguments, QStringLiteral("--report takes a file, and neither --seal nor --report-id."));
    if (!parser.isSet(server) && !QFileInfo(sDatabase).isFile())
        return fail(NoDatabase, QStringLiteral("No database file %1.").arg(sDatabase));

    Request request;
    if (parser.isSet(serverWait)) {
        bool bNumber = false;
        const double fSeconds = parser.value(serverWait).toDouble(&bNumber);
        if (!bNumber || !(fSeconds > 0) || fSeconds > 86400)
            return fail(BadArguments, QStringLiteral("--server-wait takes a number of seconds above 0."));
        request.serverWait = std::chrono::milliseconds(qRound64(fSeconds * 1000));
    }
    request.sReportID = parser.value(reportId);
    request.bSeal = parser.isSet(seal);
    request.sReport = parser.value(report);
    QString sKeysError;
    if (!trustedKeys(parser.value(publicKey), request.keys, sKeysError))
        return fail(parser.isSet(publicKey) ? BadArguments : NoStationKey, sKeysError);

    QList<SealVerdict> verdicts;
    const Ended ended = parser.isSet(server) ? onServer(parser.value(server), request, verdicts)
                                             : inFile(sDatabase, request, verdicts);
    if (ended)
        return *ended;
    if (verdicts.isEmpty() && parser.isSet(reportId))
        return fail(BadArguments, QStringLiteral("No session with report id %1.").arg(parser.value(reportId)));
    return printVerdicts(verdicts);
}

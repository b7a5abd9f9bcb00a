// vexo-export: writes the CSV file and/or the PDF report of one stored session, the
// same bytes and pages the application writes for the same session and options, so
// a station can export its sessions from a script; and judges one session, or every
// session of a database, against a loudness profile. The sessions come from a
// database file or from the station's database server. With --import it brings the
// sessions of a database file into the server.
//
// Exit codes: 0 written (or PASS, or every session imported or already there), 1 bad
// arguments (an unknown profile among them), 2 database missing or unreadable (or the server lost during an import,
// or silent longer than --server-wait),
// 3 unknown or ambiguous session, 4 no samples to export, 5 settings file unreadable,
// 6 a target file could not be written, 7 FAIL, 8 INCOMPLETE or CANNOT JUDGE,
// 9 sessions refused by the import.

#include "access/SessionLoader.h"
#include "browse/SessionTexts.h"
#include "export/CsvExport.h"
#include "export/ExportOptions.h"
#include "export/ExportResult.h"
#include "export/PdfReport.h"
#include "postgres/PostgresSessionStore.h"
#include "settings/SettingsFile.h"
#include "station/SessionImport.h"
#include "store/LoadedSession.h"
#include "store/RecoveryMerge.h"
#include "store/SampleFilter.h"
#include "store/ServerConnInfo.h"
#include "store/SessionRow.h"
#include "store/SessionStore.h"
#include "store/dbResultSet.h"
#include "store/dbSQLite.h"
#include "verdict/LoudnessProfiles.h"
#include "verdict/SessionGaps.h"
#include "verdict/SessionVerdict.h"
#include "verdict/VerdictSummary.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace {

enum ExitCode {
    Written = 0,
    BadArguments = 1,
    NoDatabase = 2,
    NoSession = 3,
    NoSamples = 4,
    BadSettings = 5,
    NotWritten = 6,
    Failed = 7,
    NotPassed = 8,
    Refused = 9
};

// Prints the message on stderr after the program's name and hands the code back, so a caller can
// end main with a single return fail(...).
int fail(ExitCode code, const QString &sMessage)
{
    std::fprintf(stderr, "vexo-export: %s\n", qPrintable(sMessage));
    return code;
}

// A text on a line of its own kind (one per session, fields split by tabs): a title
// or a profile name holding a line break or a tab would split the line, and a reader
// would take the rest for another session. Control characters become \n, \t, \r or
// \xHH, the Unicode line and paragraph separators \uHHHH, and a backslash is doubled,
// so that the line reads back unambiguously.
QString lineText(const QString &sText)
{
    // The reserve is only a lower bound: every escape is longer than the character it replaces, so
    // a title such as "News<TAB>9" comes out as "News\t9", seven characters for six.
    QString line;
    line.reserve(sText.size());
    for (const QChar c : sText) {
        // The backslash is doubled before anything else is tested. Without that, a title holding a
        // real backslash followed by n would read back the same as one holding a line break.
        if (c == u'\\')
            line += QStringLiteral("\\\\");
        else if (c == u'\n')
            line += QStringLiteral("\\n");
        else if (c == u'\t')
            line += QStringLiteral("\\t");
        else if (c == u'\r')
            line += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control)
            line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            line += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

// The ids a profile may be named by, for the help and for a name that is none of them.
QString profileIds(const TSettings &settings)
{
    // Takes its list from all(settings), so a station's own profiles are named next to the shipped
    // ones only when a settings file was read.
    QStringList ids;
    for (const LoudnessProfile &profile : LoudnessProfiles::all(settings))
        ids.append(profile.sId);
    return ids.join(QStringLiteral(", "));
}

// The level bounds of the data filter, as the filter dialog holds them.
struct LevelBound
{
    // The option's name on the command line; the same text is also the key for parser.isSet() and
    // parser.value().
    const char *name;
    // Pointers to members let one loop set the enable flag and the level of every bound, with no
    // code of its own for each option.
    bool TFilterSettings::*enabled;
    QString TFilterSettings::*level;
    const char *description;
};

// Eight bounds, a lower and an upper one for each of four measures; the order here is the order in
// which the options appear in the help.
const LevelBound kLevelBounds[] = {
    {"peak-over", &TFilterSettings::bEnablePeakOver, &TFilterSettings::sPeakOver,
     "Only samples whose peak level is at least <level>."},
    {"peak-under", &TFilterSettings::bEnablePeakUnder, &TFilterSettings::sPeakUnder,
     "Only samples whose peak level is at most <level>."},
    {"hi-over", &TFilterSettings::bEnableHiOver, &TFilterSettings::sHiOver,
     "Only samples whose short-term maximum is at least <level>."},
    {"hi-under", &TFilterSettings::bEnableHiUnder, &TFilterSettings::sHiUnder,
     "Only samples whose short-term maximum is at most <level>."},
    {"lo-over", &TFilterSettings::bEnableLoOver, &TFilterSettings::sLoOver,
     "Only samples whose short-term minimum is at least <level>."},
    {"lo-under", &TFilterSettings::bEnableLoUnder, &TFilterSettings::sLoUnder,
     "Only samples whose short-term minimum is at most <level>."},
    {"int-over", &TFilterSettings::bEnableIntOver, &TFilterSettings::sIntOver,
     "Only samples whose integrated loudness is at least <level>."},
    {"int-under", &TFilterSettings::bEnableIntUnder, &TFilterSettings::sIntUnder,
     "Only samples whose integrated loudness is at most <level>."},
};

ExitCode exitCode(VerdictResult result)
{
    // Pass gives 0, Fail gives 7. Incomplete, CannotJudge and any value not named in the switch
    // leave it and give 8.
    switch (result) {
    case VerdictResult::Pass:
        return Written;
    case VerdictResult::Fail:
        return Failed;
    case VerdictResult::Incomplete:
    case VerdictResult::CannotJudge:
        break;
    }
    return NotPassed;
}

// Of two verdicts' exit codes, the one a nightly check must see: a failure before an
// open question, an open question before a pass.
ExitCode worse(ExitCode a, ExitCode b)
{
    // Failed ranks 2, NotPassed 1 and anything else 0. A tie keeps a. For example,
    // worse(NotPassed, Failed) is Failed and worse(Failed, Written) stays Failed, so one failure
    // anywhere in --all sets the exit to 7.
    const auto rank = [](ExitCode code) { return code == Failed ? 2 : code == NotPassed ? 1 : 0; };
    return rank(b) > rank(a) ? b : a;
}

// When sError is set, verdict and summary are left as they were default-built, and the callers
// stop with exit 2 without using them.
struct Judgement
{
    SessionVerdict verdict;
    QJsonObject summary;
    // The database's message when the samples could not be read.
    QString sError;
};

// The verdict over all samples of one session. Sessions that share their report id
// cannot have their samples told apart, so none of them is judged.
Judgement judge(SessionStore &store, const TSessionInfo &session, int iSharing, const LoudnessProfile &profile)
{
    // Samples are read only when exactly one session holds the report id. With more, or with a
    // count of 0, load stays empty, and the branches below give an Unjudged verdict.
    Judgement judgement;
    TSessionLoad load;
    if (iSharing == 1) {
        // No sample filter, because a verdict is over the whole session; the seal records are
        // skipped.
        load = SessionLoader::Load(store, session.sReportID, {}, SessionLoader::SealRecords::Skipped);
        if (!load.sError.isEmpty()) {
            judgement.sError = load.sError;
            return judgement;
        }
    }
    // Gaps come from the loaded samples, so when nothing was loaded they are found over an empty
    // list.
    const SessionGaps gaps = SessionGaps::Find(load.samples);
    if (iSharing > 1)
        judgement.verdict = SessionVerdict::Unjudged(
            profile,
            QStringLiteral("%1 sessions share this report id, so their samples cannot be told apart").arg(iSharing));
    else if (load.samples.isEmpty())
        judgement.verdict = SessionVerdict::Unjudged(profile, QStringLiteral("the session has no samples"));
    else
        judgement.verdict = SessionVerdict::Judge(session.rLoudnessSetup, load.statistics, gaps, profile);
    // The summary is built for every outcome, the unjudged ones included, so the JSON holds one
    // entry per judged session.
    judgement.summary = VerdictSummary::Session(session, load.statistics, load.samples.size(), gaps, judgement.verdict);
    return judgement;
}

bool writeFile(const QString &sFile, const QByteArray &contents, QString &sError)
{
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed
    // write leaves any earlier file at that path as it was.
    QSaveFile file(sFile);
    // A short write counts as a failure just as a failed open or commit does; the message comes
    // from the file's errorString().
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit()) {
        sError = file.errorString();
        return false;
    }
    return true;
}

// Copies the sessions of the file into the server: a progress line on stderr (one
// line rewritten on a terminal), then the summary and each refused session on stdout.
int importSessions(const QString &sFile, const QString &sConnInfo)
{
    // The order matters: the file is opened first so that a bad path ends the run before the
    // server is contacted. The recovery notes come after the file is known to open.
    SessionImport import;
    if (!import.OpenFile(sFile))
        return fail(NoDatabase, import.lastError());
    for (const QString &sRecoveryFile : RecoveryMerge::waitingFiles(sFile))
        std::fprintf(stderr, "vexo-export: %s\n", qPrintable(RecoveryMerge::waitingText(sRecoveryFile)));
    if (!import.OpenServer(sConnInfo))
        return fail(NoDatabase, QStringLiteral("Cannot use the database server: %1").arg(import.lastError()));
    // On a terminal each progress line starts with a carriage return and an erase-line code, so it
    // overwrites the last one. Into a file or pipe every step gets its own line.
    const bool bTerminal = isatty(fileno(stderr));
    // Run calls the callback once per session with its position, the total and its report id, for
    // example "Importing session 3 of 40: <id>".
    const bool bDone = import.Run([bTerminal](int iSession, int iTotal, const QString &sReportID) {
        std::fprintf(stderr, "%sImporting session %d of %d: %s%s", bTerminal ? "\r\033[K" : "", iSession, iTotal,
                     qPrintable(sReportID), bTerminal ? "" : "\n");
        std::fflush(stderr);
    });
    // Ends the line the progress kept rewriting, so the summary on stdout does not start in the
    // middle of it.
    if (bTerminal)
        std::fputc('\n', stderr);
    using Result = SessionImport::Result;
    // The counts and the refused sessions are printed even when Run stopped early, so a lost
    // server still leaves a record of what was done up to that point.
    std::printf("Copied: %d\nAlready there: %d\nRefused: %d\n", import.count(Result::Copied),
                import.count(Result::AlreadyThere), import.count(Result::Refused));
    for (const SessionImport::Outcome &outcome : import.outcomes()) {
        if (outcome.result == Result::Refused)
            std::printf("Refused %s (%s): %s\n", qPrintable(outcome.sReportID), qPrintable(outcome.sTitle),
                        qPrintable(outcome.sReason));
    }
    std::fflush(stdout);
    // A run that did not finish gives exit 2 after the counts have been printed.
    if (!bDone)
        return fail(NoDatabase, import.lastError());
    // Sessions that were copied or already there both count as success; a single refused session
    // makes the exit 9.
    return import.count(Result::Refused) > 0 ? Refused : Written;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts need a GUI application; no window is ever shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come after the platform variable is set, since the platform is chosen while the
    // application is built. A QT_QPA_PLATFORM the user set is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexo-export"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXO_VERSION_STRING));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the CSV file and/or the PDF report of one session of a Vexo Logging database.\n\n"
                       "Exit codes: 0 written (or PASS, or every session imported), 1 bad arguments (an unknown "
                       "profile among them), 2 database missing or unreadable, 3 unknown or ambiguous session, 4 no "
                       "samples to export, 5 settings file unreadable, 6 a target file could not be written, 7 FAIL, "
                       "8 INCOMPLETE or CANNOT JUDGE, 9 sessions refused by the import."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The database file."),
                                      QStringLiteral("file"));
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral("The station's database server in place of --database: a libpq connection string "
                       "(host=... dbname=... user=...) or a postgresql:// URL. The password comes from PGPASSWORD or "
                       "~/.pgpass."),
        QStringLiteral("conninfo"));
    // The default shown in the help is the built-in silence limit in milliseconds, divided by 1000
    // as an integer.
    const QCommandLineOption serverWait(
        QStringLiteral("server-wait"),
        QStringLiteral("With --server: give up (exit 2) when the server says nothing for <seconds> (default %1), as "
                       "a server that hangs never answers. The wait begins again with every answer.")
            .arg(ServerConnInfo::kStatementSilenceMs / 1000),
        QStringLiteral("seconds"));
    const QCommandLineOption reportId(QStringLiteral("report-id"), QStringLiteral("The session's report id."),
                                      QStringLiteral("id"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("The session's show title."),
                                   QStringLiteral("text"));
    const QCommandLineOption number(QStringLiteral("number"),
                                    QStringLiteral("The session's show number (with --title; default empty)."),
                                    QStringLiteral("text"));
    const QCommandLineOption tcStart(QStringLiteral("tc-start"), QStringLiteral("Only samples from this timecode."),
                                     QStringLiteral("hh:mm:ss:ff"));
    const QCommandLineOption tcEnd(QStringLiteral("tc-end"), QStringLiteral("Only samples up to this timecode."),
                                   QStringLiteral("hh:mm:ss:ff"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("0 or en for English, 1 or da for Danish (default: settings)."),
                                      QStringLiteral("language"));
    const QCommandLineOption settings(QStringLiteral("settings"),
                                      QStringLiteral("Settings file to take the export options from (default: the "
                                                     "program's defaults)."),
                                      QStringLiteral("file"));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Write the CSV file."), QStringLiteral("file"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Write the PDF report."),
                                 QStringLiteral("file"));
    // The help can list only the shipped profiles, because the options, --settings among them, are
    // not parsed yet when the help text is built.
    const QCommandLineOption verdict(QStringLiteral("verdict"),
                                     QStringLiteral("Judge the session against the profile named after the options "
                                                    "(default: the station's default of --settings, else %1; ids: %2 "
                                                    "and the station's own of --settings). Exit 0 PASS, 7 FAIL, 8 "
                                                    "INCOMPLETE or CANNOT JUDGE.")
                                         .arg(QLatin1String(LoudnessProfiles::kDefaultId), [] {
                                             // Runs once, while the option is built, and gives a
                                             // comma-separated list of the shipped profile ids.
                                             QStringList ids;
                                             for (const LoudnessProfile &profile : LoudnessProfiles::shipped())
                                                 ids.append(profile.sId);
                                             return ids.join(QStringLiteral(", "));
                                         }()));
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Judge every session of the database, one line each; the exit code is "
                                                "that of the worst verdict."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("With --verdict or --all: also write the summary as JSON "
                                                 "(docs/verdict-summary.schema.json)."),
                                  QStringLiteral("file"));
    const QCommandLineOption maxGap(QStringLiteral("max-gap"),
                                    QStringLiteral("With --verdict or --all: a record with a gap of more than this "
                                                   "many missing seconds is INCOMPLETE."),
                                    QStringLiteral("seconds"));
    const QCommandLineOption import(QStringLiteral("import"),
                                    QStringLiteral("Copy every session of this database file into --server, skipping "
                                                   "those already there. Exit 0 all there, 9 sessions refused."),
                                    QStringLiteral("file"));
    // The level-bound options are added from the table below, so the help lists them after these.
    parser.addOptions({database, server, serverWait, import, reportId, title, number, tcStart, tcEnd, language,
                       settings, csv, pdf, verdict, all, json, maxGap});
    parser.addPositionalArgument(QStringLiteral("profile"),
                                 QStringLiteral("With --verdict or --all: the id of the profile to judge against."),
                                 QStringLiteral("[profile]"));
    // Each bound becomes an option of its own taking a <level> value, named and described from its
    // table entry.
    for (const LevelBound &bound : kLevelBounds)
        parser.addOption(
            QCommandLineOption(QLatin1String(bound.name), QLatin1String(bound.description), QStringLiteral("level")));
    // process() handles --help and --version itself and ends the program on an unknown option or a
    // missing value, so every check below runs on options that parsed.
    parser.process(app);

    // --import is checked before anything else because it reads no single session and has its own
    // exit codes.
    if (parser.isSet(import)) {
        // optionNames() lists the options as they were given, so "--import a.db --server host=x"
        // yields exactly two names. Any other option, or one of these given twice, makes more than
        // two.
        if (!parser.isSet(server) || parser.optionNames().size() != 2 || !parser.positionalArguments().isEmpty())
            return fail(BadArguments, QStringLiteral("--import takes the file and --server, and nothing else."));
        return importSessions(parser.value(import), parser.value(server));
    }
    // Exactly one source: giving both, or giving neither, ends with exit 1.
    if (parser.isSet(database) == parser.isSet(server))
        return fail(BadArguments, QStringLiteral("Give the sessions' database as --database or as --server."));
    // Either option turns judging on; --all also changes how the session is chosen.
    const bool bJudging = parser.isSet(verdict) || parser.isSet(all);
    // --all takes every session in the store, so it accepts no single session and no target file.
    // Without --all, exactly one of --report-id or --title must name the session.
    if (parser.isSet(all)) {
        if (parser.isSet(reportId) || parser.isSet(title) || parser.isSet(csv) || parser.isSet(pdf))
            return fail(BadArguments, QStringLiteral("--all judges every session: give no session and no file."));
    } else if (parser.isSet(reportId) == parser.isSet(title)) {
        return fail(BadArguments, QStringLiteral("Give the session as --report-id or as --title (and --number)."));
    }
    // An option that only goes with a verdict says so before anything else is missed.
    if (!bJudging && (parser.isSet(json) || parser.isSet(maxGap) || !parser.positionalArguments().isEmpty()))
        return fail(BadArguments, QStringLiteral("--json, --max-gap and a profile go with --verdict or --all."));
    // Without a verdict, the run only makes sense if it writes at least one file.
    if (!bJudging && !parser.isSet(csv) && !parser.isSet(pdf))
        return fail(BadArguments, QStringLiteral("Nothing to write: give --csv and/or --pdf."));
    // The parser takes any number of positional arguments, so the limit of one profile is enforced
    // here.
    if (parser.positionalArguments().size() > 1)
        return fail(BadArguments, QStringLiteral("Name one profile."));
    // Without --settings the program's built-in settings stand; they supply the default profile
    // and the export options.
    TSettings rSettings;
    if (parser.isSet(settings)) {
        const QString sINI = parser.value(settings);
        // The existence check comes first, so a missing path gives exit 5 before the file is
        // parsed.
        if (!QFileInfo::exists(sINI) || !rSettings.ReadIni(sINI, 1))
            return fail(BadSettings, QStringLiteral("Cannot read the settings file %1.").arg(sINI));
    }
    std::optional<LoudnessProfile> profile;
    if (bJudging) {
        // The station's default and its own profiles come with its settings file.
        const QString sProfile = parser.positionalArguments().value(0, rSettings.sDefaultProfile);
        profile = LoudnessProfiles::find(sProfile, rSettings);
        if (!profile)
            return fail(BadArguments,
                        QStringLiteral("Unknown profile %1; the profiles are %2%3.")
                            .arg(sProfile, profileIds(rSettings),
                                 parser.isSet(settings) ? QString()
                                                        : QStringLiteral(" (and the station's own, with --settings)")));
        // --max-gap replaces the profile's own limit on this copy of the profile only. toInt()
        // rejects "1.5", negatives are refused, and 0 is accepted.
        if (parser.isSet(maxGap)) {
            bool bNumber = false;
            const int iSeconds = parser.value(maxGap).toInt(&bNumber);
            if (!bNumber || iSeconds < 0)
                return fail(BadArguments, QStringLiteral("--max-gap needs a whole number of seconds."));
            profile->iMaxGapSeconds = iSeconds;
        }
        // Any timecode or level bound counts as a filter, whether or not its value is a number.
        const bool bFiltered = parser.isSet(tcStart) || parser.isSet(tcEnd)
                               || std::any_of(std::begin(kLevelBounds), std::end(kLevelBounds),
                                              [&parser](const LevelBound &bound) {
                                                  return parser.isSet(QLatin1String(bound.name));
                                              });
        if (bFiltered)
            return fail(BadArguments, QStringLiteral("A verdict is over a whole session: the integrated loudness of a "
                                                     "part cannot be had from per-second values, so give no "
                                                     "timecode or level bounds with it."));
    }

    // The sample filter, built as the data filter dialog builds it.
    TFilterSettings filterSettings;
    // The filter is built even while judging. By then the check above has made sure no bound is
    // set, so the filter lets every sample through.
    filterSettings.bEnableTCStart = parser.isSet(tcStart);
    filterSettings.sTCStart = parser.value(tcStart);
    filterSettings.bEnableTCEnd = parser.isSet(tcEnd);
    filterSettings.sTCEnd = parser.value(tcEnd);
    for (const LevelBound &bound : kLevelBounds) {
        // Sets each bound's flag from whether its option was given, through the member pointers of
        // its table entry.
        filterSettings.*bound.enabled = parser.isSet(QLatin1String(bound.name));
        // Works on a copy of the value, so "-23,5" is read as "-23.5" whichever decimal sign the
        // user typed.
        filterSettings.*bound.level = QString(parser.value(QLatin1String(bound.name))).replace(u',', u'.');
    }
    // Build returns nothing when an enabled level is not a number, and that gives exit 1.
    const std::optional<TSqlFilter> filter = SampleFilter::Build(filterSettings);
    if (!filter)
        return fail(BadArguments, QStringLiteral("A level bound needs a number."));

    // Starts from the settings' export options; only the language can be overridden on the command
    // line.
    TExportOptions options = TExportOptions::FromSettings(rSettings);
    if (parser.isSet(language)) {
        // Compared in lower case, so "EN" and "Da" are accepted as well.
        const QString sLanguage = parser.value(language).toLower();
        if (sLanguage == QLatin1String("0") || sLanguage == QLatin1String("en"))
            options.iLNG = 0;
        else if (sLanguage == QLatin1String("1") || sLanguage == QLatin1String("da"))
            options.iLNG = 1;
        else
            return fail(BadArguments, QStringLiteral("Unknown language %1.").arg(parser.value(language)));
    }

    // Messages name the file, or the server without its connection string (which may
    // hold a password).
    QString sDatabase;
    // Owns whichever store is opened; db below is a plain reference to it for the rest of main.
    std::unique_ptr<SessionStore> store;
    if (parser.isSet(server)) {
        sDatabase = QStringLiteral("the database server");
        auto connection = std::make_unique<PostgresSessionStore>();
        // Starts from the built-in silence limit; --server-wait replaces it.
        std::chrono::milliseconds silence{ServerConnInfo::kStatementSilenceMs};
        if (parser.isSet(serverWait)) {
            bool bNumber = false;
            const double fSeconds = parser.value(serverWait).toDouble(&bNumber);
            // !(fSeconds > 0) rejects zero and negatives, and also NaN, which fails every
            // comparison. Anything above one day (86400 s) is refused too. 2.5 becomes 2500 ms.
            if (!bNumber || !(fSeconds > 0) || fSeconds > 86400)
                return fail(BadArguments, QStringLiteral("--server-wait takes a number of seconds above 0."));
            silence = std::chrono::milliseconds(qRound64(fSeconds * 1000));
        }
        // The limit is given to the connection before Open is called.
        connection->setStatementLimit(silence);
        if (!connection->Open(parser.value(server)))
            return fail(NoDatabase, QStringLiteral("Cannot use the database server: %1").arg(connection->lastError()));
        store = std::move(connection);
    } else {
        sDatabase = parser.value(database);
        auto file = std::make_unique<TdbSQLite>();
        // The checks short-circuit in order: a missing path or a directory fails before SQLite is
        // asked to check or open it.
        if (!QFileInfo(sDatabase).isFile() || !file->VerifySQLiteDB(sDatabase) || !file->OpenSQLiteDB(sDatabase))
            return fail(NoDatabase, QStringLiteral("%1 is not a readable session database.").arg(sDatabase));
        // Only a program that logs into the file merges: an export leaves the file as it is.
        for (const QString &sFile : RecoveryMerge::waitingFiles(sDatabase))
            std::fprintf(stderr, "vexo-export: %s\n", qPrintable(RecoveryMerge::waitingText(sFile)));
        store = std::move(file);
    }
    SessionStore &db = *store;

    // --all judges each session in the store against the same profile, prints one tab-separated
    // line per session and exits with the worst result.
    if (parser.isSet(all)) {
        TdbResultSet sessions;
        // A false result without an error message is not treated as a failure.
        if (!db.RetreiveSessionList(sessions, {}) && !db.lastError().isEmpty())
            return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sDatabase, db.lastError()));
        QList<TSessionInfo> infos;
        QHash<QString, int> sharing;
        // The first pass reads every session and counts how many share each report id, so that
        // judging knows the counts. With ids A, A and B, A counts 2 and B counts 1, and both A
        // sessions are reported as not judged.
        for (sessions.first(); !sessions.atEnd(); sessions.next()) {
            infos.append(SessionRow::Read(sessions));
            ++sharing[infos.constLast().sReportID];
        }
        ExitCode worst = Written;
        QList<QJsonObject> summaries;
        for (const TSessionInfo &info : std::as_const(infos)) {
            // The first read error ends the whole run with exit 2; the lines already printed stay
            // on stdout.
            const Judgement judgement = judge(db, info, sharing.value(info.sReportID), *profile);
            if (!judgement.sError.isEmpty())
                return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sDatabase, judgement.sError));
            // Report id, show title and verdict, separated by tabs; lineText keeps each field free
            // of tabs and line breaks so every session stays on one line.
            std::printf("%s\t%s\t%s\n", qPrintable(lineText(info.sReportID)), qPrintable(lineText(info.sShowTitle)),
                        qPrintable(lineText(judgement.verdict.summary())));
            worst = worse(worst, exitCode(judgement.verdict.result));
            summaries.append(judgement.summary);
        }
        QString sError;
        // The JSON file is written only after every session has been judged. A write failure gives
        // exit 6 in place of the verdict's code.
        if (parser.isSet(json) && !writeFile(parser.value(json), VerdictSummary::Document(summaries), sError))
            return fail(NotWritten, QStringLiteral("Cannot write %1: %2").arg(parser.value(json), sError));
        return worst;
    }

    TdbResultSet sessions;
    // By report id, or by title and number. COALESCE makes a session stored with no number match
    // an empty --number, which is the default. The values go in as bound parameters.
    const TSqlFilter sessionFilter = parser.isSet(reportId)
                                         ? TSqlFilter{QStringLiteral("sReportId=?"), {parser.value(reportId)}}
                                         : TSqlFilter{QStringLiteral("sTitle=? AND COALESCE(sNo,'')=?"),
                                                      {parser.value(title), parser.value(number)}};
    // A false result with an error message means the read failed (exit 2); without a message,
    // nothing matched (exit 3).
    if (!db.RetreiveSessionList(sessions, sessionFilter)) {
        if (!db.lastError().isEmpty())
            return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sDatabase, db.lastError()));
        return fail(NoSession, QStringLiteral("No such session in %1.").arg(sDatabase));
    }
    // Several sessions with one title and number are ambiguous. Several with one report id pass
    // here and are dealt with by the sharing check below.
    if (sessions.rowCount() > 1 && !parser.isSet(reportId))
        return fail(NoSession,
                    QStringLiteral("%1 sessions match; give the one meant by --report-id.").arg(sessions.rowCount()));

    TLoadedSession session;
    // The first matching row becomes the session to work on.
    sessions.first();
    session.rSessionInfo = SessionRow::Read(sessions);
    session.location = StoreLocation::file(sDatabase);
    // The report id is all that ties the samples to their session. Sessions sharing
    // one (a file put together from copies) cannot be told apart, so any report of
    // one of them would hold the samples of all: none is written.
    const QString &sReportID = session.rSessionInfo.sReportID;
    TdbResultSet sharing;
    // Counts every session holding this report id, whatever the title.
    if (!db.RetreiveSessionList(sharing, {QStringLiteral("sReportId=?"), {sReportID}}) && !db.lastError().isEmpty())
        return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sDatabase, db.lastError()));
    // Files are refused when the id is shared. A verdict still runs, and judge() reports the
    // session as not judged because of the count.
    if (sharing.rowCount() > 1 && !bJudging)
        return fail(NoSession, QStringLiteral("%1 holds %2 sessions with the report id %3; their samples cannot be "
                                              "told apart, so none is exported.")
                                   .arg(sDatabase, QString::number(sharing.rowCount()), sReportID));
    // Stays 0 unless a verdict is given, and is what main returns once the files are written.
    ExitCode verdictCode = Written;
    if (bJudging) {
        const Judgement judgement = judge(db, session.rSessionInfo, sharing.rowCount(), *profile);
        if (!judgement.sError.isEmpty())
            return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sDatabase, judgement.sError));
        // The verdict's summary line comes first, then one indented line per rule: its kind, its
        // outcome, "(advisory)" where it applies, and its text.
        std::printf("%s\n", qPrintable(lineText(judgement.verdict.summary())));
        for (const VerdictRule &rule : judgement.verdict.rules)
            std::printf("  %s: %s%s: %s\n", qPrintable(VerdictRule::kindId(rule.kind)),
                        qPrintable(VerdictRule::outcomeId(rule.outcome)), rule.bAdvisory ? " (advisory)" : "",
                        qPrintable(lineText(rule.sText)));
        QString sError;
        if (parser.isSet(json) && !writeFile(parser.value(json), VerdictSummary::Document({judgement.summary}), sError))
            return fail(NotWritten, QStringLiteral("Cannot write %1: %2").arg(parser.value(json), sError));
        verdictCode = exitCode(judgement.verdict.result);
        // With no file to write, the verdict's code is the exit.
        if (!parser.isSet(csv) && !parser.isSet(pdf))
            return verdictCode;
    }
    // The filter is stored with the session and also used for the load below, so the exported rows
    // are the filtered ones.
    session.rDataFilter = *filter;
    TSessionLoad load = SessionLoader::Load(db, session.rSessionInfo.sReportID, *filter);
    if (!load.sError.isEmpty())
        return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sDatabase, load.sError));
    // When no sample passes the filter or the session has none, the result is exit 4 and no file
    // is written.
    if (!load.bFound)
        return fail(NoSamples, QStringLiteral("The session has no samples to export."));
    session.samples = std::move(load.samples);
    session.statistics = load.statistics;
    // Built once, so the CSV file and the PDF report show the same texts.
    const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, options.DataOptions,
                                                    options.iLNG);

    // Both writers fail in the same way: exit 6, with the target's path and the writer's message.
    const auto notWritten = [](const QString &sFile, const ExportResult &result) {
        return fail(NotWritten, QStringLiteral("Cannot write %1: %2").arg(sFile, result.sError));
    };
    // The CSV file is written first. If it fails, the run stops there and the PDF is not
    // attempted.
    if (parser.isSet(csv)) {
        const ExportResult result = CsvExport::ExportSessionCSV(parser.value(csv), session, texts, options.DataOptions,
                                                                options.rCSVOptions, options.iLNG);
        if (!result)
            return notWritten(parser.value(csv), result);
    }
    if (parser.isSet(pdf)) {
        const ExportResult result = PdfReport::ExportSessionPDF(parser.value(pdf), session, texts, options);
        if (!result)
            return notWritten(parser.value(pdf), result);
        // The report is there, so the exit says written; what it lacks is said all the same.
        if (!result.sWarning.isEmpty())
            std::fprintf(stderr, "vexo-export: %s is written without the organisation's logo: %s\n",
                         qPrintable(parser.value(pdf)), qPrintable(result.sWarning));
    }
    // Written (0) when there was no verdict; otherwise the verdict's code, even though the files
    // were written.
    return verdictCode;
}

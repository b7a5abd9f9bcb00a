// vexo-export: writes the CSV file and/or the PDF report of one stored session, the
// same bytes and pages the application writes for the same session and options, so
// a station can export its sessions from a script.
//
// Exit codes: 0 written, 1 bad arguments, 2 database missing or unreadable,
// 3 unknown or ambiguous session, 4 no samples to export, 5 settings file unreadable,
// 6 a target file could not be written.

#include "core/SettingsFile.h"
#include "database/LoadedSession.h"
#include "database/SampleFilter.h"
#include "database/SessionLoader.h"
#include "database/SessionRow.h"
#include "database/SessionTexts.h"
#include "database/dbResultSet.h"
#include "database/dbSQLite.h"
#include "export/CsvExport.h"
#include "export/ExportOptions.h"
#include "export/ExportResult.h"
#include "export/PdfReport.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

enum ExitCode {
    Written = 0,
    BadArguments = 1,
    NoDatabase = 2,
    NoSession = 3,
    NoSamples = 4,
    BadSettings = 5,
    NotWritten = 6
};

int fail(ExitCode code, const QString &sMessage)
{
    std::fprintf(stderr, "vexo-export: %s\n", qPrintable(sMessage));
    return code;
}

// The level bounds of the data filter, as the filter dialog holds them.
struct LevelBound
{
    const char *name;
    bool TFilterSettings::*enabled;
    QString TFilterSettings::*level;
    const char *description;
};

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

} // namespace

int main(int argc, char *argv[])
{
    // Fonts need a GUI application; no window is ever shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexo-export"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXO_VERSION_STRING));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the CSV file and/or the PDF report of one session of a Vexo Logging database."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The database file."),
                                      QStringLiteral("file"));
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
    parser.addOptions({database, reportId, title, number, tcStart, tcEnd, language, settings, csv, pdf});
    for (const LevelBound &bound : kLevelBounds)
        parser.addOption(
            QCommandLineOption(QLatin1String(bound.name), QLatin1String(bound.description), QStringLiteral("level")));
    parser.process(app);

    if (!parser.isSet(database))
        return fail(BadArguments, QStringLiteral("--database is required."));
    if (parser.isSet(reportId) == parser.isSet(title))
        return fail(BadArguments, QStringLiteral("Give the session as --report-id or as --title (and --number)."));
    if (!parser.isSet(csv) && !parser.isSet(pdf))
        return fail(BadArguments, QStringLiteral("Nothing to write: give --csv and/or --pdf."));

    // The sample filter, built as the data filter dialog builds it.
    TFilterSettings filterSettings;
    filterSettings.bEnableTCStart = parser.isSet(tcStart);
    filterSettings.sTCStart = parser.value(tcStart);
    filterSettings.bEnableTCEnd = parser.isSet(tcEnd);
    filterSettings.sTCEnd = parser.value(tcEnd);
    for (const LevelBound &bound : kLevelBounds) {
        filterSettings.*bound.enabled = parser.isSet(QLatin1String(bound.name));
        filterSettings.*bound.level = QString(parser.value(QLatin1String(bound.name))).replace(u',', u'.');
    }
    const std::optional<TSqlFilter> filter = SampleFilter::Build(filterSettings);
    if (!filter)
        return fail(BadArguments, QStringLiteral("A level bound needs a number."));

    TSettings rSettings;
    if (parser.isSet(settings)) {
        const QString sINI = parser.value(settings);
        if (!QFileInfo::exists(sINI) || !rSettings.ReadIni(sINI, 1))
            return fail(BadSettings, QStringLiteral("Cannot read the settings file %1.").arg(sINI));
    }
    TExportOptions options = TExportOptions::FromSettings(rSettings);
    if (parser.isSet(language)) {
        const QString sLanguage = parser.value(language).toLower();
        if (sLanguage == QLatin1String("0") || sLanguage == QLatin1String("en"))
            options.iLNG = 0;
        else if (sLanguage == QLatin1String("1") || sLanguage == QLatin1String("da"))
            options.iLNG = 1;
        else
            return fail(BadArguments, QStringLiteral("Unknown language %1.").arg(parser.value(language)));
    }

    const QString sDatabase = parser.value(database);
    TdbSQLite db;
    if (!QFileInfo(sDatabase).isFile() || !db.VerifySQLiteDB(sDatabase) || !db.OpenSQLiteDB(sDatabase))
        return fail(NoDatabase, QStringLiteral("%1 is not a readable session database.").arg(sDatabase));

    TdbResultSet sessions;
    const TSqlFilter sessionFilter = parser.isSet(reportId)
                                         ? TSqlFilter{QStringLiteral("sReportId=?"), {parser.value(reportId)}}
                                         : TSqlFilter{QStringLiteral("sTitle=? AND IFNULL(sNo,'')=?"),
                                                      {parser.value(title), parser.value(number)}};
    if (!db.RetreiveSessionList(sessions, sessionFilter)) {
        if (!db.lastError().isEmpty())
            return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sDatabase, db.lastError()));
        return fail(NoSession, QStringLiteral("No such session in %1.").arg(sDatabase));
    }
    if (sessions.rowCount() > 1 && !parser.isSet(reportId))
        return fail(NoSession,
                    QStringLiteral("%1 sessions match; give the one meant by --report-id.").arg(sessions.rowCount()));

    TLoadedSession session;
    sessions.first();
    session.rSessionInfo = SessionRow::Read(sessions);
    // The report id is all that ties the samples to their session. Sessions sharing
    // one (a file put together from copies) cannot be told apart, so any report of
    // one of them would hold the samples of all: none is written.
    const QString &sReportID = session.rSessionInfo.sReportID;
    TdbResultSet sharing;
    if (!db.RetreiveSessionList(sharing, {QStringLiteral("sReportId=?"), {sReportID}}) && !db.lastError().isEmpty())
        return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sDatabase, db.lastError()));
    if (sharing.rowCount() > 1)
        return fail(NoSession, QStringLiteral("%1 holds %2 sessions with the report id %3; their samples cannot be "
                                              "told apart, so none is exported.")
                                   .arg(sDatabase, QString::number(sharing.rowCount()), sReportID));
    session.rDataFilter = *filter;
    TSessionLoad load = SessionLoader::Load(sDatabase, session.rSessionInfo.sReportID, *filter);
    if (!load.sError.isEmpty())
        return fail(NoDatabase, QStringLiteral("Cannot read %1: %2").arg(sDatabase, load.sError));
    if (!load.bFound)
        return fail(NoSamples, QStringLiteral("The session has no samples to export."));
    session.samples = std::move(load.samples);
    session.statistics = load.statistics;
    const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, options.DataOptions,
                                                    options.iLNG);

    const auto notWritten = [](const QString &sFile, const ExportResult &result) {
        return fail(NotWritten, QStringLiteral("Cannot write %1: %2").arg(sFile, result.sError));
    };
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
    }
    return Written;
}

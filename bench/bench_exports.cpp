// Timing of the exports for a 24-hour session (86,400 samples, six data columns):
//   - the CSV writer against a plain SQLiteCpp loop that selects the same rows and
//     writes them with fprintf (both from the database file, and the writer alone);
//   - the PDF session report (about 1,730 pages), which checks the sealed session
//     against its seal from the rows it reads: loading the session and writing the
//     report against a plain read of the same rows, and the report's peak memory, in
//     this process and as vexo-export writes it, a process of its own;
//   - when LibreOffice's soffice is on the PATH, soffice turning the same CSV file into
//     a PDF file, its time and peak memory as a process of its own beside the report's;
//   - the chart PDF document with the session's chart drawn as vectors.
// Prints its figures; run build/bench/bench_exports [folder]. The files are written to
// a temporary folder, or to the folder given, where they stay for a look or a compare.
//
// Run as "bench_exports --peak PROGRAM ARGUMENTS..." it runs the program and prints
// its wall time and processor time in ms and the peak resident memory of it and its
// children in kB.

#include "browse/SessionTexts.h"
#include "export/ChartPdf.h"
#include "export/CsvExport.h"
#include "export/ExportOptions.h"
#include "export/PdfReport.h"
#include "settings/OptionRecords.h"
#include "store/LoadedSession.h"
#include "store/SessionRow.h"
#include "store/SessionSealStore.h"
#include "store/dbResultSet.h"
#include "store/dbSQLite.h"
#include "ui/commands/ExportCommands.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <qcustomplot.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

constexpr int kSamples = 86400;
const QString kReportId = QStringLiteral("BENCH-SESSION");

// Resident and peak resident memory of the process, in kB.
qint64 statusField(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Processor time of the process in ms: the machine may be shared, and wall time then
// says more about the neighbours than about the code.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void writeDatabase(const QString &sFile)
{
    TdbSQLite db;
    TSessionInfo session;
    session.sReportID = kReportId;
    session.sShowTitle = QStringLiteral("Day");
    session.sShowNumber = QStringLiteral("1");
    session.sTimeCodeStart = QStringLiteral("00:00:00:00");
    session.sTimeCodeEnd = QStringLiteral("23:59:59:00");
    if (db.CreateSQLiteDB(sFile) != TCreateDBResult::Created || !db.InsertSession(session)
        || !db.UpdateSession(session))
        qFatal("cannot create the database");
    db.close();
    SQLite::Database raw(sFile.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(raw);
    SQLite::Statement insert(raw,
                             "INSERT INTO kst_loudness_levels (sReportId,iVersion,sTimeCode,iPeakChannel,"
                             "fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) VALUES (?,1,?,?,?,?,?,?)");
    for (int s = 0; s < kSamples; ++s) {
        char timeCode[16];
        std::snprintf(timeCode, sizeof timeCode, "%02d:%02d:%02d:00", s / 3600, s / 60 % 60, s % 60);
        insert.bind(1, kReportId.toStdString());
        insert.bind(2, timeCode);
        insert.bind(3, s % 97 == 0 ? 1 : 0);
        // Tenths, as the meter's texts give them.
        insert.bind(4, -(10 + s % 400) / 10.0);
        insert.bind(5, -(100 + s % 300) / 10.0);
        insert.bind(6, -(300 + s % 200) / 10.0);
        insert.bind(7, -(230 + s % 50) / 10.0);
        insert.exec();
        insert.reset();
    }
    // Sealed and signed as the program ends a session: the report checks it.
    SessionSealStore::seal(raw, kReportId, false);
    transaction.commit();
}

TLoadedSession load(const QString &sFile)
{
    TdbSQLite db;
    TLoadedSession session;
    TdbResultSet sessions;
    db.OpenSQLiteDB(sFile);
    db.RetreiveSessionList(sessions);
    sessions.first();
    session.rSessionInfo = SessionRow::Read(sessions);
    session.location = StoreLocation::file(sFile);
    db.RetreiveSessionSamples(kReportId, {}, session.samples);
    session.statistics = TSessionStatistics::Compute(session.samples);
    return session;
}

// Every column of the session's rows read, in order, and nothing done with them: what
// any report of the rows has to pay.
double plainRead(const QString &sDatabase)
{
    QElapsedTimer timer;
    timer.start();
    SQLite::Database db(sDatabase.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement select(db,
                             "SELECT sTimeCode,iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt "
                             "FROM kst_loudness_levels WHERE sReportId=? ORDER BY nId");
    select.bind(1, kReportId.toStdString());
    double sum = 0;
    while (select.executeStep()) {
        sum += std::strlen(select.getColumn(0).getText()) + select.getColumn(1).getInt();
        for (int column = 2; column < 6; ++column)
            sum += select.getColumn(column).getDouble();
    }
    // Used, so the reads are not left out.
    if (sum == 0.5)
        std::printf(" ");
    return timer.nsecsElapsed() / 1e6;
}

// A program run as a process of its own: its wall time, and the processor time and
// peak resident memory of it and its children.
struct ChildRun
{
    bool bRan = false;
    double fMs = 0;
    double fProcessorMs = 0;
    qint64 iPeakKb = 0;
};

// Runs `bench_exports --peak` with the arguments, which measures in a process that has
// no other children.
ChildRun measured(const QStringList &arguments)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--peak")} + arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return {};
    const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 3)
        return {};
    return {true, figures[0].toDouble(), figures[1].toDouble(), figures[2].toLongLong()};
}

int peakOfChild(int argc, char *argv[])
{
    QElapsedTimer timer;
    timer.start();
    // The program's own output would mix with the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool bSpawned = argc >= 3 && posix_spawnp(&child, argv[2], &actions, nullptr, argv + 2, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!bSpawned)
        return 1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 1;
    const double ms = timer.nsecsElapsed() / 1e6;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const double processorMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                               + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("%.1f %.1f %ld\n", ms, processorMs, usage.ru_maxrss);
    return 0;
}

double plainLoop(const QString &sDatabase, const QString &sTarget)
{
    QElapsedTimer timer;
    timer.start();
    SQLite::Database db(sDatabase.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement select(db,
                             "SELECT sTimeCode,iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessInt "
                             "FROM kst_loudness_levels WHERE sReportId=? ORDER BY nId");
    select.bind(1, kReportId.toStdString());
    FILE *out = std::fopen(sTarget.toLocal8Bit().constData(), "wb");
    int row = 0;
    while (select.executeStep()) {
        std::fprintf(out, "%d;%s;%d;%.1f;%.1f;%.1f;\r\n", ++row, select.getColumn(0).getText(),
                     select.getColumn(1).getInt(), select.getColumn(2).getDouble(), select.getColumn(3).getDouble(),
                     select.getColumn(4).getDouble());
    }
    std::fclose(out);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--peak") == 0)
        return peakOfChild(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir temporary;
    // The station key that signs the seal is made here, not in the user's settings.
    qputenv("XDG_CONFIG_HOME", temporary.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    const QString database = dir.filePath(QStringLiteral("day.DB3"));
    QFile::remove(database);
    writeDatabase(database);
    const TExportOptions options;

    // CSV: the baseline, then load and write, then the writer alone.
    double cpu = cpuMs();
    const double baseline = plainLoop(database, dir.filePath(QStringLiteral("plain.csv")));
    const double baselineCpu = cpuMs() - cpu;
    QElapsedTimer timer;
    cpu = cpuMs();
    timer.start();
    TLoadedSession session = load(database);
    TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, options.DataOptions, 0);
    const double loaded = timer.nsecsElapsed() / 1e6;
    if (!CsvExport::ExportSessionCSV(dir.filePath(QStringLiteral("day.csv")), session, texts, options.DataOptions,
                                     options.rCSVOptions, 0))
        qFatal("CSV export failed");
    const double csvTotal = timer.nsecsElapsed() / 1e6;
    const double csvTotalCpu = cpuMs() - cpu;
    const double csvWriter = csvTotal - loaded;
    std::printf("CSV, %d samples x %d columns\n", session.samples.size(),
                int(DataSelection::DataColumns(options.DataOptions).size()));
    std::printf("  plain SQLiteCpp select + fprintf:      %8.1f ms wall %8.1f ms processor\n", baseline, baselineCpu);
    std::printf("  load session + ExportSessionCSV:       %8.1f ms wall %8.1f ms processor  (ratio %.2f / %.2f)\n",
                csvTotal, csvTotalCpu, csvTotal / baseline, csvTotalCpu / baselineCpu);
    std::printf("  ExportSessionCSV alone:                %8.1f ms wall  (ratio %.2f)\n", csvWriter,
                csvWriter / baseline);

    // PDF report: the rows read plainly, then loaded and reported, side by side. The
    // peak counts from the load on (writing 5 to clear_refs resets it).
    const double rowsRead = plainRead(database);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
    clearRefs.close();
    const qint64 rssBefore = statusField("VmRSS:");
    timer.restart();
    cpu = cpuMs();
    const TLoadedSession reported = load(database);
    const double reportLoad = timer.nsecsElapsed() / 1e6;
    const qint64 rssLoaded = statusField("VmRSS:");
    if (!PdfReport::ExportSessionPDF(dir.filePath(QStringLiteral("day.pdf")), reported, texts, options))
        qFatal("PDF export failed");
    const double report = timer.nsecsElapsed() / 1e6;
    const double reportCpu = cpuMs() - cpu;
    const qint64 peak = statusField("VmHWM:");
    std::printf("PDF report, %d pages\n", PdfReport::PageCount(session.samples.size()));
    std::printf("  plain SQLiteCpp read of its rows:      %8.1f ms wall\n", rowsRead);
    std::printf(
        "  load session + ExportSessionPDF:       %8.1f ms wall %8.1f ms processor  (ratio %.1f; load %.1f ms)\n",
        report, reportCpu, report / rowsRead, reportLoad);
    std::printf("  resident memory growth (peak):         %8.1f MiB  (%.1f MiB of it the loaded session)\n",
                (peak - rssBefore) / 1024.0, (rssLoaded - rssBefore) / 1024.0);
    std::printf("  file size:                             %8.1f MB\n",
                QFileInfo(dir.filePath(QStringLiteral("day.pdf"))).size() / 1048576.0);
    // The report as a station writes it without the window: vexo-export's process.
    const ChildRun alone = measured({QStringLiteral(VEXO_EXPORT_TOOL), QStringLiteral("--database"), database,
                                     QStringLiteral("--report-id"), kReportId, QStringLiteral("--pdf"),
                                     dir.filePath(QStringLiteral("alone.pdf"))});
    if (!alone.bRan)
        qFatal("vexo-export --pdf failed");
    std::printf(
        "  vexo-export --pdf, a process of its own: %6.1f ms wall %8.1f ms processor  (ratio %.1f) %8.1f MiB "
        "peak resident memory\n",
        alone.fMs, alone.fProcessorMs, alone.fMs / rowsRead, alone.iPeakKb / 1024.0);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::printf("  LibreOffice: soffice is not on the PATH, not compared\n");
    } else {
        const QTemporaryDir profile;
        const ChildRun office = measured(
            {soffice, QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
             QStringLiteral("--outdir"), dir.filePath(QStringLiteral("soffice")),
             dir.filePath(QStringLiteral("day.csv"))});
        if (!office.bRan)
            std::printf("  LibreOffice: soffice --convert-to pdf failed\n");
        else
            std::printf(
                "  soffice --convert-to pdf of the CSV:   %8.1f ms wall %8.1f ms processor %8.1f MiB peak resident "
                "memory  (%.1fx / %.1fx the report's)\n",
                office.fMs, office.fProcessorMs, office.iPeakKb / 1024.0, office.fMs / alone.fMs,
                office.fProcessorMs / alone.fProcessorMs);
    }

    // Chart PDF: the session's three curves on a plot of the tab's size.
    QCustomPlot chart;
    chart.resize(1200, 700);
    QVector<double> keys(session.samples.size());
    QVector<double> peakValues(keys.size()), intValues(keys.size()), hiValues(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        keys[i] = i;
        peakValues[i] = session.samples.at(i).fInstantaneousPeak;
        intValues[i] = session.samples.at(i).fLoudnessInt;
        hiValues[i] = session.samples.at(i).fLoudnessHi;
    }
    for (const QVector<double> *values : {&peakValues, &intValues, &hiValues})
        chart.addGraph()->setData(keys, *values, true);
    chart.rescaleAxes();
    chart.replot();
    for (const ChartPdf::TLayout layout : {ChartPdf::TLayout::SidePanel, ChartPdf::TLayout::FullPage}) {
        timer.restart();
        cpu = cpuMs();
        const auto draw = [&chart](QPainter &painter, const QRectF &target) {
            TExportCommands::DrawChart(chart, painter, target);
        };
        if (!ChartPdf::ExportChartPDF(dir.filePath(QStringLiteral("chart.pdf")), layout, texts, options.rPDFOptions,
                                      options.rOrganisation, 0, draw))
            qFatal("chart export failed");
        std::printf("Chart PDF (%s):%*s%8.1f ms wall %8.1f ms processor\n",
                    layout == ChartPdf::TLayout::SidePanel ? "side panel" : "full page",
                    layout == ChartPdf::TLayout::SidePanel ? 22 : 23, "", timer.nsecsElapsed() / 1e6, cpuMs() - cpu);
    }
    return 0;
}

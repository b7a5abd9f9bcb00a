// The window's export commands and the vexo-export tool: the save dialog's request,
// the window given back in every case, entry 188 on failure, the viewer asked to open
// the report; the tool writes the same CSV bytes and the same report text for the
// same session and settings, and says clearly what went wrong when it cannot. A disk
// that fills up during an export leaves the file that was there as it was, and the
// log (the tool's error output) says why.

#include "ExportCommandRun.h"
#include "ExportFixture.h"
#include "FileSizeLimit.h"
#include "PdfReadBack.h"

#include "settings/SettingsFile.h"
#include "ui/commands/ExportCommands.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/platform/DesktopSeam.h"
#include "ui/platform/DialogSeam.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// The defaults, exit code -1 and an empty error, stand for a tool that did not finish in time.
struct ToolResult
{
    int exitCode = -1;
    QString sError;
};

// Waits up to 120 s and returns the defaults on a timeout. Only standard error is kept, decoded as
// UTF-8; standard output is ignored.
ToolResult runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(VEXO_EXPORT_TOOL), arguments);
    if (!tool.waitForFinished(120000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

// CSV and PDF files alike are read back through PdfReadBack::bytes, which gives the raw bytes to
// compare.
QByteArray contents(const QString &sFile)
{
    return PdfReadBack::bytes(sFile);
}

// Smaller than any export of the test sessions.
constexpr rlim_t kFullDiskBytes = 2048;
// Used only by tests that go through the full disk.
const QByteArray kPreviousExport = "the export written before";

// The file there before the export, or none.
void putPrevious(const QString &sFile, const QByteArray &previous)
{
    QFile file(sFile);
    if (!previous.isEmpty() && (!file.open(QIODevice::WriteOnly) || file.write(previous) != previous.size()))
        qFatal("cannot write %s", qPrintable(sFile));
}

// Every file of the folder, hidden ones too.
QStringList filesIn(const QString &sFolder)
{
    return QDir(sFolder).entryList(QDir::Files | QDir::Hidden);
}

// Settings that differ from the defaults wherever the exports look.
TSettings stationSettings()
{
    TSettings settings;
    // Language 1 produces the Danish dialog texts that toolAndWindowWriteTheSame expects, such as
    // the caption and the "Side 3 af 3." footer.
    settings.iLNG = 1;
    settings.rCSVOptions.sCSVDecimalChar = QStringLiteral(".");
    settings.rCSVOptions.bCSVLF = false;
    // The headline puts the session's title first and its name in parentheses, and the report text
    // is checked for exactly that.
    settings.rPDFOptions.sHeadline = QStringLiteral("%TITLE% (%NAME%)");
    settings.rPDFOptions.slUserText = {QStringLiteral("Station 7")};
    settings.rTablePeakColorOptions.rMax = {true, -6.0, Colors::clRed};
    settings.DataOptions.bEnableShortTerm = false;
    settings.DataOptions.bEnableShortTermMin = true;
    return settings;
}

} // namespace

class TestExportTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sDatabase = m_dir.filePath(QStringLiteral("station.DB3"));
        // The main database holds the fixture session with 91 samples. The window and the tool
        // both export it, with the same INI written just below.
        ExportFixture::writeDatabase(m_sDatabase, ExportFixture::sessionInfo(), 91);
        m_settings = stationSettings();
        m_sINI = m_dir.filePath(QStringLiteral("VexoLogging.INI"));
        QVERIFY(m_settings.WriteIni(m_sINI, 1, 1));

        // A file put together from copies: the session's report id twice, and its
        // title and number under another report id.
        m_sCopies = m_dir.filePath(QStringLiteral("copies.DB3"));
        // The session's report id ends up on two sessions here (the fixture's and "Late News" 43).
        // The namesake carries the fixture's title and number under a different report id. The
        // tool must refuse all three ways of asking for these, as toolFailures checks.
        ExportFixture::writeDatabase(m_sCopies, ExportFixture::sessionInfo(), 3);
        TSessionInfo copy = ExportFixture::sessionInfo();
        copy.sShowTitle = QStringLiteral("Late News");
        copy.sShowNumber = QStringLiteral("43");
        TSessionInfo namesake = ExportFixture::sessionInfo();
        namesake.sReportID = QStringLiteral("11111111-2222-4333-8444-555555555555");
        TdbSQLite db;
        QVERIFY(db.OpenSQLiteDB(m_sCopies));
        QVERIFY(db.InsertSession(copy));
        QVERIFY(db.InsertSession(namesake));
    }

    void toolAndWindowWriteTheSame()
    {
        const TLoadedSession session = ExportFixture::load(m_sDatabase, ExportFixture::sessionInfo().sReportID);
        QWidget window;
        TfrmWaitIndicator wait(&window);
        TExportCommands commands(window, wait, session, m_settings);

        QList<DialogSeam::TFileRequest> requests;
        QString target;
        QStringList opened;
        bool bDisabledWhileWriting = false;
        // The file answer records each request and returns `target` as it is at that moment, so
        // changing `target` between the two clicks sends each export to its own file.
        DialogSeam::ScopedAnswerers answers([](const DialogSeam::TMessageRequest &) { return int(DialogSeam::mbOK); },
                                            {},
                                            [&](const DialogSeam::TFileRequest &request) {
                                                requests << request;
                                                return target;
                                            });
        DesktopSeam::ScopedOpener opener([&](const QString &sFile) {
            opened << sFile;
            // The file is written: the indicator saying it is being made has gone.
            bDisabledWhileWriting = !window.isEnabled() && !wait.isVisible();
            return true;
        });

        target = m_dir.filePath(QStringLiteral("window.CSV"));
        QVERIFY(ExportCommandRun::toEnd(commands, [&] { commands.popExportCSVClick(); }));
        target = m_dir.filePath(QStringLiteral("window.PDF"));
        QVERIFY(ExportCommandRun::toEnd(commands, [&] { commands.popExportPDFClick(); }));

        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].sCaption, QStringLiteral("Vælg venligst et filnavn."));
        // The proposed name is the title and the number joined by " - ".
        QCOMPARE(requests[0].sFileName, QStringLiteral("Evening News - 42"));
        QCOMPARE(requests[0].sDefaultSuffix, QStringLiteral("CSV"));
        QCOMPARE(requests[0].sFilter, QStringLiteral("CSV-filer (*.CSV);;Alle filer (*.*)"));
        QCOMPARE(requests[1].sDefaultSuffix, QStringLiteral("PDF"));
        QCOMPARE(requests[1].sFilter, QStringLiteral("PDF-filer (*.PDF);;Alle filer (*.*)"));
        QCOMPARE(opened, QStringList{target});
        QVERIFY(bDisabledWhileWriting);
        QVERIFY(window.isEnabled());
        QVERIFY(!wait.isVisible());

        const QString toolCsv = m_dir.filePath(QStringLiteral("tool.CSV"));
        const QString toolPdf = m_dir.filePath(QStringLiteral("tool.PDF"));
        // The tool reads the same database, picks the session by title and number, and loads the
        // INI written from m_settings, so its output must match the window's.
        const ToolResult result = runTool({"--database", m_sDatabase, "--title", "Evening News", "--number", "42",
                                           "--settings", m_sINI, "--csv", toolCsv, "--pdf", toolPdf});
        QCOMPARE(result.exitCode, 0);
        const QByteArray windowCsv = contents(m_dir.filePath(QStringLiteral("window.CSV")));
        QVERIFY(windowCsv.contains("Programtitel.:;Evening News\r\n"));
        // A sample row with the "." decimal character from the settings. A lone "\r" separates it
        // from the next row, while header lines end with "\r\n".
        QVERIFY(windowCsv.contains("1;10:00:00:00;2;-1.0;-30.0;-23.0;\r2;"));
        // The CSVs from the window and the tool must be identical byte for byte.
        QCOMPARE(contents(toolCsv), windowCsv);
        const QString windowText = PdfReadBack::text(target);
        QVERIFY(windowText.contains(QStringLiteral("Evening News (Åse Ørsted)")));
        QVERIFY(windowText.contains(QStringLiteral("Side 3 af 3.")));
        // The two PDFs are compared by their extracted text only.
        QCOMPARE(PdfReadBack::text(toolPdf), windowText);
    }

    // The tool prints the letterhead of its settings file; a logo it cannot read leaves
    // a report that is written all the same, and says so on standard error.
    void toolTakesTheLetterheadFromTheSettings()
    {
        TSettings settings = m_settings;
        settings.rOrganisation.sName = QStringLiteral("Nordlys Radio");
        settings.rOrganisation.sLogo = m_dir.filePath(QStringLiteral("gone.png"));
        const QString sINI = m_dir.filePath(QStringLiteral("Letterhead.INI"));
        QVERIFY(settings.WriteIni(sINI, 1, 1));
        const QString toolPdf = m_dir.filePath(QStringLiteral("letterhead.PDF"));
        const ToolResult result = runTool({"--database", m_sDatabase, "--title", "Evening News", "--number", "42",
                                           "--settings", sINI, "--pdf", toolPdf});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.sError.contains(QStringLiteral("without the organisation's logo"))
                     && result.sError.contains(settings.rOrganisation.sLogo),
                 qPrintable(result.sError));
        const QString page = PdfReadBack::text(toolPdf, 1);
        QVERIFY(page.contains(QStringLiteral("Nordlys Radio")));
        // The organisation name from this INI replaces the default letterhead name.
        QVERIFY(!page.contains(QStringLiteral("Orvane")));
    }

    void windowReportsFailure()
    {
        const TLoadedSession session = ExportFixture::inMemory(2);
        QWidget window;
        TfrmWaitIndicator wait(&window);
        TSettings settings;
        TExportCommands commands(window, wait, session, settings);
        // The folder does not exist, so both exports fail to open the target.
        const QString target = m_dir.filePath(QStringLiteral("missing/folder.CSV"));
        QStringList messages;
        DialogSeam::ScopedAnswerers answers(
            [&](const DialogSeam::TMessageRequest &request) {
                messages << request.sText;
                return int(DialogSeam::mbOK);
            },
            {}, [&](const DialogSeam::TFileRequest &) { return target; });
        bool bOpened = false;
        DesktopSeam::ScopedOpener opener([&](const QString &) { return bOpened = true; });

        QVERIFY(ExportCommandRun::toEnd(commands, [&] { commands.popExportCSVClick(); }));
        QVERIFY(ExportCommandRun::toEnd(commands, [&] { commands.popExportPDFClick(); }));
        // Both the CSV and the PDF failure give the same message, with the target exactly as the
        // dialog returned it.
        const QString expected = QStringLiteral(
                                     "Can not write the file %1, please verify that the file is not "
                                     "writeprotected or opened by another process.")
                                     .arg(target);
        QCOMPARE(messages, QStringList({expected, expected}));
        QVERIFY(!bOpened);
        QVERIFY(window.isEnabled());
        QVERIFY(!wait.isVisible());
    }

    // clang-format off
    void diskFullKeepsThePreviousFile_data()
    {
        QTest::addColumn<bool>("report");
        QTest::addColumn<QByteArray>("previous");
        QTest::newRow("CSV over an earlier file") << false << kPreviousExport;
        QTest::newRow("CSV, no file before")      << false << QByteArray();
        QTest::newRow("report over an earlier file") << true << kPreviousExport;
        QTest::newRow("report, no file before")      << true << QByteArray();
    }
    // clang-format on

    void diskFullKeepsThePreviousFile()
    {
        QFETCH(bool, report);
        QFETCH(QByteArray, previous);
        const TLoadedSession session = ExportFixture::load(m_sDatabase, ExportFixture::sessionInfo().sReportID);
        QWidget window;
        TfrmWaitIndicator wait(&window);
        TSettings settings;
        TExportCommands commands(window, wait, session, settings);
        QSignalSpy log(&commands, &TExportCommands::logMessage);
        QTemporaryDir folder;
        const QString target = folder.filePath(report ? QStringLiteral("session.PDF") : QStringLiteral("session.CSV"));
        putPrevious(target, previous);
        QStringList messages;
        DialogSeam::ScopedAnswerers answers(
            [&](const DialogSeam::TMessageRequest &request) {
                messages << request.sText;
                return int(DialogSeam::mbOK);
            },
            {}, [&](const DialogSeam::TFileRequest &) { return target; });
        bool bOpened = false;
        DesktopSeam::ScopedOpener opener([&](const QString &) { return bOpened = true; });
        {
            // While this scope lasts, files may grow only to kFullDiskBytes, so each export fails
            // partway through writing. The limit is lifted again before the checks run.
            ScopedFileSizeLimit full(kFullDiskBytes);
            QVERIFY(full.isSet());
            QVERIFY(ExportCommandRun::toEnd(commands, [&] {
                if (report)
                    commands.popExportPDFClick();
                else
                    commands.popExportCSVClick();
            }));
        }

        // The failed write leaves no partial or temporary file, and an earlier file keeps its
        // bytes.
        QCOMPARE(filesIn(folder.path()),
                 previous.isEmpty() ? QStringList() : QStringList{QFileInfo(target).fileName()});
        QCOMPARE(contents(target), previous);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(QStringLiteral("Can not write the file ") + target));
        QVERIFY(!bOpened);
        QCOMPARE(log.size(), 1);
        // The log gets one error carrying the system's reason ("File too large"), while the
        // message box names only the file.
        QCOMPARE(log.at(0).at(0).value<LogLevel>(), LogLevel::Error);
        QCOMPARE(log.at(0).at(1).toString(), QStringLiteral("Could not write the file %1: File too large").arg(target));
    }

    void toolDiskFullKeepsThePreviousFile_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("CSV") << QStringLiteral("--csv");
        QTest::newRow("report") << QStringLiteral("--pdf");
    }

    void toolDiskFullKeepsThePreviousFile()
    {
        QFETCH(QString, option);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("export"));
        putPrevious(target, kPreviousExport);
        ToolResult result;
        {
            ScopedFileSizeLimit full(kFullDiskBytes);
            QVERIFY(full.isSet());
            // The tool is started inside the scope, so it writes under the same size limit.
            result = runTool({"--database", m_sDatabase, "--title", "Evening News", "--number", "42", option, target});
        }
        // Exit code 6 means a failed write, the same code as the "unwritable target" row of
        // toolFailures.
        QCOMPARE(result.exitCode, 6);
        QVERIFY2(result.sError.contains(QStringLiteral("Cannot write %1: File too large").arg(target)),
                 qPrintable(result.sError));
        QCOMPARE(contents(target), kPreviousExport);
        QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("export")});
    }

    void cancelledDialogWritesNothing()
    {
        const TLoadedSession session = ExportFixture::inMemory(2);
        QWidget window;
        TfrmWaitIndicator wait(&window);
        TSettings settings;
        TExportCommands commands(window, wait, session, settings);
        int iMessages = 0;
        // An empty file name stands for a cancelled save dialog. Nothing is written and no message
        // box is counted.
        DialogSeam::ScopedAnswerers answers([&](const DialogSeam::TMessageRequest &) { return ++iMessages; }, {},
                                            [](const DialogSeam::TFileRequest &) { return QString(); });
        commands.popExportCSVClick();
        commands.popExportPDFClick();
        QCOMPARE(iMessages, 0);
        QVERIFY(window.isEnabled());
        // A session without a number proposes its title alone.
        QCOMPARE(TExportCommands::ProposedFileName(QStringLiteral("News"), QString()), QStringLiteral("News"));
    }

    // clang-format off
    void toolFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        const QString csv = m_dir.filePath(QStringLiteral("x.csv"));
        // Each exit code stands for one failure: 1 for missing arguments, 2 for a database that
        // cannot be read, 3 for no session or an ambiguous one, 4 for an empty sample filter, and
        // 6 for a failed write.
        QTest::newRow("no session given") << QStringList{"--database", m_sDatabase, "--csv", csv} << 1
                                          << "--report-id";
        QTest::newRow("missing database")
            << QStringList{"--database", m_dir.filePath("none.DB3"), "--report-id", "X", "--csv", csv} << 2
            << "is not a readable session database";
        QTest::newRow("unknown session") << QStringList{"--database", m_sDatabase, "--report-id", "X", "--csv", csv}
                                         << 3 << "No such session";
        // A start time of 23:00:00:00 lies after the fixture's samples, so the filter leaves none
        // and nothing is written.
        QTest::newRow("no samples in the filter")
            << QStringList{"--database", m_sDatabase, "--title", "Evening News", "--number", "42", "--tc-start",
                           "23:00:00:00", "--csv", csv}
            << 4 << "no samples";
        QTest::newRow("unwritable target")
            << QStringList{"--database", m_sDatabase, "--title", "Evening News", "--number", "42", "--pdf",
                           m_dir.filePath("missing/x.pdf")}
            << 6 << "Cannot write";
        const QString sReportID = ExportFixture::sessionInfo().sReportID;
        const QString sShared = QStringLiteral("holds 2 sessions with the report id %1").arg(sReportID);
        // Asking by the shared report id, or by a title whose session has that id, must name the
        // clash and how many sessions it covers.
        QTest::newRow("report id of two sessions")
            << QStringList{"--database", m_sCopies, "--report-id", sReportID, "--csv", csv} << 3 << sShared;
        QTest::newRow("title of a session whose report id another one has")
            << QStringList{"--database", m_sCopies, "--title", "Late News", "--number", "43", "--csv", csv} << 3
            << sShared;
        // The title and number belong to the fixture session and its namesake. The tool asks for
        // --report-id instead of choosing one of them.
        QTest::newRow("title of two sessions")
            << QStringList{"--database", m_sCopies, "--title", "Evening News", "--number", "42", "--csv", csv} << 3
            << "2 sessions match; give the one meant by --report-id";
    }
    // clang-format on

    void toolFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString csv = m_dir.filePath(QStringLiteral("x.csv"));
        // The CSV is removed first, so the final check sees only what this row's run left behind.
        QFile::remove(csv);
        const ToolResult result = runTool(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.sError.contains(message), qPrintable(result.sError));
        // No failure may leave a CSV behind, not even a partial one.
        QVERIFY(!QFile::exists(csv));
    }

private:
    // The folder lives as long as the test object, so the databases and INI that initTestCase
    // makes in it serve every test.
    QTemporaryDir m_dir;
    QString m_sDatabase;
    QString m_sCopies;
    QString m_sINI;
    TSettings m_settings;
};

QTEST_MAIN(TestExportTool)
#include "tst_exporttool.moc"

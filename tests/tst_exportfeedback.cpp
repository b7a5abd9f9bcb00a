// What an export tells the operator: the status bar names the file written; a long
// export shows how far it is and stops on Cancel, leaving no new file and a file that
// was there before as it was (the writers stop when asked, whatever they write); a
// report that no viewer can show says so.

#include "ExportCommandRun.h"
#include "ExportFixture.h"

#include "export/ChartPdf.h"
#include "export/CsvExport.h"
#include "export/ExportOptions.h"
#include "export/PdfReport.h"
#include "settings/SettingsFile.h"
#include "ui/commands/ExportCommands.h"
#include "ui/dialogs/ExportProgressWindow.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/platform/DesktopSeam.h"
#include "ui/platform/DialogSeam.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// The writer under test. Rows store it as an int, so that no meta-type registration is needed for
// it.
enum class Writer { Csv, Report, Chart };

const QByteArray kPrevious = "the export written before";

// An empty `previous` means that no file was there before, and nothing is written. Otherwise it
// aborts the test if the bytes cannot all be written, because every later comparison relies on
// them.
void putPrevious(const QString &sFile, const QByteArray &previous)
{
    QFile file(sFile);
    if (!previous.isEmpty() && (!file.open(QIODevice::WriteOnly) || file.write(previous) != previous.size()))
        qFatal("cannot write %s", qPrintable(sFile));
}

// Hidden files are listed too, so a temporary or partial file left behind by a writer would break
// the comparisons.
QStringList filesIn(const QString &sFolder)
{
    return QDir(sFolder).entryList(QDir::Files | QDir::Hidden);
}

QByteArray contents(const QString &sFile)
{
    QFile file(sFile);
    // A file that cannot be opened reads as empty, so a missing target compares equal to an empty
    // `previous`.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The window, its wait indicator and its export commands, answering the save dialog
// with `target` and recording every message and every file given to the viewer.
struct CommandsRig
{
    // Members are built in declaration order. So session, settings, window and wait exist before
    // `commands` takes them, and `target` and `bViewerStarts` exist before the answerers that read
    // them through `this`.
    explicit CommandsRig(const TLoadedSession &loaded)
        : session(loaded)
        , commands(window, wait, session, settings)
        , answers(
              [this](const DialogSeam::TMessageRequest &request) {
                  messages << request.sText;
                  return int(DialogSeam::mbOK);
              },
              {}, [this](const DialogSeam::TFileRequest &) { return target; })
        , opener([this](const QString &sFile) {
            opened << sFile;
            return bViewerStarts;
        })
    {
        // Every rig keeps the progress delay at ExportRun::kProgressDelayMs with the second wait
        // at 0. Single tests change these values afterwards.
        commands.setWaits(ExportRun::kProgressDelayMs, 0);
        window.resize(800, 600);
        window.show();
    }

    // Member order matters: TExportCommands is constructed from the four members above it, so they
    // must stay declared before `commands`.
    TLoadedSession session;
    TSettings settings;
    QWidget window;
    TfrmWaitIndicator wait{&window};
    TExportCommands commands;
    QString target;
    QStringList messages;
    QStringList opened;
    // What the viewer answer gives back. A test sets it to false to act out a viewer that cannot
    // start.
    bool bViewerStarts = true;
    DialogSeam::ScopedAnswerers answers;
    DesktopSeam::ScopedOpener opener;
};

} // namespace

class TestExportFeedback : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void writersStopWhenAsked_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QByteArray>("previous");
        // The single progress call each writer is expected to make before it honours the stop, as
        // (done, total).
        QTest::addColumn<int>("firstDone");
        QTest::addColumn<int>("total");
        // With 2500 samples, the CSV writer first reports at 1000 of 2500. The report writer's
        // first call is (1, 51), and the chart's is (1, 1).
        QTest::newRow("CSV, no file before")        << int(Writer::Csv)    << QByteArray() << 1000 << 2500;
        QTest::newRow("CSV over an earlier file")   << int(Writer::Csv)    << kPrevious    << 1000 << 2500;
        QTest::newRow("report, no file before")     << int(Writer::Report) << QByteArray() << 1    << 51;
        QTest::newRow("report over an earlier file") << int(Writer::Report) << kPrevious   << 1    << 51;
        QTest::newRow("chart over an earlier file") << int(Writer::Chart)  << kPrevious    << 1    << 1;
    }
    // clang-format on

    void writersStopWhenAsked()
    {
        QFETCH(int, writer);
        QFETCH(QByteArray, previous);
        QFETCH(int, firstDone);
        QFETCH(int, total);
        const TLoadedSession session = ExportFixture::inMemory(2500);
        const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, {}, 0);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("session.export"));
        putPrevious(target, previous);
        QList<QPair<int, int>> calls;
        // It records the call and returns false, which the writers take as a request to stop. So
        // each writer must stop at its first progress call.
        const ExportProgress stop = [&calls](int iDone, int iTotal) {
            calls.append({iDone, iTotal});
            return false;
        };

        ExportResult result;
        switch (Writer(writer)) {
        case Writer::Csv:
            result = CsvExport::ExportSessionCSV(target, session, texts, {}, {}, 0, stop);
            break;
        case Writer::Report:
            result = PdfReport::ExportSessionPDF(target, session, texts, {}, stop);
            break;
        case Writer::Chart:
            result = ChartPdf::ExportChartPDF(
                target, ChartPdf::TLayout::FullPage, texts, {}, {}, 0, [](QPainter &, const QRectF &) {}, stop);
            break;
        }

        QVERIFY(!result);
        QVERIFY(result.bCancelled);
        QCOMPARE(calls, (QList<QPair<int, int>>{{firstDone, total}}));
        // Afterwards the folder holds either nothing or only the earlier file, with no temporary
        // file left over.
        QCOMPARE(filesIn(folder.path()),
                 previous.isEmpty() ? QStringList() : QStringList{QStringLiteral("session.export")});
        QCOMPARE(contents(target), previous);
    }

    // Cancel while a long report is assembled after its last page: the finished
    // document never takes the target's place.
    void reportStoppedAfterItsLastPage()
    {
        const TLoadedSession session = ExportFixture::inMemory(120);
        const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, {}, 0);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("report.PDF"));
        putPrevious(target, kPrevious);
        QList<QPair<int, int>> calls;
        // Returns true while the number of calls is at most iTotal. With a total of 3, the calls
        // (1,3), (2,3) and (3,3) go on, and a fourth (3,3), made after the last page, is the first
        // to be refused.
        const ExportProgress stopLast = [&calls](int iDone, int iTotal) {
            calls.append({iDone, iTotal});
            return calls.size() <= iTotal;
        };
        const ExportResult result = PdfReport::ExportSessionPDF(target, session, texts, {}, stopLast);
        QVERIFY(result.bCancelled);
        QCOMPARE(calls, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}, {3, 3}}));
        QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("report.PDF")});
        QCOMPARE(contents(target), kPrevious);
    }

    void statusNamesTheFile_data()
    {
        QTest::addColumn<bool>("report");
        QTest::addColumn<QString>("status");
        QTest::newRow("CSV") << false << QStringLiteral("CSV file written: %1");
        QTest::newRow("report") << true << QStringLiteral("PDF report written: %1");
    }

    void statusNamesTheFile()
    {
        QFETCH(bool, report);
        QFETCH(QString, status);
        CommandsRig rig(ExportFixture::inMemory(60));
        QTemporaryDir folder;
        rig.target = folder.filePath(report ? QStringLiteral("news.PDF") : QStringLiteral("news.CSV"));
        QSignalSpy said(&rig.commands, &TExportCommands::statusMessage);

        // toEnd runs the click and must report true, so the export is finished when the checks
        // below run.
        QVERIFY(ExportCommandRun::toEnd(rig.commands, [&] {
            if (report)
                rig.commands.popExportPDFClick();
            else
                rig.commands.popExportCSVClick();
        }));

        QCOMPARE(said.size(), 1);
        QCOMPARE(said.at(0).at(0).toString(), status.arg(QDir::toNativeSeparators(rig.target)));
        QVERIFY(QFileInfo::exists(rig.target));
        QCOMPARE(rig.messages, QStringList());
        // Only a written report is handed to the viewer; a CSV is not opened.
        QCOMPARE(rig.opened, report ? QStringList{rig.target} : QStringList());
        // Once the export is finished, the window is enabled again and the wait indicator is
        // hidden.
        QVERIFY(rig.window.isEnabled());
        QVERIFY(!rig.wait.isVisible());
    }

    void cancelLeavesNoFile_data()
    {
        QTest::addColumn<QByteArray>("previous");
        QTest::newRow("no file before") << QByteArray();
        QTest::newRow("over an earlier file") << kPrevious;
    }

    // A day of samples makes a report long enough to stop.
    void cancelLeavesNoFile()
    {
        QFETCH(QByteArray, previous);
        CommandsRig rig(ExportFixture::inMemory(86400));
        // Both waits are zero, so the progress window appears at once for this long export.
        rig.commands.setWaits(0, 0);
        QTemporaryDir folder;
        rig.target = folder.filePath(QStringLiteral("day.PDF"));
        putPrevious(rig.target, previous);
        QSignalSpy said(&rig.commands, &TExportCommands::statusMessage);
        QSignalSpy ended(&rig.commands, &TExportCommands::finished);

        rig.commands.popExportPDFClick();
        ExportProgressWindow *progress = nullptr;
        // Polled until the progress window exists as a child of the window and shows. While it
        // does, the main window is disabled but the progress window stays enabled, so its Cancel
        // can be clicked.
        QTRY_VERIFY((progress = rig.window.findChild<ExportProgressWindow *>()) && progress->isVisible());
        QVERIFY(!rig.window.isEnabled());
        QVERIFY(progress->isEnabled());
        auto *part = progress->findChild<QLabel *>(QStringLiteral("lblPart"));
        // Cancel is clicked only once the part label shows this export's total of 1729. This makes
        // sure the writer is under way and has not yet finished.
        QTRY_VERIFY(part->text().contains(QStringLiteral(" of 1729")));
        QTest::mouseClick(progress->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        // `finished` may come late, because the writer stops only at its next progress check.
        QVERIFY(ended.wait(60000));

        QCOMPARE(filesIn(folder.path()), previous.isEmpty() ? QStringList() : QStringList{QStringLiteral("day.PDF")});
        QCOMPARE(contents(rig.target), previous);
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.at(0).at(0).toString(),
                 QStringLiteral("Export stopped: %1 was not written.").arg(QDir::toNativeSeparators(rig.target)));
        QCOMPARE(rig.messages, QStringList());
        QCOMPARE(rig.opened, QStringList());
        QVERIFY(rig.window.isEnabled());
        // The progress window has been removed, not merely hidden.
        QVERIFY(!rig.window.findChild<ExportProgressWindow *>());
    }

    // The status line that says the report is written comes with the wait indicator
    // gone, not still saying it is being made, and tells what the report lacks: here a
    // logo that could not be read.
    void writtenReportIsToldWithWhatItLacks()
    {
        CommandsRig rig(ExportFixture::inMemory(3));
        // The second wait is raised to 200 ms here. The indicator must be gone when the status
        // arrives even so.
        rig.commands.setWaits(ExportRun::kProgressDelayMs, 200);
        QTemporaryDir folder;
        rig.target = folder.filePath(QStringLiteral("news.PDF"));
        // A logo file inside the fresh temporary folder that is never created, so it cannot be
        // read.
        rig.settings.rOrganisation.sLogo = folder.filePath(QStringLiteral("gone.svg"));
        QStringList status;
        bool bIndicatorAfterWritten = true;
        // The visibility check is queued with a zero timer, so it runs after the code that emitted
        // statusMessage has returned to the event loop. If the indicator is visible then, it was
        // still up when the status was given.
        connect(&rig.commands, &TExportCommands::statusMessage, &rig.commands, [&](const QString &sText) {
            status << sText;
            QTimer::singleShot(0, &rig.commands, [&] { bIndicatorAfterWritten = rig.wait.isVisible(); });
        });
        QVERIFY(ExportCommandRun::toEnd(rig.commands, [&] { rig.commands.popExportPDFClick(); }));

        QCOMPARE(status.size(), 1);
        QVERIFY2(status[0].startsWith(QStringLiteral("PDF report written: "))
                     && status[0].contains(QStringLiteral("logo"))
                     && status[0].contains(rig.settings.rOrganisation.sLogo),
                 qPrintable(status[0]));
        QVERIFY(!bIndicatorAfterWritten);
        QCOMPARE(rig.opened, QStringList{rig.target});
        QCOMPARE(rig.messages, QStringList());
    }

    void viewerThatCannotStartSaysSo()
    {
        CommandsRig rig(ExportFixture::inMemory(60));
        // The viewer answer reports failure, so the commands must tell the operator in a message
        // box while the file itself stays written.
        rig.bViewerStarts = false;
        QTemporaryDir folder;
        rig.target = folder.filePath(QStringLiteral("news.PDF"));
        QVERIFY(ExportCommandRun::toEnd(rig.commands, [&] { rig.commands.popExportPDFClick(); }));

        QCOMPARE(rig.opened, QStringList{rig.target});
        QCOMPARE(rig.messages.size(), 1);
        QVERIFY2(rig.messages[0].contains(QDir::toNativeSeparators(rig.target))
                     && rig.messages[0].contains(QStringLiteral("no program to show it could be started")),
                 qPrintable(rig.messages[0]));
        QVERIFY(rig.window.isEnabled());
    }
};

QTEST_MAIN(TestExportFeedback)
#include "tst_exportfeedback.moc"

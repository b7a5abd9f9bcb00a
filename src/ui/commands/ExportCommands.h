#pragma once

// The export commands of the window: the session on the database page as a CSV file
// or a PDF report, and a session chart as a PDF document or a clipboard picture.
// Each asks for the file name and has the library's writer write a copy of what it
// exports on a thread of its own (ExportRun: the window waits, and a long export shows
// its progress and can be stopped, leaving no file). It then says in the status bar
// what became of the file, reports a failure (its reason goes to the log), opens a
// PDF document in the desktop's viewer (saying so when none can be started), and
// gives the window back in every case. The writers read the loaded session and the
// settings, never the widgets. Of the settings it changes only the folder its file
// choosers last chose in.

#include "core/LogLevel.h"
#include "export/ChartPdf.h"
#include "export/ExportResult.h"
#include "ui/charts/ChartTabs.h"
#include "ui/commands/ExportRun.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QCustomPlot;
class QPainter;
class QPicture;
class QWidget;
class TChartTab;
class TLoudnessChart;
class TfrmWaitIndicator;
struct TLoadedSession;
struct TSessionTexts;
struct TSettings;

class TExportCommands : public QObject
{
    Q_OBJECT

public:
    // The pause between writing a PDF document and opening it, with the window still
    // held, so the file is complete on disk before a viewer reads it. The wait indicator
    // is gone by then: the status bar says the file is written.
    static constexpr int kViewerPauseMs = 3000;

    // Of the settings only the folder of the last export changes.
    TExportCommands(QWidget &mainWindow, TfrmWaitIndicator &waitIndicator, const TLoadedSession &session,
                    TSettings &settings, QObject *parent = nullptr);

    // "title - number", or the title alone when there is no number.
    static QString ProposedFileName(const QString &sTitle, const QString &sNumber);
    // The report's name with " - Chart" after it, so the chart of a session does not
    // take the place of its report.
    static QString ProposedChartFileName(const QString &sTitle, const QString &sNumber);
    // A chooser filter from the catalogue's "text|pattern|text|pattern" form.
    static QString ChooserFilter(const QString &sCatalogueFilter);

    void popExportCSVClick();
    void popExportPDFClick();

    // The chart of a chart tab: `texts` are the tab's own session texts; what `chart`
    // shows is drawn in the document's look at the document's proportions, and
    // `chart` is left as it was.
    void ChartExportPDF(ChartPdf::TLayout layout, const TSessionTexts &texts, const TLoudnessChart &chart);
    // The entry chosen in a chart tab's export menu, for that tab.
    void ChartExportChosen(TChartTab *tab, TChartExport kind);
    // The chart as shown, as a picture on the clipboard.
    static void CopyChartToClipboard(QCustomPlot &chart);
    // Draws a chart that is not on screen as vectors into the target, laid out at the
    // document's proportions, which it keeps afterwards.
    static void DrawChart(QCustomPlot &chart, QPainter &painter, const QRectF &target);

    // True from the file's choice until the window is given back.
    bool isBusy() const { return m_run != nullptr; }
    // The waits of an export: before its progress shows, and between writing a PDF
    // document and opening it (for tests; the defaults are the program's).
    void setWaits(int iProgressDelayMs, int iViewerPauseMs);

signals:
    // A line for the application log, with its level.
    void logMessage(LogLevel level, const QString &sMessage);
    // What became of the last export, for the status bar.
    void statusMessage(const QString &sText);
    // An export has ended, however, and the window is given back.
    void finished();

private:
    // One export under way: where it goes and what to say when it ends.
    struct TJob
    {
        QString sFile;
        QString sWrittenText; // "%1" is the file
        QString sFailureText;
        bool bOpenAfter = false;
    };

    QString askFileName(const QString &sProposed, int iFilterEntry, const QString &sSuffix);
    void start(const TJob &job, const QString &sWaitText, const QString &sPartText, ExportRun::Writer writer);
    void ended(TJob job, ExportResult result);
    // The status line of a written file; a part it lacks is said there and logged.
    QString writtenText(const TJob &job, const ExportResult &result);
    void openDocument(const QString &sFile);
    void release();
    // Logs why the file was not written and shows the operator the message.
    void failed(const QString &sFile, const ExportResult &result, const QString &sMessage);
    static void PlayChart(const QPicture &chart, QPainter &painter, const QRectF &target);
    static QPicture RecordChart(QCustomPlot &chart);

    QWidget &m_mainWindow;
    TfrmWaitIndicator &m_waitIndicator;
    const TLoadedSession &m_session;
    const TSettings &m_settings;
    // The settings' folder of the last export, which the file choosers keep.
    QString &m_sLastFolder;
    QPointer<ExportRun> m_run;
    int m_iProgressDelayMs = ExportRun::kProgressDelayMs;
    int m_iViewerPauseMs = kViewerPauseMs;
};

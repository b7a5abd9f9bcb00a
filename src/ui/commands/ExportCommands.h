#pragma once

// The export commands of the window: the session on the database page as a CSV file
// or a PDF report, and a session chart as a PDF document or a clipboard picture.
// Each asks for the file name, disables the window and shows the wait indicator while
// the library's writer works, reports a failure (its reason goes to the log), and
// gives the window back in every case. The writers read the loaded session and the
// settings, never the widgets.

#include "export/ChartPdf.h"
#include "export/ExportResult.h"
#include "ui/charts/ChartTabs.h"

#include <QObject>
#include <QString>

class QCustomPlot;
class QPainter;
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
    // The pause between writing a PDF document and opening it, with the wait indicator
    // still up, so the file is complete on disk before a viewer reads it.
    static constexpr int kViewerPauseMs = 3000;

    TExportCommands(QWidget &mainWindow, TfrmWaitIndicator &waitIndicator, const TLoadedSession &session,
                    const TSettings &settings, QObject *parent = nullptr);

    // "title - number", or the title alone when there is no number.
    static QString ProposedFileName(const QString &sTitle, const QString &sNumber);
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

signals:
    // A line for the application log, with its level suffix.
    void logMessage(const QString &sMessage);

private:
    QString askFileName(const QString &sProposed, int iFilterEntry, const QString &sSuffix) const;
    // Logs why the file was not written and shows the operator the message.
    void failed(const QString &sFile, const ExportResult &result, const QString &sMessage);

    QWidget &m_mainWindow;
    TfrmWaitIndicator &m_waitIndicator;
    const TLoadedSession &m_session;
    const TSettings &m_settings;
};

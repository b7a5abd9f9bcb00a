/*
 * Implements the export commands. Each command does nothing while an export runs, asks for a file
 * through askFileName, and copies what its writer needs: a shared copy of the session, the texts,
 * the options, or a recorded chart picture. It then hands a writer lambda to start, which creates
 * an ExportRun and connects its finished signal to ended. ended reports the outcome and either
 * releases at once or, for a written PDF document, closes the wait indicator and opens the file
 * after the viewer pause, releasing only then. Chart PDFs are recorded into a QPicture on this
 * thread and replayed, scaled, on the writer's painter.
 */
#include "ui/commands/ExportCommands.h"

#include "browse/SessionTexts.h"
#include "export/CsvExport.h"
#include "export/ExportOptions.h"
#include "export/PdfReport.h"
#include "settings/SettingsFile.h"
#include "store/LoadedSession.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/charts/ChartTab.h"
#include "ui/charts/OffscreenChart.h"
#include "ui/charts/SessionChart.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/platform/DesktopSeam.h"
#include "ui/platform/DialogSeam.h"
#include "ui/widgets/FocusMark.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPicture>
#include <QTimer>
#include <QWidget>
#include <qcustomplot.h>

#include <memory>

TExportCommands::TExportCommands(QWidget &mainWindow, TfrmWaitIndicator &waitIndicator, const TLoadedSession &session,
                                 TSettings &settings, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_waitIndicator(waitIndicator)
    , m_session(session)
    , m_settings(settings)
    , m_sLastFolder(settings.sLastFolderExport)
{
}

// For example, "Show" and "12" give "Show - 12", and "Show" with an empty number gives "Show".
QString TExportCommands::ProposedFileName(const QString &sTitle, const QString &sNumber)
{
    return sNumber.isEmpty() ? sTitle : sTitle + QStringLiteral(" - ") + sNumber;
}

// For example, "Show" and "12" give "Show - 12 - Chart", with the last word translated.
QString TExportCommands::ProposedChartFileName(const QString &sTitle, const QString &sNumber)
{
    return ProposedFileName(sTitle, sNumber) + QStringLiteral(" - ") + tr("Chart");
}

QString TExportCommands::ChooserFilter(const QString &sCatalogueFilter)
{
    // Qt takes the patterns from the parentheses of each description.
    const QStringList parts = sCatalogueFilter.split(QLatin1Char('|'));
    // Only the even-numbered parts, the descriptions, are kept: "CSV (*.csv)|*.csv|All (*.*)|*.*"
    // becomes "CSV (*.csv);;All (*.*)". A last description that has no pattern after it is still
    // kept.
    QStringList descriptions;
    for (int i = 0; i < parts.size(); i += 2)
        descriptions << parts.at(i);
    return descriptions.join(QStringLiteral(";;"));
}

void TExportCommands::setWaits(int iProgressDelayMs, int iViewerPauseMs)
{
    // These take effect from the next export: start reads the progress delay, and ended reads the
    // viewer pause.
    m_iProgressDelayMs = iProgressDelayMs;
    m_iViewerPauseMs = iViewerPauseMs;
}

QString TExportCommands::askFileName(const QString &sProposed, int iFilterEntry, const QString &sSuffix)
{
    DialogSeam::TFileRequest request;
    request.bSave = true;
    request.sCaption = Catalogue::Text(Catalogue::SelectFilename, m_settings.iLNG);
    request.sFilter = ChooserFilter(Catalogue::Text(iFilterEntry, m_settings.iLNG));
    request.sFileName = sProposed;
    request.sDefaultSuffix = sSuffix;
    // The chooser reads and updates m_sLastFolder, which refers to the settings' export folder, so
    // the next chooser starts where the last one ended.
    request.pLastFolder = &m_sLastFolder;
    return DialogSeam::chooseFile(&m_mainWindow, request);
}

void TExportCommands::failed(const QString &sFile, const ExportResult &result, const QString &sMessage)
{
    // The log gets the writer's reason, while the operator gets the catalogue message in the
    // settings' language.
    emit logMessage(LogLevel::Error,
                    QStringLiteral("Could not write the file ") + sFile + QStringLiteral(": ") + result.sError);
    ShowMessageDialog(&m_mainWindow, sMessage, DialogSeam::TMsgDlgType::Error, DialogSeam::mbOK, m_settings.iLNG);
}

void TExportCommands::start(const TJob &job, const QString &sWaitText, const QString &sPartText,
                            ExportRun::Writer writer)
{
    // Setting m_run makes isBusy true until release deletes the run. The lambda holds its own copy
    // of the job, because the caller's job is a temporary.
    m_run = new ExportRun(m_mainWindow, m_waitIndicator, sWaitText, sPartText, m_settings.iLNG, this);
    connect(m_run, &ExportRun::finished, this, [this, job](const ExportResult &result) { ended(job, result); });
    m_run->start(std::move(writer), m_iProgressDelayMs);
}

void TExportCommands::ended(TJob job, ExportResult result)
{
    // Copies: the run that reports this, and its result, go when the window is given
    // back.
    const QString sFile = QDir::toNativeSeparators(job.sFile);
    // Cancellation is tested before failure, and every branch except the one that opens a viewer
    // releases here. release runs before the failure dialog, so finished is emitted before the
    // modal message waits for the operator.
    if (result.bCancelled) {
        emit statusMessage(tr("Export stopped: %1 was not written.").arg(sFile));
        release();
    } else if (!result) {
        emit statusMessage(tr("Not written: %1").arg(sFile));
        release();
        failed(job.sFile, result, job.sFailureText);
    } else if (!job.bOpenAfter) {
        emit statusMessage(writtenText(job, result));
        release();
    } else {
        emit statusMessage(writtenText(job, result));
        // The window waits a moment more before the viewer reads the new document; the
        // file is written, so the indicator saying it is being made goes.
        m_waitIndicator.CloseWait();
        // The window stays held through the pause, because release happens only in openDocument;
        // with the default pause, that is 3000 ms after the file was written.
        QTimer::singleShot(m_iViewerPauseMs, this, [this, sFile = job.sFile] { openDocument(sFile); });
    }
}

QString TExportCommands::writtenText(const TJob &job, const ExportResult &result)
{
    const QString sWritten = job.sWrittenText.arg(QDir::toNativeSeparators(job.sFile));
    // Without a warning, the status line is just the written text. With one, the warning is logged
    // and also appended to the status line.
    if (result.sWarning.isEmpty())
        return sWritten;
    emit logMessage(LogLevel::Warning,
                    job.sFile + QStringLiteral(" is written without the organisation's logo: ") + result.sWarning);
    return sWritten + QLatin1Char(' ') + tr("The organisation's logo is left out: %1").arg(result.sWarning);
}

void TExportCommands::openDocument(const QString &sFile)
{
    const bool bOpened = DesktopSeam::openDocument(sFile);
    // The window is given back whether or not a viewer started, and before any warning dialog
    // appears.
    release();
    if (!bOpened)
        ShowMessageDialog(&m_mainWindow,
                          tr("The PDF file %1 is written, but no program to show it could be started. "
                             "Open it with a PDF viewer of your choice.")
                              .arg(QDir::toNativeSeparators(sFile)),
                          DialogSeam::TMsgDlgType::Warning, DialogSeam::mbOK, m_settings.iLNG);
}

void TExportCommands::release()
{
    // Deleting the run clears the QPointer, so isBusy turns false before finished is emitted.
    delete m_run;
    emit finished();
}

void TExportCommands::popExportCSVClick()
{
    // A second command issued while an export runs is ignored rather than queued.
    if (isBusy())
        return;
    const TExportOptions options = TExportOptions::FromSettings(m_settings);
    const QString sFile = askFileName(
        ProposedFileName(m_session.rSessionInfo.sShowTitle, m_session.rSessionInfo.sShowNumber),
        Catalogue::CsvFileFilter, QStringLiteral("CSV"));
    // An empty name means the chooser gave no file, and the command ends before any run starts.
    if (sFile.isEmpty())
        return;
    const TSessionTexts texts = SessionTexts::Build(m_session.rSessionInfo, &m_session.statistics, options.DataOptions,
                                                    options.iLNG);
    // The writer works on its own shared copy of the session, not on the session the window holds
    // by reference.
    const auto session = std::make_shared<const TLoadedSession>(m_session);
    // The job carries the file, the success text, the failure text, and bOpenAfter, which is false
    // here so a CSV file is never opened; the PDF commands set it to true.
    start({sFile, tr("CSV file written: %1"), Catalogue::Format(Catalogue::CanNotWriteFile, options.iLNG, {sFile}),
           false},
          Catalogue::Text(Catalogue::CreatingCsvFile, options.iLNG), tr("Row %1 of %2"),
          [sFile, session, texts, options](const ExportProgress &progress) {
              return CsvExport::ExportSessionCSV(sFile, *session, texts, options.DataOptions, options.rCSVOptions,
                                                 options.iLNG, progress);
          });
}

void TExportCommands::popExportPDFClick()
{
    if (isBusy())
        return;
    const TExportOptions options = TExportOptions::FromSettings(m_settings);
    const QString sFile = askFileName(
        ProposedFileName(m_session.rSessionInfo.sShowTitle, m_session.rSessionInfo.sShowNumber),
        Catalogue::PdfFileFilter, QStringLiteral("PDF"));
    if (sFile.isEmpty())
        return;
    const auto session = std::make_shared<const TLoadedSession>(m_session);
    start({sFile, tr("PDF report written: %1"), Catalogue::Format(Catalogue::CanNotWriteFile, options.iLNG, {sFile}),
           true},
          Catalogue::Text(Catalogue::CreatingPdfFile, options.iLNG), tr("Page %1 of %2"),
          [sFile, session, options](const ExportProgress &progress) {
              return PdfReport::ExportShownSessionPDF(sFile, *session, options, progress);
          });
}

void TExportCommands::ChartExportPDF(ChartPdf::TLayout layout, const TSessionTexts &texts, const TLoudnessChart &chart)
{
    if (isBusy())
        return;
    const int iLNG = m_settings.iLNG;
    const QString sFile = askFileName(ProposedChartFileName(texts.infoValue(TSessionTexts::Info::Title),
                                                            texts.infoValue(TSessionTexts::Info::Number)),
                                      Catalogue::PdfFileFilter, QStringLiteral("PDF"));
    if (sFile.isEmpty())
        return;
    // The chart is a widget of this thread: the writer gets its picture.
    TOffscreenChart offscreen(chart, ChartPdf::kChartSize.toSize());
    const QPicture picture = RecordChart(offscreen);
    // Copies of the settings parts, so the writer never reads m_settings while it runs.
    const TPDFOptions pdfOptions = m_settings.rPDFOptions;
    const TOrganisation organisation = m_settings.rOrganisation;
    // This message has no catalogue entry: the window's own translation gives its Danish.
    start({sFile, tr("Chart written: %1"), tr("File Access Denied, please select another filename."), true},
          Catalogue::Text(Catalogue::CreatingPdfFile, iLNG), tr("Page %1 of %2"),
          [sFile, layout, texts, pdfOptions, organisation, iLNG, picture](const ExportProgress &progress) {
              // The picture is taken by reference from the writer's own captured copy, which lives
              // as long as the writer does.
              const auto draw = [&picture](QPainter &painter, const QRectF &target) {
                  PlayChart(picture, painter, target);
              };
              return ChartPdf::ExportChartPDF(sFile, layout, texts, pdfOptions, organisation, iLNG, draw, progress);
          });
}

void TExportCommands::ChartExportChosen(TChartTab *tab, TChartExport kind)
{
    // A null tab is ignored, and only the three listed kinds do anything.
    if (!tab)
        return;
    switch (kind) {
    case TChartExport::PDF:
        ChartExportPDF(ChartPdf::TLayout::SidePanel, tab->sessionTexts(), *tab->chart());
        break;
    case TChartExport::PDFFullPage:
        ChartExportPDF(ChartPdf::TLayout::FullPage, tab->sessionTexts(), *tab->chart());
        break;
    case TChartExport::Clipboard:
        CopyChartToClipboard(*tab->chart());
        break;
    }
}

void TExportCommands::CopyChartToClipboard(QCustomPlot &chart)
{
    // Converting to RGB888 drops the alpha channel from the clipboard image.
    QApplication::clipboard()->setImage(
        FocusMark::grabUnmarked(chart).toImage().convertToFormat(QImage::Format_RGB888));
}

QPicture TExportCommands::RecordChart(QCustomPlot &chart)
{
    // The plot paints into a picture that replays on the PDF painter: a plot cannot
    // paint on a device another painter holds.
    QPicture picture;
    QCPPainter chartPainter(&picture);
    chart.toPainter(&chartPainter, int(ChartPdf::kChartSize.width()), int(ChartPdf::kChartSize.height()));
    // The painter is ended here, so the recording is complete before the picture is returned or
    // played.
    chartPainter.end();
    return picture;
}

void TExportCommands::PlayChart(const QPicture &chart, QPainter &painter, const QRectF &target)
{
    painter.save();
    painter.translate(target.topLeft());
    // Playing a picture scales it from the screen's resolution to the device's, to
    // keep its physical size; the target fixes the size here, so that is undone.
    const qreal dpiX = qreal(chart.logicalDpiX()) / painter.device()->logicalDpiX();
    const qreal dpiY = qreal(chart.logicalDpiY()) / painter.device()->logicalDpiY();
    painter.scale(dpiX * target.width() / ChartPdf::kChartSize.width(),
                  dpiY * target.height() / ChartPdf::kChartSize.height());
    // play() is not const, though it leaves the picture as it is.
    QPicture(chart).play(&painter);
    painter.restore();
}

void TExportCommands::DrawChart(QCustomPlot &chart, QPainter &painter, const QRectF &target)
{
    // Recording and replaying immediately gives the same vector output as the chart PDF, at the
    // document's proportions whatever the target's size.
    PlayChart(RecordChart(chart), painter, target);
}

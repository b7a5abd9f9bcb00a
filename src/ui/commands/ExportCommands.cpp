#include "ui/commands/ExportCommands.h"

#include "core/CatalogueRows.h"
#include "core/MessageCatalogue.h"
#include "core/SettingsFile.h"
#include "database/LoadedSession.h"
#include "database/SessionTexts.h"
#include "export/CsvExport.h"
#include "export/ExportOptions.h"
#include "export/PdfReport.h"
#include "ui/charts/ChartTab.h"
#include "ui/charts/OffscreenChart.h"
#include "ui/charts/SessionChart.h"
#include "ui/dialogs/BusyWindow.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/platform/DesktopSeam.h"
#include "ui/platform/DialogSeam.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QPicture>
#include <QTimer>
#include <QWidget>
#include <qcustomplot.h>

namespace {

void pauseBeforeViewer()
{
    QEventLoop loop;
    QTimer::singleShot(TExportCommands::kViewerPauseMs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TExportCommands::TExportCommands(QWidget &mainWindow, TfrmWaitIndicator &waitIndicator, const TLoadedSession &session,
                                 const TSettings &settings, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_waitIndicator(waitIndicator)
    , m_session(session)
    , m_settings(settings)
{
}

QString TExportCommands::ProposedFileName(const QString &sTitle, const QString &sNumber)
{
    return sNumber.isEmpty() ? sTitle : sTitle + QStringLiteral(" - ") + sNumber;
}

QString TExportCommands::ChooserFilter(const QString &sCatalogueFilter)
{
    // Qt takes the patterns from the parentheses of each description.
    const QStringList parts = sCatalogueFilter.split(QLatin1Char('|'));
    QStringList descriptions;
    for (int i = 0; i < parts.size(); i += 2)
        descriptions << parts.at(i);
    return descriptions.join(QStringLiteral(";;"));
}

QString TExportCommands::askFileName(const QString &sProposed, int iFilterEntry, const QString &sSuffix) const
{
    DialogSeam::TFileRequest request;
    request.bSave = true;
    request.sCaption = Catalogue::Text(Catalogue::SelectFilename, m_settings.iLNG);
    request.sFilter = ChooserFilter(Catalogue::Text(iFilterEntry, m_settings.iLNG));
    request.sFileName = sProposed;
    request.sDefaultSuffix = sSuffix;
    return DialogSeam::chooseFile(&m_mainWindow, request);
}

void TExportCommands::failed(const QString &sFile, const ExportResult &result, const QString &sMessage)
{
    emit logMessage(QStringLiteral("Could not write the file ") + sFile + QStringLiteral(": ") + result.sError
                    + QStringLiteral("|4"));
    ShowMessageDialog(&m_mainWindow, sMessage, DialogSeam::TMsgDlgType::Error, DialogSeam::mbOK, m_settings.iLNG);
}

void TExportCommands::popExportCSVClick()
{
    const TExportOptions options = TExportOptions::FromSettings(m_settings);
    const QString sFile = askFileName(
        ProposedFileName(m_session.rSessionInfo.sShowTitle, m_session.rSessionInfo.sShowNumber),
        Catalogue::CsvFileFilter, QStringLiteral("CSV"));
    if (sFile.isEmpty())
        return;
    const BusyWindow busy(m_mainWindow, m_waitIndicator, Catalogue::Text(Catalogue::CreatingCsvFile, options.iLNG),
                          options.iLNG, BusyWindow::Appearance::FadeIn);
    const TSessionTexts texts = SessionTexts::Build(m_session.rSessionInfo, &m_session.statistics, options.DataOptions,
                                                    options.iLNG);
    const ExportResult result = CsvExport::ExportSessionCSV(sFile, m_session, texts, options.DataOptions,
                                                            options.rCSVOptions, options.iLNG);
    if (!result)
        failed(sFile, result, Catalogue::Format(Catalogue::CanNotWriteFile, options.iLNG, {sFile}));
}

void TExportCommands::popExportPDFClick()
{
    const TExportOptions options = TExportOptions::FromSettings(m_settings);
    const QString sFile = askFileName(
        ProposedFileName(m_session.rSessionInfo.sShowTitle, m_session.rSessionInfo.sShowNumber),
        Catalogue::PdfFileFilter, QStringLiteral("PDF"));
    if (sFile.isEmpty())
        return;
    const BusyWindow busy(m_mainWindow, m_waitIndicator, Catalogue::Text(Catalogue::CreatingPdfFile, options.iLNG),
                          options.iLNG, BusyWindow::Appearance::FadeIn);
    const TSessionTexts texts = SessionTexts::Build(m_session.rSessionInfo, &m_session.statistics, options.DataOptions,
                                                    options.iLNG);
    // The window keeps painting while a long report is written.
    const auto progress = [](int, int) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    const ExportResult result = PdfReport::ExportSessionPDF(sFile, m_session, texts, options, progress);
    if (!result) {
        failed(sFile, result, Catalogue::Format(Catalogue::CanNotWriteFile, options.iLNG, {sFile}));
        return;
    }
    pauseBeforeViewer();
    DesktopSeam::openDocument(sFile);
}

void TExportCommands::ChartExportPDF(ChartPdf::TLayout layout, const TSessionTexts &texts, const TLoudnessChart &chart)
{
    const int iLNG = m_settings.iLNG;
    const QString sFile = askFileName(
        ProposedFileName(texts.infoValue(TSessionTexts::Info::Title), texts.infoValue(TSessionTexts::Info::Number)),
        Catalogue::PdfFileFilter, QStringLiteral("PDF"));
    if (sFile.isEmpty())
        return;
    const BusyWindow busy(m_mainWindow, m_waitIndicator, Catalogue::Text(Catalogue::CreatingPdfFile, iLNG), iLNG,
                          BusyWindow::Appearance::FadeIn);
    TOffscreenChart picture(chart, ChartPdf::kChartSize.toSize());
    const auto draw = [&picture](QPainter &painter, const QRectF &target) { DrawChart(picture, painter, target); };
    const ExportResult result = ChartPdf::ExportChartPDF(sFile, layout, texts, m_settings.rPDFOptions, iLNG, draw);
    if (!result) {
        // This message has no catalogue entry: it is English in both languages.
        failed(sFile, result, QStringLiteral("File Access Denied, please select another filename."));
        return;
    }
    pauseBeforeViewer();
    DesktopSeam::openDocument(sFile);
}

void TExportCommands::ChartExportChosen(TChartTab *tab, TChartExport kind)
{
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
    QApplication::clipboard()->setImage(chart.grab().toImage().convertToFormat(QImage::Format_RGB888));
}

void TExportCommands::DrawChart(QCustomPlot &chart, QPainter &painter, const QRectF &target)
{
    // The plot paints into a picture that replays on the PDF painter: a plot cannot
    // paint on a device another painter holds.
    QPicture picture;
    {
        QCPPainter chartPainter(&picture);
        chart.toPainter(&chartPainter, int(ChartPdf::kChartSize.width()), int(ChartPdf::kChartSize.height()));
    }
    painter.save();
    painter.translate(target.topLeft());
    // Playing a picture scales it from the screen's resolution to the device's, to
    // keep its physical size; the target fixes the size here, so that is undone.
    const qreal dpiX = qreal(picture.logicalDpiX()) / painter.device()->logicalDpiX();
    const qreal dpiY = qreal(picture.logicalDpiY()) / painter.device()->logicalDpiY();
    painter.scale(dpiX * target.width() / ChartPdf::kChartSize.width(),
                  dpiY * target.height() / ChartPdf::kChartSize.height());
    picture.play(&painter);
    painter.restore();
}

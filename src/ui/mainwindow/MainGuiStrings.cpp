// Every text of the main window in the operator's language: menus, buttons, tabs,
// popup menus and the labels and titles of the grids. Switching the language relabels
// everything at once.

#include "ui/mainwindow/FormMain.h"

#include "core/ApplicationLog.h"
#include "core/CatalogueRows.h"
#include "core/DataSelection.h"
#include "core/MessageCatalogue.h"
#include "database/SessionDataModel.h"
#include "database/SessionListModel.h"
#include "logging/LoggingController.h"
#include "ui/charts/ChartTabs.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Writes labels into column 0 from row `first` on, one catalogue entry a row.
void writeLabels(InformationGrid *grid, int first, std::initializer_list<int> entries, int iLNG)
{
    int row = first;
    for (const int entry : entries)
        grid->setLabel(row++, entry, iLNG);
}

// The loudness configuration labels: peak mode to filter.
constexpr std::initializer_list<int> kConfigurationLabels = {
    Catalogue::PeakModeLabel,  Catalogue::CaptureModeLabel,     Catalogue::ScaleModeLabel,
    Catalogue::ReferenceLabel, Catalogue::ShorttermWindowLabel, Catalogue::GateLevelLabel,
    Catalogue::GateModeLabel,  Catalogue::ReferenceLevelLabel,  Catalogue::PeakLevelLabel,
    Catalogue::FilterLabel,
};

} // namespace

void TfrmMain::UpdateGUIStrings()
{
    const int iLNG = m_settings.iLNG;
    const auto text = [iLNG](int entry) { return Catalogue::Text(entry, iLNG); };
    if (!m_toolkitTranslation.apply(iLNG))
        m_log->AddLog(-1, QStringLiteral("The toolkit's Danish texts are not installed (qtbase_da).|2"));
    TMainMenu &m = *m_menu;
    TLoggingPage &log = *m_loggingPage;
    TDatabasePage &db = *m_databasePage;

    db.sgDBLoudnessMax->setIntColorOptions(m_settings.rTableIntColorOptions);

    m.mnuFiles->setTitle(text(Catalogue::FileMenu));
    m.mnuInstrumentSelect->setText(text(Catalogue::ManageInstruments));
    m.mnuDBSelect->setText(text(Catalogue::ManageDatabases));
    m.mnuExit->setText(text(Catalogue::Exit));
    m.mnuTools->setTitle(text(Catalogue::ToolsMenu));
    m.mnuOptions->setText(text(Catalogue::Options));
    m.mnuTCControl->setText(text(Catalogue::TimecodeControl));
    m.mnuHelp->setTitle(text(Catalogue::HelpMenu));
    m.mnuAbout->setText(text(Catalogue::About));
    log.chkAutoStart->setText(text(Catalogue::TimecodeControlled));
    db.popExportPDF->setText(text(Catalogue::ExportToPdf));
    db.popExportODS->setText(text(Catalogue::ExportToOds));
    db.popExportCSV->setText(text(Catalogue::ExportToCsv));
    m.popExportToPDF->setText(text(Catalogue::ExportToPdf));
    m.popExportToPDFFullPage->setText(text(Catalogue::ExportToPdfFullPage));
    m.popCopyChartClipBrd->setText(text(Catalogue::CopyChartToClipboard));
    db.popSessionRefresh->setText(text(Catalogue::Refresh));
    db.popSessionFilter->setText(text(Catalogue::FilterSessionsItem));
    db.popSessionInfoEdit->setText(text(Catalogue::EditSessionInformationItem));
    db.popSessionDelete->setText(text(Catalogue::DeleteSession));
    log.btnConnect->setText(text(m_controller->hasWorker() ? Catalogue::Disconnect : Catalogue::Connect));
    // While a session runs the Start button pauses or resumes; it keeps saying so.
    log.btnStartLog->setText(text(m_iStartCaptionEntry));
    log.btnStopLog->setText(text(Catalogue::StopLogging));
    db.btnRefreshSessions->setText(text(Catalogue::RefreshSessions));
    db.btnSortSessions->setText(text(Catalogue::FilterSessions));
    db.btnFilterData->setText(text(Catalogue::FilterData));
    db.btnChart->setText(text(Catalogue::Chart));
    db.btnExport->setText(text(Catalogue::Export));
    m_PageCtrl->setTabText(m_PageCtrl->indexOf(m_loggingPage), text(Catalogue::LoggingTab));
    m_PageCtrl->setTabText(m_PageCtrl->indexOf(m_databasePage), text(Catalogue::DatabaseTab));
    m.popTabClose->setText(text(Catalogue::CloseTab));
    m_chartTabs->UpdateStrings(iLNG);

    db.sessionList->setLanguage(iLNG);

    RefreshInstrumentInfo();

    db.sgDBSessionInfo->setTitle(text(Catalogue::SessionInformation));
    writeLabels(db.sgDBSessionInfo, 1,
                {Catalogue::ShowTitleLabel, Catalogue::ShowNumberLabel, Catalogue::OperatorNameLabel,
                 Catalogue::FormatLabel, Catalogue::AlignedTcStartLabel, Catalogue::AlignedTcEndLabel,
                 Catalogue::NotesLabel},
                iLNG);

    {
        InformationGrid *grid = db.sgDBLoudnessMax;
        grid->setTitle(text(Catalogue::SessionStatistics));
        int row = 1;
        for (const DataSelection::TStatisticsRow &statistic : DataSelection::StatisticsRows(m_settings.DataOptions))
            grid->setLabel(row++, statistic.iLabelEntry, iLNG);
        grid->clearColumn(0, row, grid->rowCount() - 1);
        // The values and their timecodes come with the session's data.
        grid->clearColumn(1, 1, grid->rowCount() - 1);
        grid->clearColumn(2, 1, grid->rowCount() - 1);
    }

    db.sgDBLoudnessConfig->setTitle(text(Catalogue::LoudnessConfiguration));
    writeLabels(db.sgDBLoudnessConfig, 1, {Catalogue::InstrumentTypeLabel}, iLNG);
    writeLabels(db.sgDBLoudnessConfig, 2, kConfigurationLabels, iLNG);

    log.sgLoudnessCFG->setTitle(text(Catalogue::LoudnessConfiguration));
    writeLabels(log.sgLoudnessCFG, 1, kConfigurationLabels, iLNG);

    {
        InformationGrid *grid = log.sgLoudnessData;
        grid->setTitle(text(Catalogue::InstrumentData));
        grid->setLabel(1, Catalogue::TimeCodeLabel, iLNG);
        int row = 2;
        for (const DataSelection::TLiveRow &live : DataSelection::LiveRows(m_settings.DataOptions))
            grid->setLabel(row++, live.iLabelEntry, iLNG);
        grid->clearColumn(0, row, grid->rowCount() - 1);
        // The values follow the new rows; no chart point is added for them.
        writeLoudnessDataValues(m_controller->rLoudnessData());
    }

    // The data grid shows no samples until a session is loaded again.
    SetMainGUI(gsNoSessionData);
    db.sessionData->setColumns(m_settings.DataOptions, iLNG);
    db.sessionData->showSamples(nullptr);

    log.sgSessionInfo->setTitle(text(Catalogue::SessionInformation));
    writeLabels(log.sgSessionInfo, 1,
                {Catalogue::ShowTitleLabel, Catalogue::ShowNumberLabel, Catalogue::OperatorNameLabel,
                 Catalogue::FormatLabel, Catalogue::NotesLabel},
                iLNG);

    log.sgInstrumentInfo->setTitle(text(Catalogue::InstrumentInformation));
}

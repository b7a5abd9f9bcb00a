// Every text of the main window in the operator's language: menus, buttons, tabs,
// popup menus and the labels and titles of the grids. Switching the language relabels
// everything at once.

#include "FormMain.h"

#include "core/DataSelection.h"
#include "core/MessageCatalogue.h"
#include "logging/LoggingController.h"
#include "ui/DatabasePage.h"
#include "ui/LoggingPage.h"
#include "ui/MainMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Writes labels into column 0 from row `first` on, one catalogue entry a row.
void writeLabels(TInfoGrid *grid, int first, std::initializer_list<int> entries, int iLNG)
{
    int row = first;
    for (const int entry : entries)
        grid->setCell(0, row++, Catalogue::Text(entry, iLNG));
}

// The loudness configuration labels: peak mode to filter.
constexpr std::initializer_list<int> kConfigurationLabels = {49, 50, 51, 52, 53, 54, 55, 56, 57, 58};

} // namespace

void TfrmMain::UpdateGUIStrings()
{
    const int iLNG = m_settings.iLNG;
    const auto text = [iLNG](int entry) { return Catalogue::Text(entry, iLNG); };
    TMainMenu &m = *m_menu;
    TLoggingPage &log = *m_loggingPage;
    TDatabasePage &db = *m_databasePage;

    // The grids find their special cells by texts of the current language.
    for (TInfoGrid *grid : {log.sgSessionInfo, log.sgInstrumentInfo, log.sgLoudnessCFG, log.sgLoudnessData,
                            db.sgDBSessionInfo, db.sgDBLoudnessConfig, db.sgDBLoudnessMax})
        grid->setLanguage(iLNG);
    db.sgDBLoudnessMax->setIntColorOptions(m_settings.rTableIntColorOptions);

    m.mnuFiles->setTitle(text(79));
    m.mnuInstrumentSelect->setText(text(80));
    m.mnuDBSelect->setText(text(81));
    m.mnuExit->setText(text(82));
    m.mnuTools->setTitle(text(83));
    m.mnuOptions->setText(text(84));
    m.mnuTCControl->setText(text(198));
    m.mnuHelp->setTitle(text(85));
    m.mnuAbout->setText(text(86));
    log.chkAutoStart->setText(text(197));
    db.popExportPDF->setText(text(91));
    db.popExportODS->setText(text(93));
    db.popExportCSV->setText(text(94));
    m.popExportToPDF->setText(text(91));
    m.popExportToPDFFullPage->setText(text(92));
    m.popCopyChartClipBrd->setText(text(95));
    db.popSessionRefresh->setText(text(87));
    db.popSessionFilter->setText(text(89));
    db.popSessionInfoEdit->setText(text(90));
    db.popSessionDelete->setText(text(88));
    log.btnConnect->setText(text(m_controller->hasWorker() ? 97 : 96));
    // While a session runs the Start button pauses or resumes; it keeps saying so.
    log.btnStartLog->setText(text(m_iStartCaptionEntry));
    log.btnStopLog->setText(text(101));
    db.btnRefreshSessions->setText(text(102));
    db.btnSortSessions->setText(text(103));
    db.btnFilterData->setText(text(104));
    db.btnChart->setText(text(105));
    db.btnExport->setText(text(106));
    m_PageCtrl->setTabText(m_PageCtrl->indexOf(m_loggingPage), text(107));
    m_PageCtrl->setTabText(m_PageCtrl->indexOf(m_databasePage), text(108));
    m.popTabClose->setText(text(109));

    StringGrid::model(db.sgSessions)->setHorizontalHeaderItem(0, new QStandardItem(text(45)));

    RefreshInstrumentInfo();

    db.sgDBSessionInfo->setTitle(text(46));
    writeLabels(db.sgDBSessionInfo, 1, {157, 158, 160, 161, 117, 118, 162}, iLNG);

    {
        TInfoGrid *grid = db.sgDBLoudnessMax;
        grid->setTitle(text(48));
        int row = 1;
        for (const DataSelection::TStatisticsRow &statistic : DataSelection::StatisticsRows(m_settings.DataOptions))
            grid->setCell(0, row++, text(statistic.iLabelEntry));
        grid->clearColumn(0, row, grid->rowCount() - 1);
        // The values and their timecodes come with the session's data.
        grid->clearColumn(1, 1, grid->rowCount() - 1);
        grid->clearColumn(2, 1, grid->rowCount() - 1);
    }

    db.sgDBLoudnessConfig->setTitle(text(47));
    writeLabels(db.sgDBLoudnessConfig, 1, {29}, iLNG);
    writeLabels(db.sgDBLoudnessConfig, 2, kConfigurationLabels, iLNG);

    log.sgLoudnessCFG->setTitle(text(47));
    writeLabels(log.sgLoudnessCFG, 1, kConfigurationLabels, iLNG);

    {
        TInfoGrid *grid = log.sgLoudnessData;
        grid->setTitle(text(44));
        grid->setCell(0, 1, text(72));
        int row = 2;
        for (const DataSelection::TLiveRow &live : DataSelection::LiveRows(m_settings.DataOptions))
            grid->setCell(0, row++, text(live.iLabelEntry));
        grid->clearColumn(0, row, grid->rowCount() - 1);
        // The values follow the new rows; no chart point is added for them.
        writeLoudnessDataValues(m_controller->rLoudnessData());
    }

    {
        const QList<DataSelection::TDataColumn> columns = DataSelection::DataColumns(m_settings.DataOptions);
        QStringList headers;
        for (const DataSelection::TDataColumn &column : columns)
            headers << text(column.iHeaderEntry);
        SetMainGUI(gsNoSessionData);
        QStandardItemModel *data = StringGrid::model(db.sgDBData);
        data->clear();
        data->setColumnCount(int(headers.size()));
        data->setHorizontalHeaderLabels(headers);
        data->setRowCount(1);
    }

    log.sgSessionInfo->setTitle(text(46));
    writeLabels(log.sgSessionInfo, 1, {157, 158, 160, 161, 162}, iLNG);

    log.sgInstrumentInfo->setTitle(text(43));
}

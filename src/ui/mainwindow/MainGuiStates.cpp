// The main window's GUI states: which controls each state enables, disables, labels
// and shows. Each state touches only the controls of its own row; the logging page
// and the database page move through their states independently.

#include "ui/mainwindow/FormMain.h"

#include "core/CatalogueRows.h"
#include "core/MessageCatalogue.h"
#include "logging/LoggingController.h"
#include "ui/dialogs/options/FormOptions.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/StatusBarPanels.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace {

void setButton(QToolButton *button, const QString &caption, TLoggingGlyph glyph)
{
    button->setText(caption);
    button->setIcon(LoggingGlyph(glyph));
}

} // namespace

void TfrmMain::SetMainGUI(int iState)
{
    TLoggingPage &log = *m_loggingPage;
    TDatabasePage &db = *m_databasePage;
    TMainMenu &menu = *m_menu;
    const int iLNG = m_settings.iLNG;
    m_frmOptions->applyState(iState);

    switch (iState) {
    case gsNotConnected:
        log.sgSessionInfo->setEditable(false);
        log.btnConnect->setEnabled(true);
        setButton(log.btnConnect, Catalogue::Text(Catalogue::Connect, iLNG), TLoggingGlyph::Connect);
        log.btnStartLog->setEnabled(false);
        setStartButton(Catalogue::StartLogging);
        log.btnStopLog->setEnabled(false);
        menu.mnuDBSelect->setEnabled(true);
        menu.mnuInstrumentSelect->setEnabled(true);
        log.imgStat->setVisible(false);
        break;
    case gsConnecting:
        menu.mnuDBSelect->setEnabled(false);
        menu.mnuInstrumentSelect->setEnabled(false);
        break;
    case gsConnected:
        log.sgSessionInfo->setEditable(false);
        log.btnConnect->setEnabled(true);
        setButton(log.btnConnect, Catalogue::Text(Catalogue::Disconnect, iLNG), TLoggingGlyph::Disconnect);
        log.btnStartLog->setEnabled(true);
        setStartButton(Catalogue::StartLogging);
        log.btnStopLog->setEnabled(false);
        showStatusPicture(int(TLoggingController::StatusPicture::Stop));
        log.imgStat->setVisible(true);
        menu.mnuDBSelect->setEnabled(false);
        menu.mnuInstrumentSelect->setEnabled(false);
        break;
    case gsLogging:
        if (IsPauseAvailable())
            setStartButton(Catalogue::PauseLogging);
        else
            log.btnStartLog->setEnabled(false);
        showStatusPicture(int(TLoggingController::StatusPicture::Play));
        log.imgStat->setVisible(true);
        log.btnStopLog->setEnabled(true);
        break;
    case gsNoSessionData:
    case gsSessionData:
        for (QToolButton *button : {db.btnChart, db.btnFilterData, db.btnExport})
            button->setEnabled(iState == gsSessionData);
        break;
    case gsNoDatabase: {
        for (QToolButton *button : {log.btnConnect, log.btnStartLog, log.btnStopLog, db.btnRefreshSessions,
                                    db.btnSortSessions, db.btnFilterData, db.btnExport, db.btnChart})
            button->setEnabled(false);
        setStartButton(Catalogue::StartLogging);
        for (QTableView *grid :
             std::initializer_list<QTableView *>{db.sgDBData, db.sgDBSessionInfo, db.sgDBLoudnessConfig, db.sgSessions})
            grid->setEnabled(false);
        // No sessions listed and none shown; the grids keep their titles and labels.
        m_sessionBrowser->ClearSessions();
        m_statusPanels->setText(1, QString());
        break;
    }
    case gsDatabaseOpen:
        for (QToolButton *button :
             {log.btnConnect, db.btnRefreshSessions, db.btnSortSessions, db.btnFilterData, db.btnExport, db.btnChart})
            button->setEnabled(true);
        for (QTableView *grid :
             std::initializer_list<QTableView *>{db.sgDBData, db.sgDBSessionInfo, db.sgDBLoudnessConfig, db.sgSessions})
            grid->setEnabled(true);
        break;
    default:
        break;
    }
}

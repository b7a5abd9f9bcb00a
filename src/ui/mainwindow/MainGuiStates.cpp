// The main window's GUI states: the pages and the Options dialog apply each state to
// their own controls, the window to its menu, session list and status bar. The
// logging page and the database page move through their states independently.

#include "ui/mainwindow/FormMain.h"

#include "ui/dialogs/options/FormOptions.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/StatusBarPanels.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"

#include <QAction>

void TfrmMain::SetMainGUI(int iState)
{
    m_loggingPage->applyState(iState, IsPauseAvailable());
    m_databasePage->applyState(iState);
    m_frmOptions->applyState(iState);

    TMainMenu &menu = *m_menu;
    switch (iState) {
    case gsNotConnected:
    case gsConnecting:
    case gsConnected: {
        // Databases and instruments are chosen while no instrument is connected.
        const bool bFree = iState == gsNotConnected;
        menu.mnuDBSelect->setEnabled(bFree);
        menu.mnuInstrumentSelect->setEnabled(bFree);
        break;
    }
    case gsNoDatabase:
        // No sessions listed and none shown; the grids keep their titles and labels.
        m_sessionBrowser->ClearSessions();
        m_statusPanels->setText(1, QString());
        break;
    default:
        break;
    }
}

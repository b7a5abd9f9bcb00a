// Every text of the main window in the operator's language: its menus and page tabs,
// and the pages' and chart tabs' own texts. Switching the language relabels
// everything at once.

#include "ui/mainwindow/FormMain.h"

#include "capture/LoggingController.h"
#include "core/ApplicationLog.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/charts/ChartTabs.h"
#include "ui/charts/LiveChart.h"
#include "ui/mainwindow/LiveView.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/RecentDatabasesMenu.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/platform/Mnemonics.h"

#include <QTabWidget>

void TfrmMain::UpdateGUIStrings()
{
    const int iLNG = m_settings.iLNG;
    const auto text = [iLNG](int entry) { return Catalogue::Text(entry, iLNG); };
    if (!m_interfaceTranslation.apply(iLNG))
        m_log->AddLog(-1, LogLevel::Notice,
                      QStringLiteral("The toolkit's Danish texts are not installed (qtbase_da)."));
    m_menu->retranslate(iLNG);
    m_recentDatabases->retranslate();
    m_PageCtrl->setTabText(m_PageCtrl->indexOf(m_loggingPage), text(Catalogue::LoggingTab));
    m_PageCtrl->setTabText(m_PageCtrl->indexOf(m_databasePage), text(Catalogue::DatabaseTab));
    m_chartTabs->UpdateStrings(iLNG);

    m_loggingPage->retranslate(iLNG, m_settings.DataOptions, m_controller->hasWorker());
    m_loggingPage->ChartLogging->UpdateStrings(iLNG);
    // The values follow the new rows; no chart point is added for them.
    m_liveView->writeLoudnessDataValues(m_controller->rLoudnessData());
    RefreshInstrumentInfo();
    m_databasePage->retranslate(iLNG, m_settings.DataOptions, m_settings.rTableIntColorOptions);
    Mnemonics::assign(*this);
}
